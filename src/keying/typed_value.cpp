/*
 * Turns a value typed with an optional unit into the text keyed for one card field. keyTypedValue
 * splits the typed text into a leading number and a trailing unit name, refuses an unreadable
 * number, a comma among the digits or a unit the field's quantity lacks, and hands the rest to
 * keyConverted. keyConverted converts to the field's unit where the unit named differs, then tries
 * a text with a point, then bare digits, and for a converted value only, the nearest value the
 * columns hold. When ok stays false, problem says why.
 */
#include "keying/typed_value.h"

#include <cmath>

#include "base/ascii.h"
#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "keying/value_keying.h"

namespace {

// Messages show a number at single precision, as the shortest decimal that reads back as that
// float.
std::string shown(double value) { return shortestDecimal(static_cast<float>(value)); }

// An empty unit name leaves the text bare, so "2200" and not "2200 ".
std::string withUnit(std::string text, std::string_view unit) {
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return text;
}

// The names of the units a quantity knows, for a refusal: "ft, in, m".
std::string unitNames(Quantity quantity) {
  std::string names;
  for (const QuantityUnit& unit : unitsOf(quantity)) {
    // Units with an empty name are left out of the list.
    if (unit.name.empty()) continue;
    if (!names.empty()) names += ", ";
    names += unit.name;
  }
  return names;
}

}  // namespace

KeyedValue keyConverted(double number, const QuantityUnit* unit, const WrittenField& field, double area) {
  KeyedValue out;
  double value = number;
  // Both nullptr and a unit named as the field's own skip conversion, so conversion stays empty.
  if (unit != nullptr && unit->name != field.unit) {
    const std::optional<double> converted = inDeckUnit(*unit, number, area);
    if (!converted) {
      out.problem = "a value of " + shown(number) + " " + std::string(unit->name) + " gives no " +
                    std::string(field.name) + (unit->reading == UnitReading::ForceOverArea ? " without an area" : "");
      return out;
    }
    value = *converted;
    out.conversion = withUnit(shown(number), unit->name) + " = " + withUnit(shown(value), field.unit) + " (" +
                     conversionText(*unit, field.quantity) + ")";
  }
  // The value is rounded to single precision first, because keyValue proves its text against
  // exactly that float.
  out.value = static_cast<float>(value);
  std::optional<std::string> text = keyValue(out.value, field.width, field.decimals);
  // Bare digits, read through the field's implied decimals, are tried only when no text with a
  // point fits.
  if (!text) text = keyWithoutPoint(out.value, field.width, field.decimals);
  // Only a converted value may move to a neighbour; a value typed in the field's own unit that
  // does not fit is refused instead.
  if (!text && !out.conversion.empty()) {
    // A converted value is no exact one already: the nearest value the
    // field holds is keyed, and said.
    const FittingNeighbours near = fittingNeighbours(out.value, field.width, field.decimals);
    std::optional<float> chosen = near.below ? near.below : near.above;
    // The nearer neighbour wins; on a tie the strict comparison keeps the one below, and with one
    // side found that side is used.
    if (near.below && near.above && std::fabs(static_cast<double>(*near.above) - out.value) <
                                        std::fabs(static_cast<double>(*near.below) - out.value))
      chosen = near.above;
    if (chosen) {
      out.value = *chosen;
      text = keyValue(out.value, field.width, field.decimals);
      out.rounded = true;
      out.conversion += ", keyed as " + withUnit(shortestDecimal(out.value), field.unit) + ", the nearest the " +
                        std::to_string(field.width) + " columns hold";
    }
  }
  // Reached when neither form fits and, for a converted value, no neighbour was found either.
  if (!text) {
    out.problem = "the " + std::string(field.name) + " field (" + std::to_string(field.width) +
                  " columns) cannot hold " + withUnit(shortestDecimal(out.value), field.unit);
    return out;
  }
  out.keyed = *text;
  out.ok = true;
  return out;
}

KeyedValue keyTypedValue(std::string_view typed, const WrittenField& field, double area) {
  const std::string_view text = trimmed(typed);
  // end runs over the characters a number may use: "450mm" stops at the m with end 3, while "2.2e3
  // psf" keeps its exponent and reads as 2200.
  size_t end = 0;
  while (end < text.size() && (std::string_view("+-.0123456789eE").find(text[end]) != std::string_view::npos)) ++end;
  // An exponent's letter with no digit after it starts the unit ("2 e" is no number).
  while (end > 0 && (text[end - 1] == 'e' || text[end - 1] == 'E')) --end;
  double number = 0.0;
  // A leading plus is stepped over; readDecimal gets only what follows it.
  const size_t from = !text.empty() && text.front() == '+' ? 1 : 0;
  const std::from_chars_result read = readDecimal(text.data() + from, text.data() + end, number);
  KeyedValue out;
  // The number must use every scanned character, and an empty scan is refused too.
  if (end == from || read.ec != std::errc() || read.ptr != text.data() + end) {
    out.problem = "\"";
    appendShown(out.problem, text.substr(0, 40));
    out.problem += "\" does not start with a number";
    return out;
  }
  const std::string_view unitName = trimmed(text.substr(end));
  // A comma among the digits separates thousands or marks a decimal: what
  // is typed says neither, so nothing is keyed and both readings are named.
  if (!unitName.empty() && unitName.front() == ',' && text[end] == ',' && end + 1 < text.size() &&
      isDigit(text[end + 1])) {
    // digits runs past the digits that follow the comma.
    size_t digits = end + 1;
    while (digits < text.size() && isDigit(text[digits])) ++digits;
    const std::string_view whole = text.substr(0, end), after = text.substr(end + 1, digits - end - 1);
    out.problem = "\"";
    appendShown(out.problem, text.substr(0, 40));
    out.problem += "\" has a comma among its digits: key ";
    // For "1,250" whole is "1" and after is "250", so both 1250 and 1.250 are offered; "1,5"
    // offers only 1.5.
    if (after.size() == 3 && whole.find('.') == std::string_view::npos)
      out.problem += std::string(whole) + std::string(after) + " (a comma between thousands) or ";
    out.problem += std::string(whole) + "." + std::string(after) + " (a decimal comma), with a point for the decimal";
    return out;
  }
  // With no unit, the number is taken in the field's own unit.
  if (unitName.empty()) return keyConverted(number, nullptr, field, area);
  // The unit is looked up only among the units of the field's quantity.
  const QuantityUnit* unit = findUnit(field.quantity, unitName);
  if (unit == nullptr) {
    std::string name;
    appendShown(name, unitName.substr(0, 40));
    out.problem = "the " + std::string(field.name) + " knows no unit \"" + name + "\"; it takes " +
                  unitNames(field.quantity);
    return out;
  }
  return keyConverted(number, unit, field, area);
}
