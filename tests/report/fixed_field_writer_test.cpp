#include "report/fixed_field_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "report/fixed_edit_reference.h"

namespace {

using namespace edit_reference;

struct Format {
  int width;
  int decimals;
};

// Every field of the report, and the extremes of the contract.
constexpr Format kReportFormats[] = {{5, 1}, {12, 2}, {13, 2}, {10, 1}, {8, 4}, {8, 2}, {7, 2}, {5, 2}};
constexpr Format kExtremeFormats[] = {{1, 0},   {2, 0},   {2, 1},    {3, 2},    {19, 18},  {20, 19},  {21, 20},
                                      {40, 0},  {45, 40}, {80, 40},  {48, 46},  {160, 149}, {200, 150},
                                      {230, 180}, {60, 25}};

// ---------------------------------------------------------------------------

// A value, its field and what editFixed must give.
struct EditCase {
  float value;
  int width;
  int decimals;
  const char* field;
};

TEST(EditFixed, GivesTheDocumentedFields) {
  const EditCase cases[] = {
      {0.125f, 5, 2, " 0.12"},  {0.375f, 5, 2, " 0.38"},   {12.25f, 5, 1, " 12.2"},  {0.5f, 5, 1, "  0.5"},
      {0.5f, 3, 1, "0.5"},      {0.5f, 2, 1, ".5"},        {-0.5f, 4, 1, "-0.5"},    {-0.5f, 3, 1, "-.5"},
      {-0.5f, 2, 1, "**"},      {0.05f, 5, 1, "  0.1"},    {-0.004f, 8, 2, "    0.00"},
      {-0.0f, 8, 2, "    0.00"}, {999.94f, 5, 1, "999.9"}, {999.96f, 5, 1, "*****"},
      // Ties to even at no decimals, and the lone point of a zero.
      {2.5f, 3, 0, " 2."},      {3.5f, 3, 0, " 4."},       {0.3f, 2, 0, "0."},       {-0.3f, 1, 0, "."},
      {0.0f, 1, 0, "."},        {7.0f, 1, 0, "*"},         {-1.5f, 3, 0, "-2."},
      // A carry that adds an integer digit.
      {9.96f, 5, 1, " 10.0"},   {-99.996f, 7, 2, "-100.00"}, {-99.996f, 6, 2, "******"},
      // The report's own worked values.
      {29.999496f, 8, 4, " 29.9995"}, {120.0f, 7, 2, " 120.00"}, {25.153551f, 13, 2, "        25.15"},
      {-7.4505806e-08f, 13, 2, "         0.00"}, {1200.0f, 5, 1, "*****"}, {-99.96f, 5, 1, "*****"},
      {-99.94f, 5, 1, "-99.9"},
  };
  for (const EditCase& c : cases)
    EXPECT_EQ(FixedFieldWriter::editFixed(c.value, c.width, c.decimals), c.field)
        << c.value << " in " << c.width << "." << c.decimals;
}

TEST(EditFixed, WritesNonFiniteValuesOrAsterisksWhenTooNarrow) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const EditCase cases[] = {
      {nan, 4, 2, " NaN"},           {nan, 8, 2, " NaN    "},        {-nan, 8, 2, " NaN    "},
      {nan, 3, 1, "***"},            {nan, 1, 0, "*"},                {inf, 9, 2, " Infinity"},
      {inf, 12, 2, " Infinity   "},  {-inf, 10, 2, " -Infinity"},     {-inf, 13, 2, " -Infinity   "},
      {inf, 8, 2, "********"},       {-inf, 9, 2, "*********"},       {inf, 5, 1, "*****"},
      {-inf, 7, 2, "*******"},
  };
  for (const EditCase& c : cases)
    EXPECT_EQ(FixedFieldWriter::editFixed(c.value, c.width, c.decimals), c.field)
        << c.value << " in " << c.width << "." << c.decimals;
  // A signalling NaN with any payload is still a NaN.
  EXPECT_EQ(FixedFieldWriter::editFixed(std::bit_cast<float>(0xFF800001u), 5, 1), " NaN ");
}

TEST(EditFixed, RejectsFieldsOutsideItsContract) {
  EXPECT_THROW(FixedFieldWriter::editFixed(1.0f, 0, 0), std::invalid_argument);
  EXPECT_THROW(FixedFieldWriter::editFixed(1.0f, 5, 5), std::invalid_argument);
  EXPECT_THROW(FixedFieldWriter::editFixed(1.0f, 5, -1), std::invalid_argument);
}

TEST(EditFixed, IsExactAtTheEndsOfTheRange) {
  const float values[] = {std::numeric_limits<float>::max(),         -std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::min(),         std::bit_cast<float>(0x007FFFFFu),
                          0x1p64f,                                   0x1p63f * 1.5f,
                          0x1p-24f,                                  3.4e38f};
  const Format formats[] = {{1, 0}, {40, 0}, {41, 1}, {80, 40}, {160, 149}, {151, 150}, {250, 149}, {13, 2}};
  for (float v : values)
    for (Format f : formats)
      EXPECT_EQ(FixedFieldWriter::editFixed(v, f.width, f.decimals), referenceEdit(exactDecimal(v), f.width, f.decimals))
          << std::hexfloat << v << " in " << f.width << "." << f.decimals;
  // The largest float has 39 integer digits; the smallest needs 149 decimals.
  EXPECT_EQ(FixedFieldWriter::editFixed(3.4028235e38f, 41, 0), " 340282346638528859811704183484516925440.");
  const std::string smallest =
      std::string(44, '0') +
      "140129846432481707092372958328991613128026194187651577175706"
      "828388979108268586060148663818836212158203125";
  EXPECT_EQ(FixedFieldWriter::editFixed(0x1p-149f, 152, 149), " 0." + smallest);
  // Its last digit is a 5, so at 148 decimals it is a tie, kept even (...2).
  EXPECT_EQ(FixedFieldWriter::editFixed(0x1p-149f, 152, 148), "  0." + smallest.substr(0, 148));
  EXPECT_EQ(smallest.substr(146), "125");
}

TEST(EditFixed, MatchesTheExactReferenceOnRandomFloats) {
  std::mt19937 random(20080630);
  int checked = 0;
  for (int i = 0; i < 40000; ++i) {
    const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
    if (!std::isfinite(v)) continue;
    const ExactDecimal exact = exactDecimal(v);
    for (Format f : kReportFormats) {
      ASSERT_EQ(FixedFieldWriter::editFixed(v, f.width, f.decimals), referenceEdit(exact, f.width, f.decimals))
          << std::hexfloat << v << " in " << f.width << "." << f.decimals;
      ++checked;
    }
    for (Format f : kExtremeFormats) {
      ASSERT_EQ(FixedFieldWriter::editFixed(v, f.width, f.decimals), referenceEdit(exact, f.width, f.decimals))
          << std::hexfloat << v << " in " << f.width << "." << f.decimals;
      ++checked;
    }
  }
  EXPECT_GT(checked, 800000);
}

TEST(EditFixed, MatchesTheExactReferenceOnReportSizedValues) {
  // Magnitudes a report shows, where the fields are neither all digits nor
  // all asterisks, with random widths and decimals.
  std::mt19937 random(1971);
  std::uniform_real_distribution<float> logMagnitude(-6.0f, 7.0f);
  for (int i = 0; i < 100000; ++i) {
    float v = std::pow(10.0f, logMagnitude(random));
    if (random() % 2) v = -v;
    const int width = 1 + static_cast<int>(random() % 24);
    const int decimals = static_cast<int>(random() % static_cast<unsigned>(width));
    ASSERT_EQ(FixedFieldWriter::editFixed(v, width, decimals), referenceEdit(exactDecimal(v), width, decimals))
        << std::hexfloat << v << " in " << width << "." << decimals;
  }
}

// editFixedInto writes every column of a used field, and a record's fixed
// fields read the same as the standalone edit even over columns an earlier
// record of the writer filled.
TEST(EditFixed, IntoUsedColumnsGivesTheStandaloneField) {
  std::mt19937 random(1608);
  std::vector<float> values = {0.0f, -0.0f, 0.5f, -0.5f, 1e9f, -3.4e38f, 0x1p-149f, 12.25f,
                               std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (int i = 0; i < 3000; ++i) values.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random())));
  std::vector<Format> formats(std::begin(kReportFormats), std::end(kReportFormats));
  formats.insert(formats.end(), {{1, 0}, {3, 2}, {21, 20}, {60, 25}});
  FixedFieldWriter writer;
  for (float v : values) {
    for (Format f : formats) {
      const std::string expected = FixedFieldWriter::editFixed(v, f.width, f.decimals);
      std::string used(static_cast<std::size_t>(f.width), '?');
      FixedFieldWriter::editFixedInto(used.data(), v, f.width, f.decimals);
      ASSERT_EQ(used, expected) << std::hexfloat << v << " in " << f.width << "." << f.decimals;

      writer.startRecord();
      writer.placeLiteral(std::string(static_cast<std::size_t>(f.width) + 2, '?'));
      writer.startRecord();
      writer.placeLiteral(" ");
      writer.placeFixed(v, f.width, f.decimals);
      ASSERT_EQ(writer.finishRecord(), " " + expected) << std::hexfloat << v << " in " << f.width << "." << f.decimals;
    }
  }
}

TEST(EditFixed, BreaksExactTiesToEven) {
  // A tie at d decimals is an odd multiple of 2^-(d+1); every such float with
  // a small odd numerator is checked at that many decimals.
  for (int decimals = 0; decimals <= 8; ++decimals) {
    for (std::uint32_t odd = 1; odd < 20000; odd += 2) {
      const float v = std::ldexp(static_cast<float>(odd), -(decimals + 1));
      for (float signedValue : {v, -v}) {
        const int width = decimals + 8;
        ASSERT_EQ(FixedFieldWriter::editFixed(signedValue, width, decimals),
                  referenceEdit(exactDecimal(signedValue), width, decimals))
            << std::hexfloat << signedValue << " at " << decimals;
      }
    }
  }
}

// Every float of a binade in the given formats, against the double reference.
void checkWholeBinade(float low, std::initializer_list<Format> formats) {
  ASSERT_EQ(std::fegetround(), FE_TONEAREST);
  const std::uint32_t first = std::bit_cast<std::uint32_t>(low);
  const std::uint32_t last = first + (1u << 23);
  for (std::uint32_t bits = first; bits != last; ++bits) {
    const float v = std::bit_cast<float>(bits);
    for (Format f : formats) {
      const std::string field = FixedFieldWriter::editFixed(v, f.width, f.decimals);
      if (field != doubleReferenceEdit(v, f.width, f.decimals)) {
        FAIL() << std::hexfloat << v << " in " << f.width << "." << f.decimals << ": \"" << field << "\" not \""
               << doubleReferenceEdit(v, f.width, f.decimals) << "\"";
      }
    }
  }
}

TEST(EditFixed, MatchesTheReferenceOnEveryFloatFromOneToTwo) { checkWholeBinade(1.0f, {{5, 1}, {8, 4}}); }

TEST(EditFixed, MatchesTheReferenceOnEveryFloatNearAThousand) { checkWholeBinade(512.0f, {{5, 1}, {13, 2}}); }

TEST(EditFixed, MatchesTheReferenceOnEveryNegativeFloatNearZero) {
  // -2^-8 to -2^-7: values that round to zero lose their sign, the others
  // need the sign and lose the leading zero in a narrow field.
  checkWholeBinade(-0x1p-8f, {{4, 2}, {8, 2}});
}

TEST(EditText, RightJustifiesOrCutsTheItem) {
  EXPECT_EQ(FixedFieldWriter::editText("AB", 5), "   AB");
  EXPECT_EQ(FixedFieldWriter::editText("ABCD", 4), "ABCD");
  EXPECT_EQ(FixedFieldWriter::editText("ABCDEF", 4), "ABCD");
  EXPECT_EQ(FixedFieldWriter::editText("AB  ", 4), "AB  ");
  EXPECT_EQ(FixedFieldWriter::editText("x", 1), "x");
  // Bytes go through unchanged, whatever their value.
  const std::string bytes("a\0\xff\t", 4);
  EXPECT_EQ(FixedFieldWriter::editText(bytes, 6), "  " + bytes);
}

}  // namespace
