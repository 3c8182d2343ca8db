/*
 * Holds one table of units, grouped by quantity with the deck's own unit first in each group, and
 * answers each lookup from it. ofQuantity finds a quantity's run of entries, findUnit folds a
 * typed name and matches it against each unit's spellings, and inDeckUnit converts a keyed value
 * by the unit's reading. conversionText and keyedInUnit phrase a unit for messages. The lookups
 * rely on the table's order, so a unit placed outside its quantity's run, or before the deck's
 * unit, changes their results.
 */
#include "deck/quantity_units.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace {

// The three exact definitions every factor below is derived from.
constexpr double kFootInMetres = 0.3048;
constexpr double kPoundForceInNewtons = 4.4482216152605;
constexpr double kStandardGravity = 9.80665;

// Psf per pascal, the square foot over the pound-force: 0.09290304 / 4.4482216152605 ≈ 0.0208854,
// so 1 kPa ≈ 20.885 psf.
constexpr double kPascalInPsf = kFootInMetres * kFootInMetres / kPoundForceInNewtons;
// Pcf per N/m3, the cubic foot over the pound-force: about 0.0063659, so 1 kN/m3 ≈ 6.366 pcf.
constexpr double kNewtonPerCubicMetreInPcf = kFootInMetres * kFootInMetres * kFootInMetres / kPoundForceInNewtons;
constexpr double kPi = 3.14159265358979323846;

using R = UnitReading;
using Q = Quantity;

// Each quantity's units must stay together with the factor-1 deck unit first. Each `spelled` list
// must already be folded, since findUnit compares it to the folded key byte for byte. The Pressure
// run must end with its ForceOverArea unit, which ofQuantity cuts off for Strength.
constexpr std::array kUnits{
    QuantityUnit{Q::Length, "ft", "in feet", "ft|feet|foot|'", R::Scale, 1.0, "the deck's unit"},
    QuantityUnit{Q::Length, "in", "in inches", "in|inch|inches|\"", R::Scale, 1.0 / 12.0, "1 ft = 12 in"},
    QuantityUnit{Q::Length, "m", "in metres", "m|metre|metres|meter|meters", R::Scale, 1.0 / kFootInMetres, "1 ft = 0.3048 m"},
    QuantityUnit{Q::Length, "cm", "in centimetres", "cm|centimetre|centimetres|centimeter|centimeters", R::Scale,
                 0.01 / kFootInMetres, "1 ft = 0.3048 m"},
    QuantityUnit{Q::Length, "mm", "in millimetres", "mm|millimetre|millimetres|millimeter|millimeters", R::Scale,
                 0.001 / kFootInMetres, "1 ft = 0.3048 m"},

    QuantityUnit{Q::Area, "sq ft", "in square feet", "sqft|ft2|sf|squarefeet|squarefoot|feet2", R::Scale, 1.0, "the deck's unit"},
    QuantityUnit{Q::Area, "sq in", "in square inches", "sqin|in2|squareinches|squareinch", R::Scale, 1.0 / 144.0, "1 ft = 12 in"},
    QuantityUnit{Q::Area, "m2", "in square metres", "m2|sqm|squaremetres|squaremeters|squaremetre|squaremeter", R::Scale,
                 1.0 / (kFootInMetres * kFootInMetres), "1 ft = 0.3048 m"},

    // A wind's pressure and a soil's strength are both stresses.
    QuantityUnit{Q::Pressure, "psf", "in psf", "psf|lb/ft2|lbf/ft2|lbs/ft2|lb/sqft|lbs/sqft", R::Scale, 1.0, "the deck's unit"},
    QuantityUnit{Q::Pressure, "ksf", "in ksf", "ksf|kip/ft2|kips/ft2|k/ft2", R::Scale, 1000.0, "1 kip = 1000 lbf"},
    QuantityUnit{Q::Pressure, "tsf", "in tsf (short tons per square foot)", "tsf|ton/ft2|tons/ft2", R::Scale, 2000.0, "1 short ton = 2000 lbf"},
    QuantityUnit{Q::Pressure, "psi", "in psi", "psi|lb/in2|lbf/in2|lbs/in2", R::Scale, 144.0, "1 ft = 12 in"},
    QuantityUnit{Q::Pressure, "ksi", "in ksi", "ksi|kip/in2|kips/in2", R::Scale, 144000.0, "1 kip = 1000 lbf, 1 ft = 12 in"},
    QuantityUnit{Q::Pressure, "Pa", "in Pa", "pa|n/m2", R::Scale, kPascalInPsf, "1 ft = 0.3048 m, 1 lbf = 4.4482216152605 N"},
    QuantityUnit{Q::Pressure, "kPa", "in kPa", "kpa|kn/m2", R::Scale, 1.0e3 * kPascalInPsf,
                 "1 ft = 0.3048 m, 1 lbf = 4.4482216152605 N"},
    QuantityUnit{Q::Pressure, "MPa", "in MPa", "mpa|n/mm2|mn/m2", R::Scale, 1.0e6 * kPascalInPsf,
                 "1 ft = 0.3048 m, 1 lbf = 4.4482216152605 N"},
    QuantityUnit{Q::Pressure, "kg/cm2", "in kg/cm2", "kg/cm2|kgf/cm2", R::Scale, kStandardGravity * 1.0e4 * kPascalInPsf,
                 "1 kgf = 9.80665 N, 1 ft = 0.3048 m, 1 lbf = 4.4482216152605 N"},
    QuantityUnit{Q::Pressure, "lb", "as the force in pounds", "lb|lbs|lbf|pound|pounds", R::ForceOverArea, 1.0, "a force over the card's area"},

    QuantityUnit{Q::UnitWeight, "pcf", "in pcf", "pcf|lb/ft3|lbf/ft3|lbs/ft3|lb/cuft", R::Scale, 1.0, "the deck's unit"},
    QuantityUnit{Q::UnitWeight, "kN/m3", "in kN/m3", "kn/m3", R::Scale, 1.0e3 * kNewtonPerCubicMetreInPcf,
                 "1 ft = 0.3048 m, 1 lbf = 4.4482216152605 N"},
    QuantityUnit{Q::UnitWeight, "kg/m3", "in kg/m3", "kg/m3", R::Scale, kStandardGravity * kNewtonPerCubicMetreInPcf,
                 "weighed under g = 9.80665 m/s2; 1 ft = 0.3048 m, 1 lbf = 4.4482216152605 N"},
    QuantityUnit{Q::UnitWeight, "g/cm3", "in g/cm3, or as a specific gravity", "g/cm3|g/cc|t/m3|specificgravity|sg|gs", R::Scale,
                 1.0e3 * kStandardGravity * kNewtonPerCubicMetreInPcf,
                 "a specific gravity or g/cm3, water 1 g/cm3, weighed under g = 9.80665 m/s2"},

    QuantityUnit{Q::Angle, "deg", "in degrees", "deg|degs|degree|degrees|\xC2\xB0", R::Scale, 1.0, "the deck's unit"},
    QuantityUnit{Q::Angle, "rad", "in radians", "rad|rads|radian|radians", R::Scale, 180.0 / kPi, "pi radians = 180 deg"},
    QuantityUnit{Q::Angle, "tan", "as the angle's tangent", "tan|tangent|tanphi", R::Tangent, 1.0, "the angle whose tangent it is"},

    QuantityUnit{Q::Ratio, "", "", "none|ratio", R::Scale, 1.0, "the deck's unit"},
    QuantityUnit{Q::Ratio, "%", "as a percentage", "%|percent|pct", R::Scale, 0.01, "100 % = 1"},
    QuantityUnit{Q::Ratio, "1/x", "as its reciprocal", "reciprocal|1/fs|1/x", R::Reciprocal, 1.0, "1 over it"},

    QuantityUnit{Q::Coefficient, "", "", "none", R::Scale, 1.0, "the deck's unit"},
};

// Strength shares the pressure's units, less a force over an area: the
// soil card has no area.
std::span<const QuantityUnit> ofQuantity(Quantity quantity) {
  // first starts at the table's size as a not-found mark; the span from first to last takes every
  // entry between them, so it holds only this quantity's units while they are contiguous.
  size_t first = kUnits.size(), last = 0;
  const Quantity listed = quantity == Q::Strength ? Q::Pressure : quantity;
  for (size_t i = 0; i < kUnits.size(); ++i)
    if (kUnits[i].quantity == listed) {
      if (first == kUnits.size()) first = i;
      last = i + 1;
    }
  if (first == kUnits.size()) return {};
  std::span<const QuantityUnit> units(kUnits.data() + first, last - first);
  if (quantity == Q::Strength)
    while (!units.empty() && units.back().reading == R::ForceOverArea) units = units.first(units.size() - 1);
  return units;
}

// A unit's name as it is compared: lower case, without blanks, points,
// underscores, hyphens or carets, with superscript digits as digits.
std::string folded(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    // The two-byte superscript digits become '2' and '3', so "kN/m" followed by a superscript
    // three folds to the listed "kn/m3".
    if (c == '\xC2' && i + 1 < name.size() && (name[i + 1] == '\xB2' || name[i + 1] == '\xB3')) {
      out += name[++i] == '\xB2' ? '2' : '3';
      continue;
    }
    // Only ASCII letters are lowered and other bytes pass through, so "kN/m^3" folds to "kn/m3"
    // and "Sq. Ft" to "sqft".
    if (c == ' ' || c == '\t' || c == '.' || c == '_' || c == '-' || c == '^') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

bool amongSpellings(std::string_view spellings, std::string_view name) {
  // The test is <= so that the last alternative, after the final bar, is compared too: for
  // "m|metre" it tries "m", then "metre", then stops at 8.
  for (size_t at = 0; at <= spellings.size();) {
    const size_t bar = spellings.find('|', at);
    const size_t end = bar == std::string_view::npos ? spellings.size() : bar;
    if (spellings.substr(at, end - at) == name) return true;
    at = end + 1;
  }
  return false;
}

std::string factorText(double value) {
  char text[32];
  // Seven significant digits: the inch's 1/12 prints as "0.08333333".
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

}  // namespace

std::string_view quantityName(Quantity quantity) {
  switch (quantity) {
    case Q::Length:
      return "a length";
    case Q::Area:
      return "an area";
    case Q::Pressure:
      return "a pressure";
    case Q::UnitWeight:
      return "a unit weight";
    case Q::Strength:
      return "a strength";
    case Q::Angle:
      return "an angle";
    case Q::Coefficient:
      return "a coefficient";
    case Q::Ratio:
      return "a ratio";
  }
  // Reached only by a value that none of the cases names.
  return "a number";
}

std::string_view deckUnit(Quantity quantity) {
  const std::span<const QuantityUnit> units = ofQuantity(quantity);
  // Strength gives "psf", the first of the pressures; Ratio and Coefficient give empty, because
  // their first entries have empty names.
  return units.empty() ? std::string_view() : units.front().name;
}

std::span<const QuantityUnit> unitsOf(Quantity quantity) { return ofQuantity(quantity); }

const QuantityUnit* findUnit(Quantity quantity, std::string_view name) {
  std::string key = folded(name);
  // A name that folds to nothing, such as blanks or points alone, matches no unit.
  if (key.empty()) return nullptr;
  // The first unit in table order whose spellings hold the key wins.
  for (const QuantityUnit& unit : ofQuantity(quantity))
    if (amongSpellings(unit.spelled, key)) return &unit;
  // A plural the spellings do not list: "kips", "pcfs" are rare, "sq ins" not.
  if (key.size() > 1 && key.back() == 's') {
    // One trailing 's' is dropped and the search is repeated, so "sq ins" folds to "sqins" and
    // finds "sqin"; the size test keeps a lone "s" from becoming empty.
    key.pop_back();
    for (const QuantityUnit& unit : ofQuantity(quantity))
      if (amongSpellings(unit.spelled, key)) return &unit;
  }
  return nullptr;
}

std::optional<double> inDeckUnit(const QuantityUnit& unit, double keyed, double area) {
  switch (unit.reading) {
    case R::Scale:
      return keyed * unit.factor;
    case R::Tangent:
      // !(keyed > 0.0) turns away zero, negatives and NaN; a tangent of 1 gives 45 degrees.
      if (!(keyed > 0.0)) return std::nullopt;
      return std::atan(keyed) * 180.0 / kPi;
    case R::Reciprocal:
      if (!(keyed > 0.0)) return std::nullopt;
      return 1.0 / keyed;
    case R::ForceOverArea:
      if (!(area > 0.0)) return std::nullopt;
      // 1500 lb over 50 sq ft gives 1500 * 1 / 50 = 30 psf.
      return keyed * unit.factor / area;
  }
  // Reached only by a reading that none of the cases names.
  return std::nullopt;
}

std::string conversionText(const QuantityUnit& unit, Quantity quantity) {
  const std::string_view own = deckUnit(quantity);
  switch (unit.reading) {
    case R::Scale:
      // The blank before the deck's unit is left out when that unit is empty, so a percentage
      // reads "1 % = 0.01; 100 % = 1".
      return "1 " + std::string(unit.name) + " = " + factorText(unit.factor) + (own.empty() ? "" : " ") +
             std::string(own) + "; " + std::string(unit.derived);
    case R::Tangent:
      return "the angle in degrees whose tangent it is";
    case R::Reciprocal:
      return "1 over it";
    case R::ForceOverArea:
      return "1 " + std::string(unit.name) + " = " + factorText(unit.factor) + " lbf, over the card's area in sq ft";
  }
  return {};
}

std::string keyedInUnit(const QuantityUnit& unit, std::string_view keyed, std::string_view area) {
  switch (unit.reading) {
    case R::Scale:
      // A unit with no name, such as Ratio's first, gives the keyed text alone with no trailing
      // blank.
      return std::string(keyed) + (unit.name.empty() ? "" : " ") + std::string(unit.name);
    case R::Tangent:
      return "a tangent of " + std::string(keyed);
    case R::Reciprocal:
      return "1/" + std::string(keyed);
    case R::ForceOverArea:
      return std::string(keyed) + " " + std::string(unit.name) + " over " + std::string(area) + " sq ft";
  }
  return std::string(keyed);
}
