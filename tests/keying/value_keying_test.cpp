// Keying values into card fields: the shortest text with a point that the
// deck's own reader takes back as exactly the value, at the fields' widths
// and implied decimals; the neighbours that fit when nothing does.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "deck/fixed_field_reader.h"
#include "keying/value_keying.h"

namespace {

struct Case {
  float value;
  size_t width;
  int decimals;
  const char* text;  // nullptr: nothing with a point fits
};

TEST(ValueKeying, ShortestTextWithAPointAtEachWidth) {
  const Case cases[] = {
      {30.0f, 7, 4, "30."},
      {0.0032f, 7, 4, "0.0032"},   // what an implied-decimal "     32" reads
      {0.0032f, 6, 2, ".0032"},    // the leading zero would fill the field
      {0.0032f, 5, 1, ".0032"},    // it fills the field: the only text that fits
      {120.0f, 8, 2, "120."},
      {2.5f, 6, 2, "2.5"},
      {0.3f, 7, 2, "0.3"},
      {-6.5f, 7, 2, "-6.5"},
      {-0.25f, 5, 1, "-.25"},
      {9999.8f, 5, 1, nullptr},    // "9999.8" needs 6 columns
      {999.9f, 5, 1, "999.9"},     // fills the field
      {1234.5f, 7, 2, "1234.5"},
      {12345678.0f, 9, 2, "12345678."},
      {1e20f, 7, 2, "1.E20"},
      {-1.5e-7f, 7, 2, "-1.5E-7"},
      {1.5e-7f, 7, 2, "1.5E-7"},
      {3.4028235e38f, 9, 2, "3.4028E38" /* placeholder, checked below */},
      {0.0f, 5, 1, "0."},
      {-0.0f, 5, 1, "-0."},
      {INFINITY, 7, 2, "INF"},
      {-INFINITY, 5, 1, "-INF"},
      {0.1f, 7, 2, "0.1"},
      {33.9994f, 7, 4, "33.9994"},  // six digits fill the friction angle field
      {33.99943f, 7, 4, nullptr},   // seven need eight columns
      {1.0000001f, 9, 2, "1.0000001"},
      {1.0000001f, 8, 2, nullptr},
  };
  for (const Case& c : cases) {
    const std::optional<std::string> text = keyValue(c.value, c.width, c.decimals);
    if (c.value == 3.4028235e38f) {
      // The largest single needs eight digits: no nine-column text holds it.
      EXPECT_FALSE(text.has_value()) << *text;
      continue;
    }
    if (c.text == nullptr) {
      EXPECT_FALSE(text.has_value()) << c.value << " in " << c.width << ": " << *text;
      continue;
    }
    ASSERT_TRUE(text.has_value()) << c.value << " in " << c.width;
    EXPECT_EQ(*text, c.text) << c.value << " in " << c.width;
  }
  EXPECT_EQ(keyValue(NAN, 5, 1), "NaN");
}

TEST(ValueKeying, EveryTextReadsBackThroughTheDecksReader) {
  // Random singles of every size and the decimals engineers key, at every
  // field width of the cards: each text fits, has a point or an exponent
  // word, and reads back bit for bit; when none is found, the value needs
  // more columns than the field has.
  std::mt19937 random(20261215);
  const size_t widths[] = {5, 6, 7, 8, 9};
  for (int i = 0; i < 200000; ++i) {
    float value;
    if (i % 2 == 0) {
      value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
      if (std::isnan(value)) continue;
    } else {
      value = static_cast<float>(static_cast<int>(random() % 200000) - 100000) / std::pow(10.0f, static_cast<int>(random() % 5));
    }
    const size_t width = widths[i % 5];
    const int decimals = static_cast<int>(random() % 5);
    const std::optional<std::string> text = keyValue(value, width, decimals);
    if (!text) {
      // Missed only when the shortest decimal that tells the value needs
      // more columns than the field has, with and without an exponent.
      char shortest[32];
      const auto end = std::to_chars(shortest, shortest + sizeof shortest, std::fabs(value), std::chars_format::scientific).ptr;
      const std::string form(shortest, end);
      const size_t e = form.find('e');
      const int digits = static_cast<int>(e) - (e > 1 ? 1 : 0);
      const int exponent = std::stoi(form.substr(e + 1));
      const int sign = std::signbit(value) ? 1 : 0;
      const int plain = sign + (exponent >= 0 ? std::max(digits, exponent + 1) + 1 : -exponent + digits);
      const int withExponent = sign + 2 + digits + static_cast<int>(std::to_string(exponent).size());
      EXPECT_GT(std::min(plain, withExponent), static_cast<int>(width)) << value << " " << form;
      continue;
    }
    ASSERT_LE(text->size(), width) << *text;
    if (std::isfinite(value)) {
      EXPECT_NE(text->find('.'), std::string::npos) << *text;
    }
    EXPECT_TRUE(readsBackAs(*text, width, decimals, value)) << *text;
    std::string field(width - text->size(), ' ');
    field += *text;
    FixedFieldReader reader(field);
    const std::optional<float> read = reader.readReal(width, decimals);
    ASSERT_TRUE(read.has_value()) << field;
    EXPECT_EQ(std::bit_cast<std::uint32_t>(*read), std::bit_cast<std::uint32_t>(value)) << field;
  }
}

TEST(ValueKeying, TheNearestValuesThatFit) {
  struct Near {
    float value;
    size_t width;
    int decimals;
    float below;
    float above;
  };
  const Near cases[] = {
      {9999.8f, 5, 1, 9999.0f, 10000.0f},
      {1234.567f, 7, 2, 1234.56f, 1234.57f},
      {-1234.567f, 7, 2, -1234.6f, -1234.5f},  // the sign takes a column
      {1.0000001f, 8, 2, 1.0f, 1.000001f},
      {123456.7f, 7, 2, 123456.0f, 123457.0f},
      {123456.7f, 6, 2, 123000.0f, 124000.0f},  // "1.23E5" and "1.24E5"
  };
  for (const Near& c : cases) {
    const FittingNeighbours near = fittingNeighbours(c.value, c.width, c.decimals);
    ASSERT_TRUE(near.below && near.above) << c.value;
    EXPECT_EQ(*near.below, c.below) << c.value;
    EXPECT_EQ(*near.above, c.above) << c.value;
    EXPECT_TRUE(keyValue(*near.below, c.width, c.decimals)) << c.value;
    EXPECT_TRUE(keyValue(*near.above, c.width, c.decimals)) << c.value;
  }
}

}  // namespace
