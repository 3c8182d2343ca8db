/*
 * Checks bit for bit the single-precision working values behind the soil coefficients.
 * frictionAngleTerms turns an angle in degrees into radians, sine, cosine and tangent.
 * deriveSoilCoefficients turns a card's angle, cohesion, unit weight and safety factor into a
 * cohesion term, a friction term and a reported angle. The cases cover 0, 30 and 90 degrees, a
 * sweep of half degrees, negative angles and non-finite angles.
 */
#include "design/soil_coefficients.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "stored_value.h"

namespace {

// Expected values for one angle. The reported angle comes back slightly off the input: 30 gives
// 29.999496.
struct AngleCase {
  float angle;
  const char* radians;
  const char* sine;
  const char* cosine;
  const char* tangent;
  const char* reported;
};

// The worked angles; 30 and 90 degrees with every working value.
const AngleCase kAngles[] = {
    {30.0f, "0.52358997", "0.49999237", "0.86602980", "0.57733852", "29.999496"},
    {90.0f, "1.5707700", "1.0", "0.000026301541", "38020.586", "89.998497"},
    {0.0f, "0.0", "0.0", "1.0", "0.0", "0.0"},
};

TEST(SoilCoefficients, WorkingValuesOfTheWorkedAngles) {
  for (const AngleCase& c : kAngles) {
    SCOPED_TRACE(c.angle);
    const FrictionAngleTerms terms = frictionAngleTerms(c.angle);
    EXPECT_TRUE(isStored(terms.radians, c.radians));
    EXPECT_TRUE(isStored(terms.sine, c.sine));
    EXPECT_TRUE(isStored(terms.cosine, c.cosine));
    EXPECT_TRUE(isStored(terms.tangent, c.tangent));
    // Cohesion 0, weight 120 and factor 2 are fixed, since only the reported angle is checked
    // here.
    const SoilCoefficients soil = deriveSoilCoefficients({c.angle, 0.0f, 120.0f, 2.0f});
    EXPECT_TRUE(isStored(soil.reportedFrictionAngle, c.reported));
  }
}

// At 65 of the 180 half-degrees below 90 the rounded quotient differs from a
// rounded tangent (at 1 degree: 0.0174547713 against 0.0174547732).
TEST(SoilCoefficients, TangentIsTheQuotientOfTheRoundedSineAndCosine) {
  for (float angle = 0.5f; angle < 90.0f; angle += 0.5f) {
    SCOPED_TRACE(angle);
    const FrictionAngleTerms terms = frictionAngleTerms(angle);
    // The sine and cosine are divided in double and the quotient is rounded once, which differs
    // from a separately rounded tangent.
    EXPECT_EQ(terms.tangent, static_cast<float>(static_cast<double>(terms.sine) / terms.cosine));
  }
  EXPECT_TRUE(isStored(frictionAngleTerms(1.0f).tangent, "0.0174547713"));
}

TEST(SoilCoefficients, ReportedAngleGoesThroughTheStoredFactors) {
  const struct {
    float angle;
    const char* reported;
  } cases[] = {{25.0f, "24.999582"}, {12.3456f, "12.345393"}, {-30.0f, "-29.999496"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    EXPECT_TRUE(isStored(deriveSoilCoefficients({c.angle, 1.0f, 1.0f, 1.0f}).reportedFrictionAngle,
                         c.reported));
  }
}

TEST(SoilCoefficients, CohesionAndFrictionTerms) {
  const struct {
    SoilParameters soil;
    const char* cohesionTerm;
    const char* frictionTerm;
  } cases[] = {
      {{30.0f, 0.0f, 120.0f, 2.0f}, "0.0", "319.99185"},
      {{90.0f, 1.0f, 120.0f, 2.0f}, "152082.34", "6.9387118e11"},  // 4 / c, not infinite
      {{0.0f, 250.0f, 120.0f, 1.5f}, "1000.0", "0.0"},            // c = 1, t = 0
      {{25.0f, 0.0f, 0.0f, 1.0f}, "0.0", "0.0"},
  };
  // At 0 degrees the cosine is 1, so cohesion 250 gives 4 · 250 / 1 = 1000. At 90 degrees the
  // cosine 0.000026301541 keeps both terms finite. A unit weight of 0 gives a friction term of 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.soil.frictionAngle);
    const SoilCoefficients soil = deriveSoilCoefficients(c.soil);
    EXPECT_TRUE(isStored(soil.cohesionTerm, c.cohesionTerm));
    EXPECT_TRUE(isStored(soil.frictionTerm, c.frictionTerm));
  }
}

TEST(SoilCoefficients, NegativeAngleGivesAFrictionTermOfOppositeSign) {
  const SoilCoefficients up = deriveSoilCoefficients({30.0f, 10.0f, 120.0f, 2.0f});
  const SoilCoefficients down = deriveSoilCoefficients({-30.0f, 10.0f, 120.0f, 2.0f});
  // Negating the angle negates the friction term but leaves the cohesion term, which goes with the
  // cosine, unchanged.
  EXPECT_EQ(down.frictionTerm, -up.frictionTerm);
  EXPECT_EQ(down.cohesionTerm, up.cohesionTerm);
}

TEST(SoilCoefficients, NonFiniteAngleGivesNaNTerms) {
  for (float angle : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    const SoilCoefficients soil = deriveSoilCoefficients({angle, 1.0f, 120.0f, 2.0f});
    // Infinity and NaN both give NaN trigonometric values, and both terms follow.
    EXPECT_TRUE(std::isnan(soil.cohesionTerm));
    EXPECT_TRUE(std::isnan(soil.frictionTerm));
  }
}

}  // namespace
