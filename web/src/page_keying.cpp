#include "page_keying.h"

#include <charconv>
#include <cmath>
#include <span>

#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "check/table_sinks.h"
#include "keying/feet_and_inches.h"
#include "keying/typed_value.h"
#include "keying/written_fields.h"

namespace {

std::string refused(std::string_view why) {
  std::string out = "{\"refused\":";
  appendJsonString(out, why);
  out += '}';
  return out;
}

// The sign card's area (sq ft) as keyed, for a force typed where its
// pressure is due; 0 where it reads as no number.
double areaOf(std::string_view card) {
  const WrittenField& area = kSignFields[0];
  if (card.size() < area.width) return 0.0;
  std::string_view text = trimmed(card.substr(0, area.width));
  float value = 0;
  const auto [end, error] = readDecimal(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
  return value;
}

}  // namespace

std::string keyFieldForPage(std::string_view card, std::string_view role, int field, std::string_view typed) {
  if (role != "soil" && role != "sign") return refused("only the fields of soil and sign cards are keyed here");
  const std::span<const WrittenField> fields =
      role == "soil" ? std::span<const WrittenField>(kSoilFields) : std::span<const WrittenField>(kSignFields);
  if (field < 0 || static_cast<size_t>(field) >= fields.size()) return refused("no such field");
  const WrittenField& entry = fields[static_cast<size_t>(field)];
  const size_t first = entry.firstColumn - 1;
  const size_t last = first + entry.width;
  // A card whose numbers are parted by commas has no fixed columns to key into.
  if (card.substr(0, std::min(card.size(), last)).find(',') != std::string_view::npos)
    return refused("this card's numbers are parted by commas: edit it in the card view");
  const std::optional<KeyedValue> spoken = keyFeetAndInches(typed, entry);
  const KeyedValue keyed = spoken ? *spoken : keyTypedValue(typed, entry, role == "sign" ? areaOf(card) : 0.0);
  if (!keyed.ok) return refused(keyed.problem);
  std::string next(card);
  if (next.size() < last) next.resize(last, ' ');
  next.replace(first, entry.width, std::string(entry.width - keyed.keyed.size(), ' ') + keyed.keyed);
  std::string out = "{\"card\":";
  appendJsonString(out, next);
  out += ",\"keyed\":";
  appendJsonString(out, keyed.keyed);
  out += ",\"value\":";
  appendJsonString(out, shortestDecimal(keyed.value));
  out += ",\"unit\":";
  appendJsonString(out, entry.unit);
  out += ",\"conversion\":";
  appendJsonString(out, keyed.conversion);
  out += ",\"rounded\":";
  out += keyed.rounded ? "true" : "false";
  out += '}';
  return out;
}
