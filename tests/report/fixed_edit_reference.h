// Reference editing of fixed-point fields, shared by the tests and the fuzz
// targets. Built independently of the program's binary arithmetic: the exact
// decimal expansion of the float is formed in base 10^9 and rounded as decimal
// text, ties to even.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace edit_reference {

struct ExactDecimal {
  bool negative = false;
  std::string integerDigits;   // no leading zeros; empty for 0
  std::string fractionDigits;  // every digit of the exact expansion
};

// Returns the value's exact decimal expansion (finite values only).
inline ExactDecimal exactDecimal(float value) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  ExactDecimal out;
  out.negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint64_t mantissa = bits & 0x7FFFFF;
  int exponent = -149;
  if (biased != 0) {
    mantissa |= 0x800000;
    exponent = biased - 150;
  }
  // mantissa * 2^exponent = mantissa * 5^k / 10^k for exponent = -k.
  std::vector<std::uint64_t> limbs{mantissa};  // base 10^9, least significant first
  auto multiply = [&](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t t = limb * factor + carry;
      limb = t % 1000000000;
      carry = t / 1000000000;
    }
    while (carry != 0) {
      limbs.push_back(carry % 1000000000);
      carry /= 1000000000;
    }
  };
  int pointFromRight = 0;
  for (int e = exponent; e > 0; e -= std::min(e, 20)) multiply(std::uint64_t{1} << std::min(e, 20));
  for (int k = -exponent; k > 0; k -= std::min(k, 12)) {
    std::uint64_t five = 1;
    for (int i = 0; i < std::min(k, 12); ++i) five *= 5;
    multiply(five);
  }
  if (exponent < 0) pointFromRight = -exponent;
  std::string digits;
  for (std::size_t i = limbs.size(); i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    if (i + 1 != limbs.size()) part.insert(0, 9 - part.size(), '0');
    digits += part;
  }
  if (static_cast<int>(digits.size()) <= pointFromRight)
    digits.insert(0, static_cast<std::size_t>(pointFromRight) + 1 - digits.size(), '0');
  const std::size_t point = digits.size() - static_cast<std::size_t>(pointFromRight);
  out.integerDigits = digits.substr(0, point);
  out.fractionDigits = digits.substr(point);
  out.integerDigits.erase(0, std::min(out.integerDigits.find_first_not_of('0'), out.integerDigits.size()));
  return out;
}

// Lays out a rounded value by the field rules, written plainly.
inline std::string layoutField(bool negative, const std::string& integerDigits, const std::string& fractionDigits,
                        int width) {
  const bool zero = integerDigits.empty() && fractionDigits.find_first_not_of('0') == std::string::npos;
  std::string text = (negative && !zero ? "-" : "") + integerDigits + "." + fractionDigits;
  if (static_cast<int>(text.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  if (integerDigits.empty() && static_cast<int>(text.size()) < width) text.insert(text.find('.'), "0");
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

inline std::string referenceEdit(const ExactDecimal& exact, int width, int decimals) {
  std::string kept = exact.integerDigits + exact.fractionDigits.substr(0, std::min<std::size_t>(decimals, exact.fractionDigits.size()));
  kept.append(exact.integerDigits.size() + static_cast<std::size_t>(decimals) - kept.size(), '0');
  std::string dropped = exact.fractionDigits.size() > static_cast<std::size_t>(decimals)
                            ? exact.fractionDigits.substr(static_cast<std::size_t>(decimals))
                            : std::string();
  bool up = false;
  if (!dropped.empty()) {
    const bool restNonZero = dropped.find_first_not_of('0', 1) != std::string::npos;
    const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2 == 1);
    up = dropped[0] > '5' || (dropped[0] == '5' && (restNonZero || lastOdd));
  }
  if (up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0)
      kept.insert(0, "1");
    else
      ++kept[i - 1];
  }
  std::string integerDigits = kept.substr(0, kept.size() - static_cast<std::size_t>(decimals));
  integerDigits.erase(0, std::min(integerDigits.find_first_not_of('0'), integerDigits.size()));
  return layoutField(exact.negative, integerDigits, kept.substr(kept.size() - static_cast<std::size_t>(decimals)),
                     width);
}

// A second, fast reference for decimals <= 8 and magnitudes below 2^63: the
// float times 10^d is exact in double, so the hardware's ties-to-even
// nearbyint rounds it exactly.
inline std::string doubleReferenceEdit(float value, int width, int decimals) {
  double scaled = std::fabs(static_cast<double>(value));
  for (int i = 0; i < decimals; ++i) scaled *= 10;  // exact: the product has < 53 bits
  const std::uint64_t rounded = static_cast<std::uint64_t>(std::nearbyint(scaled));
  std::string digits = std::to_string(rounded);
  if (static_cast<int>(digits.size()) <= decimals) digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
  std::string integerDigits = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals));
  if (integerDigits == "0") integerDigits.clear();
  return layoutField(std::signbit(value), integerDigits, digits.substr(digits.size() - static_cast<std::size_t>(decimals)),
                     width);
}

}  // namespace edit_reference
