// A value typed with its unit ("2.2 ksf", "450 mm", "18.5 kN/m3") keyed for
// one field of a card: the entry point by which the page and signfound-deck
// turn an engineer's value into the deck's unit, with the units table of
// deck/quantity_units.h.
#pragma once

#include <string>
#include <string_view>

#include "deck/quantity_units.h"
#include "keying/written_fields.h"

struct KeyedValue {
  bool ok = false;
  float value = 0.0f;      // in the field's unit: the single-precision number nearest the conversion,
                           // or, where the field's columns hold no text for it, the nearest they hold
  bool rounded = false;    // the columns held no text for the conversion's value
  std::string keyed;       // the shortest text the field reads back as exactly `value`
  std::string conversion;  // "2.2 ksf = 2200 psf (1 ksf = 1000 psf (1 kip = 1000 lbf))"; empty in the field's unit
  std::string problem;     // why nothing is keyed, when not ok
};

// Converts `number` keyed in `unit` (nullptr: the field's own unit) for
// `field`, and keys it. `area`: the card's, in sq ft, for a force keyed where
// a pressure is due.
KeyedValue keyConverted(double number, const QuantityUnit* unit, const WrittenField& field, double area = 0.0);

// Reads `typed` as a number, blanks, and an optional unit of the field's
// quantity, then as keyConverted. A unit the quantity does not know is
// refused by name.
KeyedValue keyTypedValue(std::string_view typed, const WrittenField& field, double area = 0.0);
