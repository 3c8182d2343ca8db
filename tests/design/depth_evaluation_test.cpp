// The evaluation at one depth is the solver's own step: at every depth a
// solve tries, it gives the trace's coefficients, root, resistance and base
// bit for bit, and at the accepted depth the outcome's root and base.
#include "design/depth_evaluation.h"

#include <gtest/gtest.h>

#include <cstring>

#include "design/depth_solver.h"
#include "design/soil_coefficients.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

struct Case {
  const char* name;
  SignInput sign;
  SoilParameters soil;
};

// Signs that are solved at once, after depth increases, after target moves
// up and down, missed by the depth limit, and with a negative start.
const Case kCases[] = {
    {"worked", {100, 20, 5, 30, 3, 0}, {30, 0, 120, 2}},
    {"target wider", {100, 20, 5, 30, 3, 4}, {30, 0, 120, 2}},
    {"target narrower", {100, 20, 5, 30, 3, 0.5f}, {30, 0, 120, 2}},
    {"shallow start", {48, 22, 0.5f, 30, 3, 0}, {32, 200, 115, 1.5f}},
    {"cohesion only", {60, 15, 3, 25, 2, 2.5f}, {0, 800, 110, 2}},
    {"k one", {60, 15, 3, 25, 1, 0}, {30, 0, 120, 2}},
    {"negative start", {60, 15, -4, 25, 3, 0}, {30, 0, 120, 2}},
};

TEST(DepthEvaluation, IsTheSolversStepAtEveryDepthItTries) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const SoilCoefficients soil = deriveSoilCoefficients(c.soil);
    SolveTrace trace;
    const SolveOutcome outcome = solveWithTrace(c.sign, soil, c.soil.safetyFactor, trace);
    ASSERT_FALSE(trace.trials.empty());
    for (const DepthTrial& trial : trace.trials) {
      const DepthEvaluation e = baseAtDepth(c.sign, soil, c.soil.safetyFactor, trial.depth);
      EXPECT_TRUE(sameBits(e.w, trial.w));
      EXPECT_TRUE(sameBits(e.cubic.c3, trial.cubic.c3) && sameBits(e.cubic.c2, trial.cubic.c2) &&
                  sameBits(e.cubic.c1, trial.cubic.c1) && sameBits(e.cubic.c0, trial.cubic.c0));
      EXPECT_TRUE(sameBits(e.tau, trial.tau));
      EXPECT_EQ(e.check != DepthCheck::NoBracket, trial.bracketed);
      EXPECT_EQ(e.newtonSteps, static_cast<int>(trial.steps.size()));
      if (trial.converged) {
        EXPECT_TRUE(sameBits(e.root, trial.steps.back().x));
        EXPECT_TRUE(sameBits(e.resistance, trial.r));
        EXPECT_EQ(e.check == DepthCheck::Based, trial.resisted);
      }
      if (e.check == DepthCheck::Based) {
        EXPECT_TRUE(sameBits(e.base, trial.base));
      }
    }
    if (outcome.status == SolveStatus::Solved) {
      const DepthEvaluation accepted = baseAtDepth(c.sign, soil, c.soil.safetyFactor, outcome.result.depth);
      EXPECT_EQ(accepted.check, DepthCheck::Based);
      EXPECT_TRUE(sameBits(accepted.root, outcome.result.flange));
      EXPECT_TRUE(sameBits(accepted.base, outcome.result.base));
    }
  }
}

TEST(DepthEvaluation, FactoredLoadIsAreaTimesIntensityTimesSafetyFactor) {
  EXPECT_EQ(factoredLoad({100, 20, 5, 30, 3, 0}, 2.0f), 6000.0);
  // Computed in double from the stored values, never rounded to single.
  EXPECT_EQ(factoredLoad({0.1f, 0, 0, 3.0f, 0, 0}, 1.5f), (double{0.1f} * 3.0) * 1.5);
}

}  // namespace
