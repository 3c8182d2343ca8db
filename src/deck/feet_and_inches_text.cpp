/*
 * Splits the trimmed text at its first foot mark, reads the feet before it and the inches before
 * the closing inch mark as decimals not below 0, and turns the feet into inches through the units
 * table's inch.
 */
#include "deck/feet_and_inches_text.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "deck/quantity_units.h"

namespace {

// A whole text as a number not below 0.
std::optional<double> readAmount(std::string_view text) {
  text = trimmed(text);
  double value = 0.0;
  const std::from_chars_result read = readDecimal(text.data(), text.data() + text.size(), value);
  // Text left after the number, a NaN, an infinity or a negative value each give nullopt.
  if (text.empty() || read.ec != std::errc() || read.ptr != text.data() + text.size() || !std::isfinite(value) ||
      value < 0.0)
    return std::nullopt;
  return value;
}

}  // namespace

FeetAndInches readFeetAndInches(std::string_view typed) {
  const std::string_view text = trimmed(typed);
  const size_t tick = text.find('\'');
  // Text such as "2'" without the closing mark is form None, not Malformed.
  if (tick == std::string_view::npos || text.size() < tick + 2 || text.back() != '"') return {};
  std::string_view inchesText = trimmed(text.substr(tick + 1, text.size() - tick - 2));
  if (!inchesText.empty() && inchesText.front() == '-') inchesText.remove_prefix(1);
  const std::optional<double> feet = readAmount(text.substr(0, tick)), inches = readAmount(inchesText);
  const QuantityUnit* inch = findUnit(Quantity::Length, "in");
  const std::optional<double> inchInFeet = inch ? inDeckUnit(*inch, 1.0) : std::nullopt;
  if (!feet || !inches || !inchInFeet) return {FeetAndInchesForm::Malformed, 0.0};
  // Feet over the inch's size in feet: "2'-6\"" gives 6 + 2 / (1/12) = 30 inches.
  return {FeetAndInchesForm::Length, *inches + *feet / *inchInFeet};
}
