// What the depth solver makes of one depth, evaluated alone: the steps it
// takes there (coefficients, bracket, Newton, resistance, base) by the same
// code, without moving on. For a sheet that shows the working at the
// accepted depth, or the base at depths around it.
#pragma once

#include "design/sign.h"
#include "design/soil.h"
#include "design/solve_trace.h"

// How far the steps at one depth got.
enum class DepthCheck {
  NoBracket,     // P(0) x P(D) is not negative: the solver adds 1 ft
  NewtonFailed,  // Newton's iteration gave up: the solver misses the sign
  NoResistance,  // R(x) is not positive at the root: the solver adds 1 ft
  Based,         // a base width was computed
};

struct DepthEvaluation {
  DepthCheck check = DepthCheck::NoBracket;
  float depth = 0;
  float w = 0;                  // H + D, as stored
  CubicCoefficients cubic;      // at this depth, as stored
  float tau = 0;                // P(D) x c0, as stored
  int newtonSteps = 0;
  float root = 0;               // x, when Newton converged
  float resistance = 0;         // R(x), as stored for the test
  float base = 0;               // when Based
};

// The factored load AREA x p x S.F. (lb) as the solver computes it, in
// double and never stored.
double factoredLoad(SignInput sign, float safetyFactor);

// How far `base` is from `target` beyond the tolerance, |target - base| -
// kTargetTolerance, stored (ft): 0 or less where the base meets the target.
float targetMargin(float target, float base);

// Whether `base` is within the tolerance of `target` (targetMargin <= 0), by
// the test the solver accepts a target move with.
bool baseMatchesTarget(float target, float base);

// Evaluates the solver's steps at `depth` for `sign`. Pure.
DepthEvaluation baseAtDepth(SignInput sign, SoilCoefficients soil, float safetyFactor, float depth);
