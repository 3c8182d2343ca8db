// The soil of one problem: its card values and the coefficients derived once
// from them. Single precision, as stored.
#pragma once

struct SoilParameters {
  float frictionAngle = 0;  // degrees
  float cohesion = 0;       // pounds per square foot
  float unitWeight = 0;     // pounds per cubic foot
  float safetyFactor = 0;
};

struct SoilCoefficients {
  float cohesionTerm = 0;           // A
  float frictionTerm = 0;           // B
  float reportedFrictionAngle = 0;  // degrees, after radians and back
};
