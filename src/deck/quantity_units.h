// The units engineers key each quantity in, with how a value keyed in one
// becomes the deck's unit (the card layout's): the one table the checker's
// readings, signfound-deck's unit-tagged columns, the guide and the page take.
//
// Every factor is derived from three exact definitions and nothing else:
//   1 ft  = 0.3048 m                  (international foot, 1959)
//   1 lbf = 4.4482216152605 N         (pound-force: 0.45359237 kg x g)
//   g     = 9.80665 m/s^2             (standard gravity, 1901)
// so 1 in = ft/12, 1 psf = 1 lbf/ft^2, 1 pcf = 1 lbf/ft^3, a kilogram-force
// is 9.80665 N, a short ton 2000 lbf and a kip 1000 lbf. A kg/m3 or g/cm3
// is a density, weighed under standard gravity; a specific gravity is that
// of water taken as 1 g/cm3.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "deck/card_layouts.h"

// How a value keyed in a unit becomes the deck's unit.
enum class UnitReading {
  Scale,          // times `factor`
  Tangent,        // the angle whose tangent it is, in degrees
  Reciprocal,     // 1 over it
  ForceOverArea,  // times `factor`, over the card's area (a force keyed for a pressure)
};

struct QuantityUnit {
  Quantity quantity;
  std::string_view name;     // as a value's unit: "kPa", "m"
  std::string_view said;     // as a question names it: "in metres", "as a percentage"
  std::string_view spelled;  // other spellings a header or a field gives, folded, "|" between
  UnitReading reading;
  double factor;             // deck units per one of it (Scale, ForceOverArea)
  std::string_view derived;  // how the factor follows from the definitions
};

// A quantity as a sentence names it: "a length", "a unit weight".
std::string_view quantityName(Quantity quantity);

// The deck's unit of a quantity: "psf"; empty for a pure number.
std::string_view deckUnit(Quantity quantity);

// The units of `quantity`, the deck's own first.
std::span<const QuantityUnit> unitsOf(Quantity quantity);

// The unit of `quantity` a name gives ("kPa", "kN/m3", "sq in", "%"), its
// letter case, blanks, points and a trailing "s" aside; nullptr when none.
const QuantityUnit* findUnit(Quantity quantity, std::string_view name);

// A value keyed in `unit`, in the deck's unit; `area` is the card's (sq ft),
// for a force keyed over it. Nullopt where the reading gives no value (a
// reciprocal of 0, a force over no area).
std::optional<double> inDeckUnit(const QuantityUnit& unit, double keyed, double area = 0.0);

// "1 kPa = 20.8854 psf", "the angle whose tangent it is", as a message
// states a conversion.
std::string conversionText(const QuantityUnit& unit, Quantity quantity);

// `keyed` as a value of `unit`: "57.5 kPa", "a tangent of 0.727", "1/0.5",
// "1500 lb over 50 sq ft".
std::string keyedInUnit(const QuantityUnit& unit, std::string_view keyed, std::string_view area = {});
