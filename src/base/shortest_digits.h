// The fewest significant digits that read back as a single-precision value,
// found with integers alone so that every build, WebAssembly's too, finds
// the same digits as fast as its standard library would.
#pragma once

#include <cstdint>

// digits x 10^exponent, the digits without trailing zeros.
struct ShortestDigits {
  std::uint32_t digits = 0;
  int exponent = 0;
};

// For the bits of a finite value above zero (the sign bit clear): the
// decimal with the fewest digits among those that read back as the value,
// the nearest to it of them, the even one of two as near. Method: the
// rounding interval of the value is scaled by a power of ten chosen so that
// it holds one or two whole numbers, and the value by the same power rounded
// to odd, which is exact enough to compare with them (Schubfach).
ShortestDigits shortestDigitsOf(std::uint32_t magnitudeBits);

// The number of decimal digits of `value` (1 for 0).
int decimalDigitCount(std::uint32_t value);
