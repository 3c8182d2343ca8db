#include "table/table_number.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/decimal_numbers.h"

namespace {

bool sameWord(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (lowerAscii(text[i]) != word[i]) return false;
  }
  return true;
}

// The common decimal of a table, "120", "0.0032", "-35.5": at most seven
// digits and ten places. Its digits and its power of ten are exact singles,
// so one single-precision division rounds it correctly. Returns false for
// any other text, which from_chars then reads.
bool readShortDecimal(std::string_view text, float* value) {
  static constexpr float kPowers[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  std::uint32_t digits = 0;
  int count = 0;
  int places = -1;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      if (++count > 7) return false;
      digits = digits * 10 + static_cast<std::uint32_t>(c - '0');
      if (places >= 0) ++places;
    } else if (c == '.' && places < 0) {
      places = 0;
    } else {
      return false;
    }
  }
  if (count == 0 || places > 10) return false;
  *value = static_cast<float>(digits) / kPowers[places < 0 ? 0 : places];
  return true;
}

// Whether a plain decimal's digits hold any but 0.
bool nonzero(std::string_view digits) {
  return digits.substr(0, digits.find_first_of("eE")).find_first_of("123456789") != std::string_view::npos;
}

// Whether a nonzero plain decimal is below 1: its first significant digit
// stands after the point, less its exponent. Exponents beyond a long's range
// count by their sign.
bool belowOne(std::string_view digits) {
  const size_t e = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, e);
  long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view text = digits.substr(e + 1);
    const bool minus = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (std::from_chars(text.data(), text.data() + text.size(), exponent).ec != std::errc())
      exponent = std::numeric_limits<long>::max() / 2;
    if (minus) exponent = -exponent;
  }
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  const long place = first < point ? static_cast<long>(point - first - 1) : -static_cast<long>(first - point);
  return exponent + place < 0;
}

constexpr const char* kTooSmall =
    "is too small for single precision (its smallest is about 1.4E-45): signfound would read it as 0; "
    "key 0 if 0 is meant";

}  // namespace

TableNumber readTableNumber(std::string_view text) {
  TableNumber number;
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) {
    number.why = "is empty; key a value (0 where a field means nothing)";
    return number;
  }
  bool negative = false;
  std::string_view digits = text;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  // The common case first: a short decimal holds no letter, so it is never
  // one of the words.
  if (readShortDecimal(digits, &number.value)) {
    number.ok = true;
    if (negative) number.value = -number.value;
    return number;
  }
  if (sameWord(digits, "nan") || sameWord(digits, "inf") || sameWord(digits, "infinity")) {
    number.why = "is no number, and a card written from a table holds one; key the value meant";
    return number;
  }
  // Only plain decimals: no hexadecimal, no words the grammar above lacks.
  const bool plain = !digits.empty() && (isDigit(digits.front()) || digits.front() == '.') &&
                     digits.find_first_not_of("0123456789.eE+-") == std::string_view::npos;
  float value = 0.0f;
  const std::from_chars_result read =
      plain ? readDecimal(digits.data(), digits.data() + digits.size(), value)
            : std::from_chars_result{digits.data(), std::errc::invalid_argument};
  // One rule below single precision's range: a value it holds (a
  // subnormal one too) is read as the nearest; one that it could hold only
  // as 0 is refused, as is one beyond its range.
  if (read.ec == std::errc::result_out_of_range && read.ptr == digits.data() + digits.size()) {
    double wide = 0.0;
    const std::from_chars_result again = readDecimal(digits.data(), digits.data() + digits.size(), wide);
    if (again.ec == std::errc() && std::fabs(wide) < 1.0 && static_cast<float>(wide) != 0.0f) {
      number.ok = true;
      number.value = static_cast<float>(negative ? -wide : wide);
      return number;
    }
    number.why = belowOne(digits) ? kTooSmall : "is beyond single precision's range (about 3.4E38); signfound cannot read it";
    return number;
  }
  if (read.ec != std::errc() || read.ptr != digits.data() + digits.size()) {
    number.why = "is not a number; key a decimal such as 30 or 0.0032, with a point, not a comma";
    return number;
  }
  if (value == 0.0f && nonzero(digits)) {
    number.why = kTooSmall;
    return number;
  }
  number.ok = true;
  number.value = negative ? -value : value;
  return number;
}
