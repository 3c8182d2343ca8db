// The embedment depth, root and base width of one sign.
#pragma once

#include "design/sign.h"
#include "design/soil.h"
#include "design/solver_constants.h"

class DepthSolver {
 public:
  // Returns Solved with the final depth, root and base, or Missed. Pure.
  static SolveOutcome solve(SignInput sign, SoilCoefficients soil, float safetyFactor);
};
