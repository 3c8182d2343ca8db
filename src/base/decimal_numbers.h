// Numbers to and from decimal text, and the bits of a number, the same on
// every build: the C++ libraries of some targets (WebAssembly's among them)
// lack std::bit_cast and the floating-point std::to_chars / std::from_chars.
// Each routine gives exactly what the standard one gives; tests compare them
// over every single-precision value and many texts.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

inline std::uint32_t bitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline std::uint64_t bitsOf(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float floatOfBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline double doubleOfBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The room any of the texts below needs.
inline constexpr int kDecimalTextRoom = 40;

// As std::to_chars(first, last, value): the fewest digits that read back as
// `value`, the nearest of them, fixed or scientific whichever is shorter.
// `last - first` must be at least kDecimalTextRoom: the fixed form is chosen
// only where it is no longer than the scientific one.
char* writeShortest(char* first, char* last, float value);
char* writeShortest(char* first, char* last, double value);

// As std::to_chars(first, last, value, std::chars_format::scientific, precision).
char* writeScientific(char* first, char* last, double value, int precision);

// As std::from_chars(first, last, value) in the general format: an optional
// '-', then a decimal with an optional exponent, or inf, infinity, nan.
std::from_chars_result readDecimal(const char* first, const char* last, float& value);
std::from_chars_result readDecimal(const char* first, const char* last, double& value);

// A number as a person keys it on a card: an optional sign, then digits
// with at most one point ("+12", "-.5", "30."), nothing else; nullopt for
// any other text. Correctly rounded.
std::optional<double> readPlainNumber(std::string_view text);
