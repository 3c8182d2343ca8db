// The portable number texts against the standard library's own on this
// build: the same text for every value tried, the same reading of every
// text tried, so that a build without the standard routines gives the same
// bytes.
#include "base/decimal_numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <random>
#include <utility>
#include <string>
#include <vector>

namespace {

std::string standardShortest(float value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}
std::string standardShortest(double value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}
std::string portableShortest(float value) {
  char text[kDecimalTextRoom];
  return std::string(text, writeShortest(text, text + sizeof text, value));
}
std::string portableShortest(double value) {
  char text[kDecimalTextRoom];
  return std::string(text, writeShortest(text, text + sizeof text, value));
}

// The single-precision values where texts go wrong: every power of two and
// its neighbours (unequal gaps), whole numbers near the edge of exactness,
// the smallest and largest, the subnormals' edge, and a sweep across every
// exponent with a stride prime to the mantissa's width.
std::vector<std::uint32_t> floatBitsToTry() {
  std::vector<std::uint32_t> bits;
  for (std::uint32_t exponent = 0; exponent < 256; ++exponent) {
    for (std::int32_t near = -3; near <= 3; ++near) bits.push_back((exponent << 23) + static_cast<std::uint32_t>(near));
  }
  for (std::uint32_t step = 0; step < (1u << 31); step += 2039) bits.push_back(step);
  for (std::uint32_t whole = 0; whole < 70000; ++whole) bits.push_back(bitsOf(static_cast<float>(whole)));
  for (std::uint32_t cents = 0; cents < 100000; ++cents) bits.push_back(bitsOf(static_cast<float>(cents) / 100.0f));
  for (float big = 1e7f; big < 3e38f; big *= 1.37f) bits.push_back(bitsOf(big));
  std::mt19937 random(29);
  for (int i = 0; i < 200000; ++i) bits.push_back(static_cast<std::uint32_t>(random()));
  return bits;
}

TEST(DecimalNumbers, ShortestSingleIsTheStandardText) {
  int differences = 0;
  for (const std::uint32_t b : floatBitsToTry()) {
    for (const std::uint32_t sign : {0u, 0x80000000u}) {
      const float value = floatOfBits(b ^ sign);
      const std::string expected = standardShortest(value);
      const std::string got = portableShortest(value);
      if (got != expected && ++differences <= 10) ADD_FAILURE() << std::hex << (b ^ sign) << ": " << got << " != " << expected;
    }
  }
  EXPECT_EQ(differences, 0);
}

TEST(DecimalNumbers, ShortestDoubleIsTheStandardText) {
  std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 1e23, 5e-324, 1.7976931348623157e308, 2.2250738585072014e-308,
                                9007199254740993.0, 123456789012345678.0, 0.3, 2.0 / 3.0};
  for (int exponent = -1074; exponent <= 1023; ++exponent) {
    const double power = std::ldexp(1.0, exponent);
    values.insert(values.end(), {power, std::nextafter(power, 0.0), std::nextafter(power, HUGE_VAL)});
  }
  std::mt19937_64 random(29);
  for (int i = 0; i < 100000; ++i) values.push_back(doubleOfBits(random()));
  // The sheet writes rounded figures: hundredths of loads and depths.
  for (int i = 0; i < 100000; ++i) values.push_back(std::round(static_cast<double>(random() % 100000000) / 7.0) / 100);
  int differences = 0;
  for (const double value : values) {
    const std::string expected = standardShortest(value);
    const std::string got = portableShortest(value);
    if (got != expected && ++differences <= 10) ADD_FAILURE() << value << ": " << got << " != " << expected;
  }
  EXPECT_EQ(differences, 0);
}

TEST(DecimalNumbers, ScientificFormIsTheStandardText) {
  int differences = 0;
  const auto compare = [&](const std::string& got, const std::string& expected, std::uint32_t b) {
    if (got != expected && ++differences <= 10) ADD_FAILURE() << std::hex << b << ": " << got << " != " << expected;
  };
  std::mt19937 random(7);
  std::vector<std::uint32_t> bits = floatBitsToTry();
  bits.resize(400000);
  for (const std::uint32_t b : bits) {
    const float value = floatOfBits(b);
    char standard[128], portable[kDecimalTextRoom + 88];
    const int precision = static_cast<int>(random() % 10);
    compare(std::string(portable, writeScientific(portable, portable + sizeof portable, value, precision)),
            std::string(standard,
                        std::to_chars(standard, standard + sizeof standard, value, std::chars_format::scientific, precision).ptr),
            b);
  }
  EXPECT_EQ(differences, 0);
}

// Texts a table can hold, good and bad: each is read by both and must end
// at the same place with the same error and the same bits (the value is
// left alone on an error).
std::vector<std::string> textsToRead() {
  std::vector<std::string> texts = {"", "-", ".", "-.", "e5", ".e5", "1e", "1e+", "1e-", "1E5", "1.", ".5", "-.5e-3",
                                    "+1", " 1", "1 ", "1.5x", "1..5", "0x10", "00012", "1e400", "1e-400", "-1e-50",
                                    "1e39", "3.4028235e38", "3.4028236e38", "3.40282357e38", "1.4e-45", "7e-46", "8e-46",
                                    "1e-45", "2.5e-324", "5e-324", "1.7976931348623158e308", "1.8e308", "inf", "-Inf",
                                    "infinity", "INFINITY", "infin", "nan", "-NaN", "nan(abc_1)", "nan(", "nan()x", "in",
                                    "0", "-0", "0e99999999999", "1e-99999999999", "1e+99999999999", "0.000",
                                    std::string(800, '9'), std::string(40, '0'),
                                    "16777217", "16777219", "0.1000000000000000055511151231257827021181583404541015625"};
  std::string tiny = "0.";
  tiny.append(400, '0');
  tiny.push_back('1');
  texts.push_back(tiny);
  std::mt19937 random(29);
  const char alphabet[] = "0123456789.eE+-";
  for (int i = 0; i < 50000; ++i) {
    std::string text;
    const int length = 1 + static_cast<int>(random() % 14);
    for (int k = 0; k < length; ++k) text += alphabet[random() % (sizeof alphabet - 1)];
    texts.push_back(text);
  }
  // Decimals of many lengths and exponents, the halfway cases among them.
  for (int i = 0; i < 100000; ++i) {
    std::string text = std::to_string(random() % 100000000);
    const int point = static_cast<int>(random() % (text.size() + 1));
    text.insert(text.begin() + point, '.');
    text.push_back('e');
    text.append(std::to_string(static_cast<int>(random() % 100) - 60));
    texts.push_back(text);
  }
  for (int i = 0; i < 100000; ++i) {
    std::string text = standardShortest(floatOfBits(static_cast<std::uint32_t>(random())));
    text.push_back('5');
    texts.push_back(text);
  }
  return texts;
}

template <class Real>
void compareReading(const std::vector<std::string>& texts) {
  int differences = 0;
  for (const std::string& text : texts) {
    const char* first = text.data();
    const char* last = first + text.size();
    Real standard = static_cast<Real>(12.5), portable = static_cast<Real>(12.5);
    const std::from_chars_result a = std::from_chars(first, last, standard);
    const std::from_chars_result b = readDecimal(first, last, portable);
    const bool same = a.ptr == b.ptr && a.ec == b.ec &&
                      (std::isnan(standard) ? std::isnan(portable) && std::signbit(standard) == std::signbit(portable)
                                            : bitsOf(standard) == bitsOf(portable));
    if (!same && ++differences <= 10)
      ADD_FAILURE() << '"' << text << "\": " << (b.ptr - first) << ' ' << static_cast<int>(b.ec) << ' ' << portable
                    << " != " << (a.ptr - first) << ' ' << static_cast<int>(a.ec) << ' ' << standard;
  }
  EXPECT_EQ(differences, 0);
}

TEST(DecimalNumbers, ReadingIsTheStandardReading) {
  const std::vector<std::string> texts = textsToRead();
  compareReading<float>(texts);
  compareReading<double>(texts);
}

}  // namespace

namespace {

// A number as keyed on a card: sign, digits, one point; the checker's slips
// are read with it, so anything more is no such number.
TEST(DecimalNumbers, PlainNumbersAreSignDigitsAndOnePoint) {
  const std::pair<const char*, double> plain[] = {{"30", 30.0},   {"+12", 12.0}, {"-.5", -0.5},       {"30.", 30.0},
                                                  {"0.0032", 0.0032}, {"-0", -0.0}, {"0.1", 0.1},
                                                  {"123456789012345678901234567890123456", 1.2345678901234568e35}};
  for (const auto& [text, value] : plain) {
    const std::optional<double> read = readPlainNumber(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_EQ(bitsOf(*read), bitsOf(value)) << text;
  }
  for (const char* text : {"", "+", "-", ".", "+.", "1.2.3", "--1", "+-1", "1-2", "1e5", "1,5", " 1", "1 ", "inf", "nan", "0x10"})
    EXPECT_FALSE(readPlainNumber(text).has_value()) << text;
}

}  // namespace
