#include "deck/fixed_field_reader.h"

#include <algorithm>
#include <cstring>

#include "deck/plain_real_field.h"
#include "deck/real_conversion.h"

void FixedFieldReader::readText(size_t width, std::span<char> store) {
  size_t available = position_ < record_.size() ? record_.size() - position_ : 0;
  size_t taken = std::min({width, available, store.size()});
  if (taken > 0) std::memcpy(store.data(), record_.data() + position_, taken);
  std::fill(store.begin() + static_cast<std::ptrdiff_t>(taken), store.end(), ' ');
  position_ += width;
}

std::optional<float> FixedFieldReader::readReal(size_t width, int decimals) {
  // Nearly every field is plain: one pass finds both its value and its end.
  const size_t start = std::min(position_, record_.size());
  const char* const first = record_.data() + start;
  const char* const last = first + std::min(width, record_.size() - start);
  float plain = 0.0f;
  if (const char* stop = readPlainField(first, last, decimals, &plain)) {
    position_ += stop == last ? width : static_cast<size_t>(stop - first) + 1;
    return plain;
  }

  size_t available = position_ < record_.size() ? record_.size() - position_ : 0;
  size_t span = std::min(width, available);
  std::string_view field = record_.substr(position_ < record_.size() ? position_ : record_.size(), span);
  // Fields are a few characters wide: a plain loop beats a library search.
  size_t comma = 0;
  while (comma < field.size() && field[comma] != ',') ++comma;
  if (comma < field.size()) {
    // The comma ends the field early and shifts the rest of the card left.
    field = field.substr(0, comma);
    position_ += comma + 1;
    if (field.empty()) return 0.0f;
  } else {
    // Positions past the end of the record are blanks, which the grammar
    // skips, so the field text needs no padding.
    position_ += width;
  }
  return convertRealField(field, decimals);
}
