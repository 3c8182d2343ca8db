#include "design/soil_coefficients.h"

#include <cmath>

#include "design/single_math.h"

FrictionAngleTerms frictionAngleTerms(float frictionAngle) {
  const Single radians = frictionAngle * single::kDegreesToRadians;
  // Sine and cosine of the stored angle, each rounded once; the tangent is
  // their stored quotient, never a tangent function.
  const Single sine = std::sin(double{radians});
  const Single cosine = std::cos(double{radians});
  const Single tangent = sine / cosine;
  return {radians.value(), sine.value(), cosine.value(), tangent.value()};
}

SoilCoefficients deriveSoilCoefficients(SoilParameters soil) {
  const FrictionAngleTerms angle = frictionAngleTerms(soil.frictionAngle);
  const Single cosine = angle.cosine;
  const Single cohesionTerm = (4.0 * soil.cohesion) / cosine;
  const Single frictionTerm = ((4.0 * soil.unitWeight) * Single{angle.tangent}) / cosine;
  const Single reportedAngle = Single{angle.radians} * single::kRadiansToDegrees;
  return {cohesionTerm.value(), frictionTerm.value(), reportedAngle.value()};
}
