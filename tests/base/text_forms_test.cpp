// How values and deck text are written into messages.
#include "base/text_forms.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(TextForms, ShortestDecimalReadsBackToTheSameSingle) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.3f, "0.3"},           {0.0032f, "0.0032"},       {9999.9f, "9999.9"}, {-40.5f, "-40.5"},
      {-0.0f, "-0"},           {1e20f, "1e+20"},          {25.153551f, "25.153551"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},   {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortestDecimal(c.value), c.text) << c.text;
}

// The text std::to_chars gives for a float, the reference the tables have
// always written.
std::string referenceText(float value) {
  char buffer[40];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// shortestDecimal finds most texts without std::to_chars; its text must stay
// std::to_chars's to the byte: at the edges of its range, at powers of two
// and their neighbours, at values whose decimals end half-way, and over a
// sample of every bit pattern.
TEST(TextForms, ShortestDecimalIsToCharsToTheByte) {
  std::vector<float> values = {0.0f, -0.0f, 0.1f, 0.2f, 0.3f, 0.5f, 1.0f, 2.5f, 9.95f, 10.0f, 99.99f, 100.0f,
                               123.45f, 1000.0f, 9999.9f, 10000.0f, 65535.996f, 65536.0f, 0.015625f, 0.0156249f,
                               1.0f / 3.0f, 2.0f / 3.0f, 16777216.0f, 1e-7f, 3.4028235e38f, 1.17549435e-38f,
                               1e-45f, 25.153551f};
  for (int exponent = -10; exponent <= 20; ++exponent) {
    const float power = std::ldexp(1.0f, exponent);
    for (float v : {power, std::nextafter(power, 0.0f), std::nextafter(power, 1e30f)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  }
  for (int n = 1; n < 2000; ++n) {
    values.push_back(static_cast<float>(n) / 100.0f);
    values.push_back(static_cast<float>(n) * 0.05f + 0.025f);
  }
  std::mt19937 random(20081);
  for (int i = 0; i < 300000; ++i) {
    values.push_back(std::bit_cast<float>(static_cast<uint32_t>(random())));
    // Most values a deck holds lie between 2^-6 and 2^16.
    values.push_back(std::bit_cast<float>(0x3C800000u + static_cast<uint32_t>(random() % 0xB000000u)));
  }
  for (float v : values) {
    if (std::isnan(v)) continue;
    ASSERT_EQ(shortestDecimal(v), referenceText(v)) << std::bit_cast<uint32_t>(v);
  }
}

TEST(TextForms, DeckBytesAreShownSafely) {
  std::string shown;
  appendShown(shown, std::string_view("A\tB\rC\x1a\x1b[2J\\\xC9", 12));
  EXPECT_EQ(shown, "A\\tB\\rC\\x1A\\x1B[2J\\\\\\xC9");
  std::string printable;
  appendPrintable(printable, "key \\032 \x1b");
  EXPECT_EQ(printable, "key \\032 \\x1B");
  EXPECT_EQ(quoted("  12 5"), "\"  12 5\"");
  EXPECT_EQ(trimmed("  0007 "), "0007");
  EXPECT_EQ(trimmed("    "), "");
}

TEST(TextForms, ColumnsAreNamedAsACardIsRead) {
  EXPECT_EQ(columnsText(7, 7), "column 7");
  EXPECT_EQ(columnsText(1, 10), "columns 1-10");
  EXPECT_EQ(columnsText(71, 80), "columns 71-80");
}

}  // namespace
