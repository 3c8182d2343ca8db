// The shortest digits of a single against the standard library's, on every
// one of the 2^32 bit patterns: 16 slices, each a test of its own so that
// they run side by side. Under the sanitizers, whose checks make the whole
// space take too long, each slice is swept with a stride instead
// (SIGNFOUND_SWEEP_STRIDE), still through every exponent.
#include "base/decimal_numbers.h"
#include "base/shortest_digits.h"
#include "base/text_forms.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#ifndef SIGNFOUND_SWEEP_STRIDE
#define SIGNFOUND_SWEEP_STRIDE 1
#endif

namespace {

constexpr std::uint64_t kSlices = 16;
constexpr std::uint64_t kSliceSize = (std::uint64_t{1} << 32) / kSlices;

class EveryFloat : public testing::TestWithParam<std::uint64_t> {};

TEST_P(EveryFloat, ShortestTextIsTheStandardText) {
  const std::uint64_t first = GetParam() * kSliceSize;
  long differences = 0;
  char standard[64], portable[kDecimalTextRoom];
  for (std::uint64_t b = first; b < first + kSliceSize; b += SIGNFOUND_SWEEP_STRIDE) {
    const float value = floatOfBits(static_cast<std::uint32_t>(b));
    const char* const standardEnd = std::to_chars(standard, standard + sizeof standard, value).ptr;
    const char* const portableEnd = writeShortest(portable, portable + sizeof portable, value);
    const auto length = static_cast<size_t>(standardEnd - standard);
    if (static_cast<size_t>(portableEnd - portable) == length && std::memcmp(standard, portable, length) == 0) continue;
    if (++differences <= 10)
      ADD_FAILURE() << std::hex << b << ": " << std::string_view(portable, static_cast<size_t>(portableEnd - portable))
                    << " != " << std::string_view(standard, length);
  }
  EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Slices, EveryFloat, testing::Range<std::uint64_t>(0, kSlices));

// The digits themselves at the places the method turns: the least and
// greatest values, the edge of the subnormals, powers of two (whose gap
// below is half the gap above), and values whose shortest text is a
// multiple of ten at the scale first tried.
TEST(ShortestDigits, DigitsAndExponentAtTheTurns) {
  struct Case {
    float value;
    std::uint32_t digits;
    int exponent;
  };
  const Case cases[] = {
      {0x1p-149f, 1, -45},          {0x1p-126f, 11754944, -45}, {0x1.fffffep127f, 34028235, 31},
      {1.0f, 1, 0},                 {0x1p24f, 16777216, 0},     {0x1p25f, 33554432, 0},
      {0.1f, 1, -1},                {0.3f, 3, -1},              {1e10f, 1, 10},
      {16777215.0f, 16777215, 0},   {9.999999e-5f, 9999999, -11}, {1.5e-7f, 15, -8},
      {3.0517578e-5f, 30517578, -12}, {8388607.5f, 83886075, -1}, {123456790000.0f, 12345679, 4},
  };
  for (const Case& c : cases) {
    const ShortestDigits got = shortestDigitsOf(bitsOf(c.value));
    EXPECT_EQ(got.digits, c.digits) << c.value;
    EXPECT_EQ(got.exponent, c.exponent) << c.value;
  }
}

TEST(ShortestDigits, WholeNumbersAreWrittenInFull) {
  // A fixed text of a whole single is its exact value, not its shortest
  // digits padded with zeros.
  EXPECT_EQ(shortestDecimal(123456790000.0f), "123456790528");
  EXPECT_EQ(shortestDecimal(1e13f), "1e+13");
  EXPECT_EQ(shortestDecimal(1e14f), "1e+14");
  EXPECT_EQ(shortestDecimal(-7.0f), "-7");
  EXPECT_EQ(shortestDecimal(0x1p24f), "16777216");
}

}  // namespace
