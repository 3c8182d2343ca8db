// The number grammar of the deck's real fields.
#pragma once

#include <optional>
#include <string_view>

// Returns the single-precision value of the field text `field` with `decimals`
// implied decimals, or nullopt when the text breaks the grammar or the value
// overflows (a conversion error).
std::optional<float> convertRealField(std::string_view field, int decimals);

// Rounds a non-negative double to single precision: ties to even, except an
// exact tie between two nonzero subnormals, which goes away from zero;
// 2^-150 and less give zero. Overflow gives an infinity.
float roundToSingle(double v);
