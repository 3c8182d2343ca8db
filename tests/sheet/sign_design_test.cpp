// The sheet's numbers for the file: dimensions to build rounded up to the
// chosen step, the step as the command line gives it, no negative zero.
#include "sheet/sign_design.h"

#include <gtest/gtest.h>

#include <limits>

TEST(SignDesign, DimensionsToBuildAreRoundedUpToTheStep) {
  struct Case {
    float value;
    double step;
    const char* built;
  };
  const Case cases[] = {
      {44.499897f, 0.5, "44.5"},
      {6.3999977f, 0.5, "6.5"},
      {8.0f, 0.5, "8.0"},
      {8.0000005f, 0.5, "8.5"},
      {3.0899189f, 0.25, "3.25"},
      {3.0899189f, 1.0, "4"},
      {0.04f, 0.5, "0.5"},
      {7.7999954f, 0.1, "7.8"},
      {2.001f, 0.01, "2.01"},
      {0.0f, 0.5, ""},
      {-3.0f, 0.5, ""},
      {std::numeric_limits<float>::quiet_NaN(), 0.5, ""},
      {std::numeric_limits<float>::infinity(), 0.5, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(buildDimension(c.value, c.step), c.built) << c.value << " by " << c.step;
}

// Plain decimals from 0.01 to 10 are accepted, and "2." counts as one. Exponents, hex, signs,
// units, words and leading spaces are refused, and so are values out of range such as 0.001 or
// 10.5.
TEST(SignDesign, TheBuildStepIsAPlainDecimalOfFeetFromAHundredthToTen) {
  double step = 0;
  for (const char* text : {"0.5", "0.25", "1", "10", "0.01", "2."}) {
    EXPECT_TRUE(parseBuildStep(text, step)) << text;
  }
  EXPECT_TRUE(parseBuildStep("0.25", step));
  EXPECT_EQ(step, 0.25);
  for (const char* text : {"", "0", "0.001", "10.5", "-1", "1e-1", "abc", "0.5ft", " 1", "nan", "inf", "0x1"}) {
    // The 7 is a sentinel: a refused text must leave the step exactly as it was.
    step = 7;
    EXPECT_FALSE(parseBuildStep(text, step)) << text;
    EXPECT_EQ(step, 7) << "left as it was: " << text;
  }
}

TEST(SignDesign, ANegativeZeroIsShownAsZero) {
  EXPECT_EQ(plainNumber(-0.0f), "0");
  EXPECT_EQ(plainNumber(-0.0), "0");
  EXPECT_EQ(plainNumber(-1333.333f), "-1333.333");
  // A value that rounds to zero at the field's two places, such as -0.001, prints "0.00" with no
  // sign, while -1.5 keeps its sign.
  EXPECT_EQ(reportValue(-0.001f, ReportField::Base), "0.00");
  EXPECT_EQ(reportValue(-1.5f, ReportField::Base), "-1.50");
}
