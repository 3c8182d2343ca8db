// The fast reading of the real fields nearly every card holds; inline, as it
// runs six times a card.
#pragma once

#include <cstdint>

#include "deck/powers_of_ten.h"

// Reads the text [at, end) up to its first comma when that part is a plain
// field, as engineers nearly always key it: blanks, an optional sign, at most
// nine digits with at most one point, blanks. Sets *value to what
// convertRealField gives for that part and returns where it stopped (the comma
// or end); returns nullptr, leaving *value alone, for any other text.
inline const char* readPlainField(const char* at, const char* end, int decimals, float* value) {
  while (at != end && *at == ' ') ++at;
  bool negative = false;
  if (at != end && (*at == '+' || *at == '-')) {
    negative = *at == '-';
    ++at;
  }
  // Nine digits, leading zeros included, stay below 2^32 and exact in M.
  const char* const digits = at;
  const char* point = nullptr;
  std::uint32_t mantissa = 0;
  for (; at != end; ++at) {
    const unsigned digit = static_cast<unsigned char>(*at) - static_cast<unsigned>('0');
    if (digit <= 9)
      mantissa = mantissa * 10 + digit;
    else if (*at == '.' && point == nullptr)
      point = at;
    else
      break;
  }
  const long digitCount = (at - digits) - (point != nullptr ? 1 : 0);
  if (digitCount > 9) return nullptr;
  const long afterPoint = point != nullptr ? (at - point) - 1 : 0;
  while (at != end && *at == ' ') ++at;
  if (at != end && *at != ',') return nullptr;
  if (mantissa == 0) {
    *value = (negative && digitCount > 0) ? -0.0f : 0.0f;
    return at;
  }
  // At most nine digits and twenty places stay far inside the single range.
  const long places = point != nullptr ? afterPoint : decimals;
  if (places < 0 || places > 20) return nullptr;
  const float magnitude = static_cast<float>(static_cast<double>(mantissa) * powerOfTen(static_cast<int>(-places)));
  *value = negative ? -magnitude : magnitude;
  return at;
}
