#include "design/broms_depth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/sign.h"
#include "design/soil.h"

namespace {

// A design of base 3 ft under H = 100 sq ft x 25 psf x 2 = 5000 lb at e = 20 ft.
SignInput designSign() { return {100.0f, 20.0f, 5.0f, 25.0f, 3.0f, 3.0f}; }
SolveOutcome solvedAtBase(float base) {
  SolveOutcome outcome;
  outcome.status = SolveStatus::Solved;
  outcome.result = {6.0f, 2.0f, base};
  return outcome;
}
SoilParameters soil(float phi, float c, float gamma = 110.0f) { return {phi, c, gamma, 2.0f}; }

// Sand, worked by hand: phi 30 deg, Kp = tan^2(45 + 15) = 3;
// 0.5 gamma b Kp = 0.5 x 110 x 3 x 3 = 495 lb/ft^3; 495 L^3 = 5000 (20 + L):
// at L = 6.44, 495 x 267.09 = 132 210 against 5000 x 26.44 = 132 200, so L is
// a hair below 6.44 (6.4398 with Kp exactly 3). The deck's angle (30 x
// 0.017453 rad) gives Kp = 2.99994, and L = 6.43988.
TEST(BromsDepth, SandAgainstTheWorkedExample) {
  const BromsDepth broms = bromsDepth(designSign(), soil(30.0f, 0.0f), solvedAtBase(3.0f));
  ASSERT_EQ(broms.soilCase, BromsCase::Cohesionless);
  EXPECT_EQ(broms.load, 5000.0f);
  EXPECT_EQ(broms.base, 3.0f);
  EXPECT_EQ(broms.height, 20.0f);
  EXPECT_NEAR(broms.kp, 3.0, 1e-4);
  EXPECT_NEAR(broms.cubicFactor, 495.0, 0.02);
  EXPECT_NEAR(broms.depth, 6.44, 0.001);
  EXPECT_NEAR(broms.depth, 6.43988, 1e-5);
  // The figure satisfies the equation it solves, to single precision.
  const double l = broms.depth;
  EXPECT_NEAR(broms.cubicFactor * l * l * l, 5000.0 * (20.0 + l), 1e-5 * 5000.0 * (20.0 + l));
}

// Clay, worked by hand: su = 1000 psf, b = 3 ft, H = 5000 lb, e = 20 ft.
// f = 5000 / (9 x 1000 x 3) = 0.185185 ft; M = 5000 (20 + 4.5 + 0.0925926)
// = 122 963 lb ft; g = sqrt(122 963 / (2.25 x 3 x 1000)) = sqrt(18.2167)
// = 4.26811 ft; L = 4.5 + 0.185185 + 4.26811 = 8.95329 ft.
TEST(BromsDepth, ClayAgainstTheWorkedExample) {
  const BromsDepth broms = bromsDepth(designSign(), soil(0.0f, 1000.0f), solvedAtBase(3.0f));
  ASSERT_EQ(broms.soilCase, BromsCase::Cohesive);
  EXPECT_NEAR(broms.f, 0.185185, 1e-6);
  EXPECT_NEAR(broms.moment, 122963.0, 0.5);
  EXPECT_NEAR(broms.g, 4.26811, 1e-5);
  EXPECT_NEAR(broms.depth, 8.95329, 1e-5);
  EXPECT_TRUE(bromsReason(broms.soilCase).empty());
}

// The clay's depth grows as su falls and as the load rises; the sand's as
// phi falls: the method's sense, across the kinds of soil a deck holds.
TEST(BromsDepth, DepthFollowsStrengthAndLoad) {
  const float soft = bromsDepth(designSign(), soil(0.0f, 500.0f), solvedAtBase(3.0f)).depth;
  const float stiff = bromsDepth(designSign(), soil(0.0f, 2000.0f), solvedAtBase(3.0f)).depth;
  EXPECT_GT(soft, stiff);
  const float loose = bromsDepth(designSign(), soil(28.0f, 0.0f), solvedAtBase(3.0f)).depth;
  const float dense = bromsDepth(designSign(), soil(40.0f, 0.0f), solvedAtBase(3.0f)).depth;
  EXPECT_GT(loose, dense);
  SignInput heavier = designSign();
  heavier.intensity = 50.0f;
  EXPECT_GT(bromsDepth(heavier, soil(30.0f, 0.0f), solvedAtBase(3.0f)).depth,
            bromsDepth(designSign(), soil(30.0f, 0.0f), solvedAtBase(3.0f)).depth);
}

// Rows with no figure, each with its reason.
TEST(BromsDepth, RowsWithoutAFigureSayWhy) {
  SignInput trial = designSign();
  trial.targetBase = 0.0f;
  SignInput negativeHeight = designSign();
  negativeHeight.height = -1.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    SignInput sign;
    SoilParameters soil;
    SolveOutcome outcome;
    BromsCase expected;
    const char* words;
  } cases[] = {
      {"c-phi soil", designSign(), soil(25.0f, 400.0f), solvedAtBase(3.0f), BromsCase::MixedSoil, "both"},
      {"trial", trial, soil(30.0f, 0.0f), solvedAtBase(3.0f), BromsCase::Trial, "trial"},
      {"missed", designSign(), soil(30.0f, 0.0f), SolveOutcome{}, BromsCase::Missed, "missed"},
      {"no strength", designSign(), soil(0.0f, 0.0f), solvedAtBase(3.0f), BromsCase::NoStrength, "neither"},
      {"negative base", designSign(), soil(30.0f, 0.0f), solvedAtBase(-2.0f), BromsCase::OutsideMethod, "cannot"},
      {"negative height", negativeHeight, soil(0.0f, 1000.0f), solvedAtBase(3.0f), BromsCase::OutsideMethod, "cannot"},
      {"weightless sand", designSign(), soil(30.0f, 0.0f, 0.0f), solvedAtBase(3.0f), BromsCase::OutsideMethod,
       "cannot"},
      {"NaN angle", designSign(), soil(nan, 0.0f), solvedAtBase(3.0f), BromsCase::OutsideMethod, "cannot"},
      {"NaN base", designSign(), soil(0.0f, 1000.0f), solvedAtBase(nan), BromsCase::OutsideMethod, "cannot"},
      {"negative cohesion", designSign(), soil(0.0f, -5.0f), solvedAtBase(3.0f), BromsCase::OutsideMethod, "cannot"},
  };
  for (const Case& c : cases) {
    const BromsDepth broms = bromsDepth(c.sign, c.soil, c.outcome);
    EXPECT_EQ(broms.soilCase, c.expected) << c.name;
    EXPECT_FALSE(broms.hasDepth()) << c.name;
    EXPECT_EQ(broms.depth, 0.0f) << c.name;
    EXPECT_NE(bromsReason(broms.soilCase).find(c.words), std::string_view::npos) << c.name;
  }
  // A clay's figure needs no unit weight: a weightless clay still has one.
  EXPECT_TRUE(bromsDepth(designSign(), soil(0.0f, 1000.0f, 0.0f), solvedAtBase(3.0f)).hasDepth());
}

// The cubic's root over scales far beyond any sign: it satisfies the
// equation to double precision and is the one positive root.
TEST(BromsDepth, CubicRootHoldsOverEveryScale) {
  struct Case {
    double factor, load, height;
  } cases[] = {{495.0, 5000.0, 20.0}, {495.0, 5000.0, 0.0}, {1e-6, 1e6, 100.0},  {1e9, 1.0, 1e-3},
               {3.0, 1e12, 1e4},      {1.0, 1.0, 1.0},      {1e-30, 1e-30, 0.0}, {50.0, 1e-3, 1e6}};
  for (const Case& c : cases) {
    const double l = bromsCubicRoot(c.factor, c.load, c.height);
    ASSERT_TRUE(l > 0) << c.factor << " " << c.load << " " << c.height;
    const double lhs = c.factor * l * l * l, rhs = c.load * (c.height + l);
    EXPECT_NEAR(lhs, rhs, 1e-12 * std::max(lhs, rhs)) << c.factor << " " << c.load << " " << c.height;
  }
  EXPECT_DOUBLE_EQ(bromsCubicRoot(4.0, 16.0, 0.0), 2.0);  // 4 L^3 = 16 L
  EXPECT_TRUE(std::isnan(bromsCubicRoot(0.0, 1.0, 1.0)));
  EXPECT_TRUE(std::isnan(bromsCubicRoot(1.0, -1.0, 1.0)));
  EXPECT_TRUE(std::isnan(bromsCubicRoot(1.0, 1.0, -1.0)));
  EXPECT_TRUE(std::isnan(bromsCubicRoot(1.0, std::numeric_limits<double>::infinity(), 1.0)));
}

}  // namespace
