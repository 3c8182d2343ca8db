#include "keying/feet_and_inches.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "base/decimal_numbers.h"
#include "base/text_forms.h"

namespace {

// A whole text as a number not below 0.
std::optional<double> readAmount(std::string_view text) {
  text = trimmed(text);
  double value = 0.0;
  const std::from_chars_result read = readDecimal(text.data(), text.data() + text.size(), value);
  if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value) ||
      value < 0.0)
    return std::nullopt;
  return value;
}

}  // namespace

std::optional<KeyedValue> keyFeetAndInches(std::string_view typed, const WrittenField& field) {
  const std::string_view text = trimmed(typed);
  const size_t tick = text.find('\'');
  if (field.quantity != Quantity::Length || tick == std::string_view::npos || text.size() < tick + 2 ||
      text.back() != '"')
    return std::nullopt;
  std::string_view inchesText = trimmed(text.substr(tick + 1, text.size() - tick - 2));
  if (!inchesText.empty() && inchesText.front() == '-') inchesText.remove_prefix(1);
  const std::optional<double> feet = readAmount(text.substr(0, tick)), inches = readAmount(inchesText);
  const QuantityUnit* inch = findUnit(Quantity::Length, "in");
  const std::optional<double> inchInFeet = inch ? inDeckUnit(*inch, 1.0) : std::nullopt;
  KeyedValue out;
  if (!feet || !inches || !inchInFeet) {
    // Built apart and moved in: g++ 12 under the sanitizers takes the
    // assignment of a literal to the record's string for an overlapping copy.
    std::string problem(1, '"');
    appendShown(problem, text.substr(0, 40));
    problem += "\" is no length in feet and inches, as 2'-6\"";
    out.problem = std::move(problem);
    return out;
  }
  // Both parts in inches, by the table's inch; then keyed as a value in inches.
  out = keyConverted(*inches + *feet / *inchInFeet, inch, field);
  if (out.ok) {
    std::string said;
    appendShown(said, text);
    out.conversion = said + " = " + out.conversion;
  }
  return out;
}
