// The number grammar of the deck's real fields.
#pragma once

#include <optional>
#include <string_view>

// Returns the single-precision value of the field text `field` with `decimals`
// implied decimals, or nullopt when the text breaks the grammar or the value
// overflows (a conversion error).
std::optional<float> convertRealField(std::string_view field, int decimals);

// Reads the text [at, end) up to its first comma when that part is a plain
// field, as engineers nearly always key it: blanks, an optional sign, at most
// nine digits with at most one point, blanks. Sets *value to what
// convertRealField gives for that part and returns where it stopped (the comma
// or end); returns nullptr, leaving *value alone, for any other text.
const char* readPlainField(const char* at, const char* end, int decimals, float* value);

// Rounds a non-negative double to single precision: ties to even, except an
// exact tie between two nonzero subnormals, which goes away from zero;
// 2^-150 and less give zero. Overflow gives an infinity.
float roundToSingle(double v);
