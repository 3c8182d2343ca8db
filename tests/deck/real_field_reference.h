// An exact reference for the real fields of the deck, shared by the tests and
// the fuzz targets: the field is parsed by a regular expression, P(e) is the
// rational 10^e rounded to 53 bits by long division, the product M x P(e) is
// rounded to 53 bits from its exact 128-bit value, and that is rounded to
// single precision bit by bit with the deck's tie rules. Nothing here uses the
// program's table of powers, its parser or a floating-point multiplication.
#pragma once

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
// GCC 12 warns falsely inside <regex> when built with the sanitizers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
#else
#include <regex>
#endif
#include <string>
#include <vector>

namespace field_reference {

using u128 = unsigned __int128;

// Unsigned big integer, 32-bit limbs, least significant first.
struct Big {
  std::vector<std::uint32_t> limbs;

  static Big of(std::uint64_t v) {
    Big b;
    while (v != 0) {
      b.limbs.push_back(static_cast<std::uint32_t>(v));
      v >>= 32;
    }
    return b;
  }
  void trim() {
    while (!limbs.empty() && limbs.back() == 0) limbs.pop_back();
  }
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  Big shiftedLeft(int bits) const {
    Big b;
    b.limbs.assign(static_cast<size_t>(bits / 32), 0);
    int rest = bits % 32;
    std::uint32_t carry = 0;
    for (std::uint32_t limb : limbs) {
      b.limbs.push_back(rest == 0 ? limb : (limb << rest) | carry);
      carry = rest == 0 ? 0 : limb >> (32 - rest);
    }
    if (carry != 0) b.limbs.push_back(carry);
    b.trim();
    return b;
  }
  int bitLength() const {
    if (limbs.empty()) return 0;
    return static_cast<int>(32 * (limbs.size() - 1)) + static_cast<int>(std::bit_width(limbs.back()));
  }
  bool isZero() const { return limbs.empty(); }
  friend int compare(const Big& a, const Big& b) {
    if (a.limbs.size() != b.limbs.size()) return a.limbs.size() < b.limbs.size() ? -1 : 1;
    for (size_t i = a.limbs.size(); i-- > 0;)
      if (a.limbs[i] != b.limbs[i]) return a.limbs[i] < b.limbs[i] ? -1 : 1;
    return 0;
  }
  void subtract(const Big& b) {  // requires *this >= b
    std::int64_t borrow = 0;
    for (size_t i = 0; i < limbs.size(); ++i) {
      std::int64_t d = std::int64_t{limbs[i]} - (i < b.limbs.size() ? b.limbs[i] : 0) - borrow;
      borrow = d < 0;
      limbs[i] = static_cast<std::uint32_t>(d + (borrow << 32));
    }
    trim();
  }
};

// A positive binary number m x 2^exponent.
struct Binary {
  u128 m;
  int exponent;
};

// Rounds m x 2^exponent (m > 0) to `bits` significant bits, ties to even;
// `sticky` says that nonzero bits below m were already dropped.
inline Binary roundToBits(u128 m, int exponent, int bits, bool sticky = false) {
  int length = 128 - (static_cast<std::uint64_t>(m >> 64) != 0
                          ? std::countl_zero(static_cast<std::uint64_t>(m >> 64))
                          : 64 + std::countl_zero(static_cast<std::uint64_t>(m)));
  if (length <= bits) return {m, exponent};
  int drop = length - bits;
  u128 kept = m >> drop;
  u128 rest = m & ((u128{1} << drop) - 1);
  u128 half = u128{1} << (drop - 1);
  if (rest > half || (rest == half && (sticky || (kept & 1)))) ++kept;
  if (kept >> bits) {
    kept >>= 1;
    ++drop;
  }
  return {kept, exponent + drop};
}

// The double nearest to 10^e, by exact long division.
inline Binary referencePowerOfTen(int e) {
  Big numerator = Big::of(1), denominator = Big::of(1);
  for (int i = 0; i < std::abs(e); ++i) (e >= 0 ? numerator : denominator).multiply(10);
  // Scale so that the quotient has 56 to 57 bits, then divide bit by bit.
  int shift = 56 - (numerator.bitLength() - denominator.bitLength());
  Big remainder = shift >= 0 ? numerator.shiftedLeft(shift) : numerator;
  Big divisor = shift >= 0 ? denominator : denominator.shiftedLeft(-shift);
  u128 quotient = 0;
  for (int bit = 58; bit >= 0; --bit) {
    Big part = divisor.shiftedLeft(bit);
    if (compare(remainder, part) >= 0) {
      remainder.subtract(part);
      quotient |= u128{1} << bit;
    }
  }
  return roundToBits(quotient, -shift, 53, !remainder.isZero());
}

inline const Binary& powerOfTenCached(int e) {
  static std::map<int, Binary> cache;
  auto found = cache.find(e);
  if (found == cache.end()) found = cache.emplace(e, referencePowerOfTen(e)).first;
  return found->second;
}

// The double M x P(e), rounded from the exact product.
inline Binary referenceProduct(std::uint64_t mantissa, const Binary& power) {
  return roundToBits(u128{mantissa} * power.m, power.exponent, 53);
}

// Rounds a double's value to single precision by the deck's rules; nullopt on
// overflow.
inline std::optional<float> referenceSingle(Binary v) {
  int length = static_cast<int>(std::bit_width(static_cast<std::uint64_t>(v.m)));
  int topExponent = v.exponent + length - 1;
  if (topExponent >= -126) {
    Binary r = roundToBits(v.m, v.exponent, 24);
    if (r.exponent + static_cast<int>(std::bit_width(static_cast<std::uint64_t>(r.m))) - 1 > 127) return std::nullopt;
    return std::ldexp(static_cast<float>(r.m), r.exponent);
  }
  // Subnormal: count in units of 2^-149.
  int drop = -149 - v.exponent;
  if (drop <= 0) return std::ldexp(static_cast<float>(v.m), v.exponent);
  if (drop > 100) return 0.0f;
  u128 units = v.m >> drop;
  u128 rest = v.m & ((u128{1} << drop) - 1);
  u128 half = u128{1} << (drop - 1);
  if (rest > half || (rest == half && units != 0)) ++units;  // exact tie: away from zero
  return std::ldexp(static_cast<float>(units), -149);
}

// The reference's verdict on one field.
struct Expected {
  bool error = false;
  std::uint32_t bits = 0;
  // Significant digits of the mantissa (0 when the value is decided without
  // them). Past 19 the digits are cut off and only move the exponent, as
  // wide fields are read.
  long long significantDigits = 0;
  // False when M itself is not exact in double (above 2^53): the double M is
  // then already rounded, so the value may differ from this exact reference
  // in its last bit.
  bool mantissaExact = true;
};

// Digits kept in M; further digits only move the exponent.
inline constexpr long long kKeptDigits = 19;

// Parses the field with a regular expression over its text without blanks.
inline Expected reference(const std::string& field, int decimals) {
  size_t start = 0;
  while (start < field.size() && (field[start] == ' ' || (field[start] >= 9 && field[start] <= 13))) ++start;
  std::string text;
  for (size_t i = start; i < field.size(); ++i)
    if (field[i] != ' ') text += field[i];

  static const std::regex word("([+-]?)(inf|infinity|nan)", std::regex::icase);
  static const std::regex number("([+-]?)([0-9]*)(\\.([0-9]*))?(([EeDdQq])([+-]?)|([+-]))?([0-9]*)");
  std::smatch parts;
  if (std::regex_match(text, parts, word)) {
    if (std::tolower(static_cast<unsigned char>(parts[2].str()[0])) == 'n') return {false, 0xFFC00000u};
    return {false, parts[1] == "-" ? 0xFF800000u : 0x7F800000u};
  }
  if (!std::regex_match(text, parts, number)) return {true};
  bool hasExponent = parts[5].matched;
  if (!hasExponent && parts[9].length() > 0) return {true};  // digits after the mantissa, no exponent

  bool negative = parts[1] == "-";
  std::uint32_t signBit = negative ? 0x80000000u : 0;
  std::string digits = parts[2].str() + parts[4].str();
  size_t firstNonzero = digits.find_first_not_of('0');
  if (firstNonzero == std::string::npos)
    return {false, (negative && digits.find('0') != std::string::npos) ? 0x80000000u : 0u};
  std::string significant = digits.substr(firstNonzero);
  long long s = static_cast<long long>(significant.size());
  long long dropped = std::max(0LL, s - kKeptDigits);
  std::uint64_t mantissa = std::stoull(significant.substr(0, static_cast<size_t>(s - dropped)));
  long long f = parts[3].matched ? parts[4].length() : decimals;
  bool exponentNegative = parts[7] == "-" || parts[8] == "-";
  std::string exponentDigits = parts[9].str();
  exponentDigits.erase(0, std::min(exponentDigits.find_first_not_of('0'), exponentDigits.size()));
  bool outOfRange = exponentDigits.size() > 6;
  long long k = outOfRange || exponentDigits.empty() ? 0 : std::stoll(exponentDigits);
  long long e = (exponentNegative ? -k : k) - f;
  Expected out;
  out.significantDigits = s;
  out.mantissaExact = dropped == 0 && mantissa <= (std::uint64_t{1} << 53);
  if (outOfRange || s + e > 39 || s + e < -45) {
    out.error = !exponentNegative;
    out.bits = exponentNegative ? signBit : 0;
    return out;
  }
  e += dropped;
  // Below the table of powers the scaling takes two steps, as in the program.
  Binary product = e >= -46 ? referenceProduct(mantissa, powerOfTenCached(static_cast<int>(e)))
                            : referenceProduct(static_cast<std::uint64_t>(referenceProduct(mantissa, powerOfTenCached(-46)).m),
                                               Binary{powerOfTenCached(static_cast<int>(e + 46)).m,
                                                      powerOfTenCached(static_cast<int>(e + 46)).exponent +
                                                          referenceProduct(mantissa, powerOfTenCached(-46)).exponent});
  std::optional<float> single = referenceSingle(product);
  if (!single) {
    out.error = true;
    return out;
  }
  out.bits = std::bit_cast<std::uint32_t>(*single) | signBit;
  return out;
}

}  // namespace field_reference
