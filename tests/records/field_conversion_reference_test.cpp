// Checks the real-field conversion against a reference computed in exact
// integer arithmetic: the field is parsed by a regular expression, P(e) is the
// rational 10^e rounded to 53 bits by long division, the product M x P(e) is
// rounded to 53 bits from its exact 128-bit value, and that is rounded to
// single precision bit by bit with the deck's tie rules. Nothing here uses the
// program's table of powers, its parser or a floating-point multiplication.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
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

#include "records/fixed_field_reader.h"
#include "records/real_conversion.h"

namespace {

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
Binary roundToBits(u128 m, int exponent, int bits, bool sticky = false) {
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
Binary referencePowerOfTen(int e) {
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

const Binary& powerOfTenCached(int e) {
  static std::map<int, Binary> cache;
  auto found = cache.find(e);
  if (found == cache.end()) found = cache.emplace(e, referencePowerOfTen(e)).first;
  return found->second;
}

// The double M x P(e), rounded from the exact product.
Binary referenceProduct(std::uint64_t mantissa, const Binary& power) {
  return roundToBits(u128{mantissa} * power.m, power.exponent, 53);
}

// Rounds a double's value to single precision by the deck's rules; nullopt on
// overflow.
std::optional<float> referenceSingle(Binary v) {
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

struct Expected {
  bool error = false;
  std::uint32_t bits = 0;
};

// Parses the field with a regular expression over its text without blanks.
Expected reference(const std::string& field, int decimals) {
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
  EXPECT_LE(significant.size(), 18u) << field;
  long long s = static_cast<long long>(significant.size());
  std::uint64_t mantissa = std::stoull(significant);
  long long f = parts[3].matched ? parts[4].length() : decimals;
  bool exponentNegative = parts[7] == "-" || parts[8] == "-";
  std::string exponentDigits = parts[9].str();
  exponentDigits.erase(0, std::min(exponentDigits.find_first_not_of('0'), exponentDigits.size()));
  bool outOfRange = exponentDigits.size() > 6;
  long long k = outOfRange || exponentDigits.empty() ? 0 : std::stoll(exponentDigits);
  long long e = (exponentNegative ? -k : k) - f;
  if (outOfRange || s + e > 39 || s + e < -45) {
    if (exponentNegative) return {false, signBit};
    return {true};
  }
  Binary product = e >= -46 ? referenceProduct(mantissa, powerOfTenCached(static_cast<int>(e)))
                            : referenceProduct(static_cast<std::uint64_t>(referenceProduct(mantissa, powerOfTenCached(-46)).m),
                                               Binary{powerOfTenCached(static_cast<int>(e + 46)).m,
                                                      powerOfTenCached(static_cast<int>(e + 46)).exponent +
                                                          referenceProduct(mantissa, powerOfTenCached(-46)).exponent});
  std::optional<float> single = referenceSingle(product);
  if (!single) return {true};
  return {false, std::bit_cast<std::uint32_t>(*single) | signBit};
}

// Reads `field` as a whole-width real field and compares with the reference.
void expectMatchesReference(const std::string& field, int decimals) {
  Expected expected = reference(field, decimals);
  FixedFieldReader reader(field);
  std::optional<float> got = reader.readReal(field.size(), decimals);
  if (expected.error) {
    EXPECT_FALSE(got.has_value()) << '"' << field << "\" d=" << decimals << " gave " << (got ? *got : 0.0f);
  } else if (!got) {
    ADD_FAILURE() << '"' << field << "\" d=" << decimals << " is a conversion error, expected bits " << std::hex
                  << expected.bits;
  } else {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*got), expected.bits)
        << std::hex << '"' << field << "\" d=" << decimals << " value " << *got;
  }
}

TEST(FieldConversionReferenceTest, ReferenceAgreesWithKnownValues) {
  // The reference itself, on values known independently.
  EXPECT_EQ(reference("0.3", 0).bits, 0x3E99999Au);
  EXPECT_EQ(reference("99999", 1).bits, 0x461C3F9Au);
  EXPECT_EQ(reference("1", 0).bits, 0x3F800000u);
  EXPECT_EQ(reference("-2", 0).bits, 0xC0000000u);
  EXPECT_TRUE(reference("1.2.3", 0).error);
  EXPECT_TRUE(reference("5.E38", 0).error);
  EXPECT_EQ(reference("1E-45", 0).bits, 0x00000001u);
  EXPECT_EQ(reference("7E-46", 0).bits, 0x00000000u);
  for (int e = -46; e <= 22; ++e) {
    const Binary& p = powerOfTenCached(e);
    EXPECT_EQ(std::ldexp(static_cast<double>(p.m), p.exponent), std::stod("1e" + std::to_string(e))) << e;
  }
}

// Every field of up to five characters from a small alphabet.
TEST(FieldConversionReferenceTest, AllShortFieldsMatch) {
  const std::string alphabet = " 0159.E+-d";
  std::vector<std::string> fields{""};
  for (size_t begin = 0, length = 1; length <= 5; ++length) {
    size_t end = fields.size();
    for (size_t i = begin; i < end; ++i)
      for (char c : alphabet) fields.push_back(fields[i] + c);
    begin = end;
  }
  for (const std::string& field : fields) {
    for (int decimals : {0, 3}) expectMatchesReference(field, decimals);
  }
}

struct GeneratedField {
  std::string text;
  int decimals;
};

// Builds a field from its parts, with blanks dropped in at random places.
GeneratedField randomField(std::mt19937_64& random, int minMagnitude, int maxMagnitude, size_t maxLength) {
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  std::string field;
  int sign = pick(3);
  if (sign == 1) field += '-';
  if (sign == 2) field += '+';
  int digitCount = 1 + pick(9);
  std::string digits;
  for (int i = 0; i < digitCount; ++i) digits += static_cast<char>('0' + (i == 0 ? 1 + pick(9) : pick(10)));
  if (pick(4) == 0) digits.insert(0, std::string(static_cast<size_t>(pick(3)), '0'));
  int pointAt = pick(3) == 0 ? -1 : pick(static_cast<int>(digits.size()) + 1);
  int fractionDigits = pointAt < 0 ? 0 : static_cast<int>(digits.size()) - pointAt;
  if (pointAt >= 0) digits.insert(static_cast<size_t>(pointAt), 1, '.');
  field += digits;
  // Choose the magnitude s + e, and from it the exponent to write.
  int s = digitCount;
  int decimals = pick(5);
  int f = pointAt < 0 ? decimals : fractionDigits;
  int magnitude = minMagnitude + pick(maxMagnitude - minMagnitude + 1);
  int k = magnitude - s + f;
  if (k != 0 || pick(4) == 0) {
    const char* letters = "EeDdQq";
    int form = pick(8);
    if (form < 6) field += letters[form];
    if (k < 0) field += '-';
    else if (form >= 6 || pick(2) == 0) field += '+';
    if (pick(5) == 0) field += '0';
    field += std::to_string(std::abs(k));
  }
  while (field.size() < maxLength && pick(3) == 0) field.insert(static_cast<size_t>(pick(static_cast<int>(field.size()) + 1)), 1, ' ');
  return {field, decimals};
}

void checkRandomFields(std::uint64_t seed, int count, int minMagnitude, int maxMagnitude, size_t maxLength) {
  std::mt19937_64 random(seed);
  for (int i = 0; i < count; ++i) {
    GeneratedField generated = randomField(random, minMagnitude, maxMagnitude, maxLength);
    expectMatchesReference(generated.text, generated.decimals);
  }
}

TEST(FieldConversionReferenceTest, RandomFieldsOfAllMagnitudesMatch) {
  checkRandomFields(1, 200000, -48, 41, 9);
  checkRandomFields(2, 20000, -48, 41, 16);
}

// Arbitrary bytes, weighted towards the grammar's own characters: NUL, tabs,
// control bytes and bytes above 127 must give a defined value or an error.
TEST(FieldConversionReferenceTest, RandomBytesMatch) {
  const std::string common = "0123456789 .+-EeDdQqINFinfAaTtYy,";
  std::mt19937_64 random(6);
  for (int i = 0; i < 100000; ++i) {
    std::string field;
    size_t length = random() % 13;
    for (size_t j = 0; j < length; ++j) {
      bool anyByte = random() % 6 == 0;
      field += anyByte ? static_cast<char>(random() % 256) : common[random() % common.size()];
    }
    // A comma would end the field early; the reference reads whole fields.
    if (field.find(',') != std::string::npos) field = field.substr(0, field.find(','));
    expectMatchesReference(field, static_cast<int>(random() % 5));
  }
}

// Around the largest single value, the smallest normal one and the
// subnormals, including fields whose e falls below the table of powers.
TEST(FieldConversionReferenceTest, FieldsNearTheSingleLimitsMatch) {
  checkRandomFields(3, 100000, 37, 40, 14);
  checkRandomFields(4, 100000, -46, -36, 14);
  for (const char* field : {"3.4028234E38", "3.4028235E38", "3.40282356E38", "3.40282357E38", "3.4028236E38",
                            "1.1754942E-38", "1.1754944E-38", "1.4E-45", "7.0E-46", "7.1E-46", "123456789E-54",
                            "99999999E-53", "1.17549435E-38", "2.9E-45"}) {
    expectMatchesReference(field, 0);
    expectMatchesReference(std::string("-") + field, 0);
  }
}

// The tie rule sits in the last rounding: checked on doubles built to be
// exact ties, since decimal fields almost never land on one.
TEST(FieldConversionReferenceTest, SingleRoundingTiesMatch) {
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    Binary v;
    int kind = static_cast<int>(random() % 4);
    std::uint64_t units = random() % (1u << 23);
    if (kind == 0) v = {u128{2 * units + 1}, -150};                  // subnormal tie
    else if (kind == 1) v = {u128{(1ull << 52) | (random() % (1ull << 52))}, -178 - static_cast<int>(random() % 80)};
    else if (kind == 2) v = {u128{((1ull << 24) | units) * 2 + 1}, -1 - static_cast<int>(random() % 150)};  // normal tie
    else v = {u128{(1ull << 52) | (random() % (1ull << 52))}, -52 - static_cast<int>(random() % 200) + 120};
    v = roundToBits(v.m, v.exponent, 53);
    double value = std::ldexp(static_cast<double>(v.m), v.exponent);
    std::optional<float> expected = referenceSingle(v);
    float got = roundToSingle(value);
    if (!expected) {
      EXPECT_TRUE(std::isinf(got)) << value;
    } else {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*expected)) << std::hexfloat << value;
    }
  }
  // 2^-150 exactly and just below give zero; 3 x 2^-150 goes up to 2 units.
  EXPECT_EQ(roundToSingle(0x1p-150), 0.0f);
  EXPECT_EQ(roundToSingle(0x1.8p-149), 0x1p-148f);
  EXPECT_EQ(roundToSingle(0x1.4p-148), 0x1.8p-148f);  // 2.5 units -> 3
}

}  // namespace
