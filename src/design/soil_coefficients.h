// The coefficients of a problem's soil, derived once from its soil card.
#pragma once

#include "design/soil.h"

// Returns the cohesion term, friction term and reported friction angle of
// soil. Pure; cannot fail.
SoilCoefficients deriveSoilCoefficients(SoilParameters soil);

// The friction angle's working values: the angle in radians and its sine,
// cosine and tangent, each as stored.
struct FrictionAngleTerms {
  float radians = 0;
  float sine = 0;
  float cosine = 0;
  float tangent = 0;  // sine / cosine of the two stored values
};

// Returns the stored working values of frictionAngle (degrees). Pure.
FrictionAngleTerms frictionAngleTerms(float frictionAngle);
