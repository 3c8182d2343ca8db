// The layouts of the deck's cards and of the console's answers, as data: each
// is the ordered list of its fields, read left to right from column 1.
#pragma once

#include <array>
#include <cstddef>

#include "design/sign.h"
#include "design/soil.h"

// A text field of `width` columns stored into `storeLength` characters. The
// stores of a layout follow one another.
struct TextField {
  size_t width;
  size_t storeLength;
};

// A real field of `width` columns with `decimals` implied decimals, stored
// into `target` of the card's record.
template <class Card>
struct RealField {
  size_t width;
  int decimals;
  float Card::*target;
};

// The control card: marker, program code, problem number, then the title as
// 18 words. Its stores are CardWords' fields in order.
inline constexpr std::array<TextField, 21> kControlCardLayout{{
    {1, 4}, {3, 4}, {4, 4},
    {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4},
    {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4}, {4, 4},
}};

inline constexpr std::array<RealField<SoilParameters>, 4> kSoilCardLayout{{
    {7, 4, &SoilParameters::frictionAngle},
    {9, 2, &SoilParameters::cohesion},
    {8, 2, &SoilParameters::unitWeight},
    {6, 2, &SoilParameters::safetyFactor},
}};

inline constexpr std::array<RealField<SignInput>, 6> kSignCardLayout{{
    {5, 1, &SignInput::area},
    {7, 2, &SignInput::height},
    {7, 2, &SignInput::depth},
    {8, 2, &SignInput::intensity},
    {6, 1, &SignInput::k},
    {7, 2, &SignInput::targetBase},
}};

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
