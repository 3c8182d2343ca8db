// The layouts of the deck's cards and of the console's answers, as data: each
// is the ordered list of its fields, read left to right from column 1.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "design/sign.h"
#include "design/soil.h"

// A text field of `width` columns stored into `storeLength` characters. The
// stores of a layout follow one another.
struct TextField {
  size_t width;
  size_t storeLength;
};

// What a real field measures: its units are those of the quantity
// (deck/quantity_units.h).
enum class Quantity {
  Length,
  Area,
  Pressure,    // a wind's pressure on a panel
  UnitWeight,
  Strength,    // a soil's cohesion: a stress, keyed in a pressure's units
  Angle,
  Coefficient, // a pure number with no other reading: K
  Ratio,       // a pure number that is also keyed as a percent or a reciprocal
};

// A real field of `width` columns with `decimals` implied decimals, stored
// into `target` of the card's record; and the one place its words are
// written: the name a sentence gives it, the key a table column gives it, the
// other names a spreadsheet's header gives it ("|" between them), what it
// measures and the unit the deck holds it in.
template <class Card>
struct RealField {
  size_t width;
  int decimals;
  float Card::*target;
  std::string_view name;   // "friction angle"
  std::string_view key;    // "friction_angle"
  std::string_view also;   // "phi|angle of friction"
  Quantity quantity;
  std::string_view unit;   // "deg"; empty for a pure number
};

// The control card: marker, program code, problem number, then the title as
// 18 words. Its stores are CardWords' fields in order.
inline constexpr std::array<TextField, 21> kControlCardLayout{{
    {1, 4}, {3, 4}, {4, 4},
    {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4},
    {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4},
}};

inline constexpr std::array<RealField<SoilParameters>, 4> kSoilCardLayout{{
    {7, 4, &SoilParameters::frictionAngle, "friction angle", "friction_angle",
     "phi|angle of friction|angle of internal friction", Quantity::Angle, "deg"},
    {9, 2, &SoilParameters::cohesion, "cohesion", "cohesion", "c", Quantity::Strength, "psf"},
    {8, 2, &SoilParameters::unitWeight, "unit weight", "unit_weight", "gamma|unit wt|soil unit weight",
     Quantity::UnitWeight, "pcf"},
    {6, 2, &SoilParameters::safetyFactor, "safety factor", "safety_factor", "factor of safety|fs", Quantity::Ratio, ""},
}};

inline constexpr std::array<RealField<SignInput>, 6> kSignCardLayout{{
    {5, 1, &SignInput::area, "area", "area", "sign area|panel area", Quantity::Area, "sq ft"},
    {7, 2, &SignInput::height, "height", "height", "load height|height to load", Quantity::Length, "ft"},
    {7, 2, &SignInput::depth, "depth", "start_depth", "starting depth|trial depth", Quantity::Length, "ft"},
    {8, 2, &SignInput::intensity, "intensity", "intensity", "wind pressure|wind intensity", Quantity::Pressure, "psf"},
    {6, 1, &SignInput::k, "K", "k", "", Quantity::Coefficient, ""},
    {7, 2, &SignInput::targetBase, "target base", "target_base", "target base width", Quantity::Length, "ft"},
}};

// The first column (from 1) of field `index` of a layout.
template <class Field, size_t N>
constexpr size_t firstColumnOf(const std::array<Field, N>& layout, size_t index) {
  size_t column = 1;
  for (size_t i = 0; i < index && i < N; ++i) column += layout[i].width;
  return column;
}

// A file name: 21 cells of 2 characters, 42 in all.
inline constexpr std::array<TextField, 21> kNameLineLayout{{
    {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2},
    {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2},
}};

// The overwrite reply: one character.
inline constexpr std::array<TextField, 1> kReplyLayout{{{1, 1}}};

// Returns the total length of a text layout's stores.
template <size_t N>
constexpr size_t storeLength(const std::array<TextField, N>& layout) {
  size_t total = 0;
  for (const TextField& field : layout) total += field.storeLength;
  return total;
}
