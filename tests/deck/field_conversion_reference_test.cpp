// Checks the real-field conversion against the exact reference of
// real_field_reference.h, on every short field, on random fields of all
// magnitudes and on random bytes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "deck/fixed_field_reader.h"
#include "deck/real_conversion.h"
#include "deck/real_field_reference.h"

namespace {

using namespace field_reference;

// Reads `field` as a whole-width real field and compares with the reference.
void expectMatchesReference(const std::string& field, int decimals) {
  Expected expected = reference(field, decimals);
  // The generated fields stay within the digits M holds exactly.
  EXPECT_LE(expected.significantDigits, 18) << field;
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
