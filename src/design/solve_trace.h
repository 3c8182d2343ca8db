// A record of the path one call of the depth solver takes: every depth tried,
// its coefficients, bracket product, Newton iterates, resistance and base, and
// both counters. For tests and diagnosis; the solver itself keeps none of it.
#pragma once

#include <vector>

#include "design/sign.h"
#include "design/soil.h"
#include "design/solver_constants.h"

struct CubicCoefficients {
  float c3 = 0;
  float c2 = 0;
  float c1 = 0;
  float c0 = 0;
};

struct NewtonStep {
  float delta = 0;  // stored P(x) / P'(x)
  float x = 0;      // the iterate after the step
};

// One evaluation at one depth. Fields after the test that ended it keep 0.
struct DepthTrial {
  float depth = 0;
  float w = 0;
  CubicCoefficients cubic;
  float tau = 0;                 // bracket product P(D) * c0
  bool bracketed = false;        // tau negative or NaN
  float start = 0;               // Newton's first iterate
  std::vector<NewtonStep> steps;
  bool converged = false;        // a step of 0.01 or less was taken
  float r = 0;                   // stored resistance at the root
  bool resisted = false;         // r positive or NaN
  float base = 0;                // the load over R(x) evaluated afresh in double
};

struct SolveTrace {
  std::vector<DepthTrial> trials;
  int retryCount = 0;
  int adjustCount = 0;
};

// Same as DepthSolver::solve, and records the path in trace (cleared first).
SolveOutcome solveWithTrace(SignInput sign, SoilCoefficients soil, float safetyFactor,
                            SolveTrace& trace);

// The steps of one Newton iteration and whether it met the stop test.
struct NewtonRun {
  std::vector<NewtonStep> steps;
  bool converged = false;
};

// Returns the steps of Newton's iteration on cubic from start, with the
// solver's stop test and bound. For tests of the iteration alone.
NewtonRun newtonWithTrace(CubicCoefficients cubic, float start);
