/*
 * Checks the depth solver bit for bit against worked signs. solveTraced runs solveWithTrace with a
 * fixed soil and safety factor, and each test reads both the SolveOutcome and the SolveTrace it
 * fills, which holds one DepthTrial per depth tried, with its cubic, Newton start and steps, and
 * resistance result. The paths the tests pin down are these: a failed trial raises the depth by
 * one; a base more than 0.1 from a set target moves the depth by a tenth; the solve is Missed
 * after 1000 increases or when a Newton run does not converge. After 1000 target adjustments, the
 * next depth that passes is accepted whatever its base. Expected floats are decimal texts, which
 * isStored matches with the stored single-precision value.
 */
#include "design/depth_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "design/solve_trace.h"
#include "stored_value.h"

namespace {

// The worked soil: 30 degrees, cohesion 0, 120 pcf, safety factor 2.
const SoilCoefficients kSoil{0.0f, 319.99185f, 29.999496f};
// Every solve here uses this factor. kSoil above holds the cohesion term, friction term and
// reported angle that soil_coefficients_test expects deriveSoilCoefficients to give for 30
// degrees, cohesion 0, 120 pcf and factor 2.
constexpr float kSafety = 2.0f;

// The worked sign: area 100, height 20, depth 5, intensity 30, K 3, no target.
SignInput workedSign() { return {100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 0.0f}; }

// Several tests pass one SolveTrace to more than one solve. The counts they expect, such as four
// trials after the second solve in FailedTestsRaiseTheDepthByOne rather than six, hold only if
// each solve starts the trace afresh.
SolveOutcome solveTraced(SignInput sign, SolveTrace& trace,
                         SoilCoefficients soil = kSoil) {
  return solveWithTrace(sign, soil, kSafety, trace);
}

TEST(DepthSolver, WorkedSignStepByStep) {
  SolveTrace trace;
  const SolveOutcome outcome = solveTraced(workedSign(), trace);

  // With no target and a passing first trial, one depth is tried and nothing is raised or moved.
  ASSERT_EQ(trace.trials.size(), 1u);
  const DepthTrial& t = trace.trials[0];
  EXPECT_TRUE(isStored(t.w, "25.0"));
  EXPECT_TRUE(isStored(t.cubic.c3, "-213.32768"));
  EXPECT_TRUE(isStored(t.cubic.c2, "-6933.1562"));
  EXPECT_TRUE(isStored(t.cubic.c1, "-34665.781"));
  EXPECT_TRUE(isStored(t.cubic.c0, "93331.141"));
  EXPECT_TRUE(isStored(t.tau, "-2.6132031e10"));
  // The start is about a third of the depth: 5 / 3 here, and 9.5 / 3 ≈ 3.1666644 in the next test.
  EXPECT_TRUE(isStored(t.start, "1.666665"));
  ASSERT_EQ(t.steps.size(), 2u);
  // Each step sets x to the previous x minus delta: 1.666665 + 0.25705314 = 1.9237181, then
  // 1.9237181 - 0.0083539076 = 1.9153641. The second |delta| is below 0.01, so the run stops after
  // two steps and that iterate becomes the flange.
  EXPECT_TRUE(isStored(t.steps[0].delta, "-0.25705314"));
  EXPECT_TRUE(isStored(t.steps[0].x, "1.9237181"));
  // The stored step P(x)/P'(x), not the difference of the iterates.
  EXPECT_TRUE(isStored(t.steps[1].delta, "0.0083539076"));
  EXPECT_TRUE(isStored(t.steps[1].x, "1.9153641"));
  EXPECT_TRUE(isStored(t.r, "238.5349"));

  ASSERT_EQ(outcome.status, SolveStatus::Solved);
  EXPECT_TRUE(isStored(outcome.result.depth, "5.0"));
  EXPECT_TRUE(isStored(outcome.result.flange, "1.9153641"));
  EXPECT_TRUE(isStored(outcome.result.base, "25.153551"));
  EXPECT_EQ(trace.retryCount, 0);
  EXPECT_EQ(trace.adjustCount, 0);
}

TEST(DepthSolver, TargetBaseMovesTheDepthByAccumulatedTenths) {
  SignInput sign = workedSign();
  // The free base is 25.153551, far above 4, so the depth is raised by tenths until the base comes
  // within 0.1 of the target.
  sign.targetBase = 4.0f;
  SolveTrace trace;
  const SolveOutcome outcome = solveTraced(sign, trace);

  // 45 tenths from 5 give about 9.5, where the base 4.0368247 lies 0.037 from 4.
  EXPECT_EQ(trace.adjustCount, 45);
  EXPECT_EQ(trace.retryCount, 0);
  const DepthTrial& last = trace.trials.back();
  EXPECT_TRUE(isStored(last.w, "29.500004"));
  EXPECT_TRUE(isStored(last.start, "3.1666644"));
  ASSERT_EQ(last.steps.size(), 3u);
  EXPECT_TRUE(isStored(last.steps[0].x, "3.7815757"));
  EXPECT_TRUE(isStored(last.steps[1].x, "3.7548959"));
  ASSERT_EQ(outcome.status, SolveStatus::Solved);
  EXPECT_TRUE(isStored(outcome.result.depth, "9.5000029"));  // not 9.5
  EXPECT_TRUE(isStored(outcome.result.flange, "3.7548442"));
  EXPECT_TRUE(isStored(outcome.result.base, "4.0368247"));
}

// One sign that ends Solved with no target adjustment, with its expected count of depth increases
// and its final depth, flange and base as decimal texts.
struct SolvedCase {
  const char* name;
  SignInput sign;
  int retries;
  const char* depth;
  const char* flange;
  const char* base;
};

TEST(DepthSolver, WorkedSignsThatAreSolved) {
  const SolvedCase cases[] = {
      {"resistance fails at 0.1", {100.0f, 5.0f, 0.1f, 30.0f, 0.2f, 0.0f}, 1, "1.1", "0.77455378",
       "2665.0381"},
      {"K = 1, a quadratic", {100.0f, 20.0f, 5.0f, 30.0f, 1.0f, 0.0f}, 0, "5.0", "2.5891774",
       "42.052097"},
      {"negative start", {100.0f, 20.0f, -2.5f, 30.0f, 3.0f, 0.0f}, 3, "0.5", "0.18396731",
       "22655.799"},
      {"height 0", {100.0f, 0.0f, 5.0f, 30.0f, 3.0f, 0.0f}, 0, "5.0", "2.500021", "2.9999757"},
      {"negative target", {100.0f, 20.0f, 5.0f, 30.0f, 3.0f, -4.0f}, 0, "5.0", "1.9153641",
       "25.153551"},
      {"target already met", {100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 25.2f}, 0, "5.0", "1.9153641",
       "25.153551"},
  };
  // A negative target behaves like no target. A target of 25.2 is 0.046 from the free base
  // 25.153551, within 0.1, so it is met at once. The negative start fails at -2.5, -1.5 and -0.5
  // and passes at 0.5 after three increases.
  for (const SolvedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SolveTrace trace;
    const SolveOutcome outcome = solveTraced(c.sign, trace);
    ASSERT_EQ(outcome.status, SolveStatus::Solved);
    EXPECT_EQ(trace.retryCount, c.retries);
    // No case here moves the depth by tenths, not even the two with targets.
    EXPECT_EQ(trace.adjustCount, 0);
    EXPECT_TRUE(isStored(outcome.result.depth, c.depth));
    EXPECT_TRUE(isStored(outcome.result.flange, c.flange));
    EXPECT_TRUE(isStored(outcome.result.base, c.base));
  }
}

TEST(DepthSolver, FailedTestsRaiseTheDepthByOne) {
  SolveTrace trace;
  // At depth 0.1 the root is 0.068856128 and the trial is not resisted, so the depth goes to 1.1,
  // whose trial passes.
  solveTraced({100.0f, 5.0f, 0.1f, 30.0f, 0.2f, 0.0f}, trace);
  ASSERT_EQ(trace.trials.size(), 2u);
  EXPECT_TRUE(isStored(trace.trials[0].tau, "-13.142829"));
  EXPECT_TRUE(isStored(trace.trials[0].steps.back().x, "0.068856128"));
  EXPECT_TRUE(isStored(trace.trials[0].r, "-0.0034731289"));
  EXPECT_FALSE(trace.trials[0].resisted);
  EXPECT_TRUE(isStored(trace.trials[1].r, "2.251375"));

  // The same trace is reused; this solve leaves four trials, for the three failing depths and the
  // passing 0.5.
  solveTraced({100.0f, 20.0f, -2.5f, 30.0f, 3.0f, 0.0f}, trace);
  ASSERT_EQ(trace.trials.size(), 4u);
  const char* const failedR[] = {"-35.650433", "-7.5073271", "-0.27114293"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(isStored(trace.trials[i].r, failedR[i])) << "at depth " << trace.trials[i].depth;
  }
}

TEST(DepthSolver, MissedAfterTheThousandthIncrease) {
  const struct {
    const char* name;
    SignInput sign;
    SoilCoefficients soil;
  } cases[] = {
      {"K = 0 never brackets", {100.0f, 20.0f, 5.0f, 30.0f, 0.0f, 0.0f}, kSoil},
      {"A = B = 0 gives tau = 0", {100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolveTrace trace;
    // No trial ever brackets, so every depth fails and is raised by one, and the 1000th increase
    // ends the solve as Missed.
    EXPECT_EQ(solveTraced(c.sign, trace, c.soil).status, SolveStatus::Missed);
    EXPECT_EQ(trace.retryCount, 1000);
    // Depths 5 to 1004 are tried; 1005 is reached but never tried.
    ASSERT_EQ(trace.trials.size(), 1000u);
    EXPECT_EQ(trace.trials.back().depth, 1004.0f);
    for (const DepthTrial& t : trace.trials) EXPECT_FALSE(t.bracketed);
  }
}

TEST(DepthSolver, ZeroAreaRunsOutOfAdjustmentsAndAcceptsTheNext) {
  SolveTrace trace;
  // With area 0 the base stays 0, below the target 4, so each adjustment lowers the depth by a
  // tenth: 1000 of them take it from 5 to about -95. After that, each failed trial raises the
  // depth by one, and the 95th increase brings it back to about 0. There the trial passes and is
  // accepted, whatever its base.
  const SolveOutcome outcome = solveTraced({0.0f, 20.0f, 5.0f, 30.0f, 3.0f, 4.0f}, trace);
  EXPECT_EQ(trace.adjustCount, 1000);
  EXPECT_EQ(trace.retryCount, 95);  // increases and adjustments count apart
  // The first trial, then one trial after each adjustment and one after each increase.
  EXPECT_EQ(trace.trials.size(), 1u + 1000u + 95u);
  ASSERT_EQ(outcome.status, SolveStatus::Solved);
  // Ninety-five unit steps after a thousand float tenths leave -7.4505806e-08 rather than 0.
  EXPECT_TRUE(isStored(outcome.result.depth, "-7.4505806e-08"));
  EXPECT_TRUE(isStored(outcome.result.flange, "-2.7318842e-08"));
  EXPECT_EQ(outcome.result.base, 0.0f);
}

TEST(DepthSolver, BaseExactlyOneTenthFromTheTargetIsAccepted) {
  // A base in [0.1625, 0.25) lets target = base - 0.1 be exact in single
  // precision, so that |target - base| - 0.1 is exactly 0.
  SignInput sign = workedSign();
  // Area 0.8 gives a free base that the next assert checks lies in [0.1625, 0.25) rather than
  // assuming it.
  sign.area = 0.8f;
  const SolveOutcome free = DepthSolver::solve(sign, kSoil, kSafety);
  ASSERT_EQ(free.status, SolveStatus::Solved);
  const float base = free.result.base;
  ASSERT_TRUE(base >= 0.1625f && base < 0.25f);
  sign.targetBase = base - 0.1f;
  // Computed in double, the gap must equal 0.1f itself, so the acceptance test is met at exactly
  // its bound.
  ASSERT_EQ(static_cast<double>(base) - sign.targetBase, static_cast<double>(0.1f));

  SolveTrace trace;
  // A base exactly 0.1 off the target is still accepted, so the depth stays 5.
  EXPECT_EQ(solveTraced(sign, trace).result.depth, 5.0f);
  EXPECT_EQ(trace.adjustCount, 0);

  // One step further away and the base is too large: the depth rises.
  sign.targetBase = std::nextafter(sign.targetBase, 0.0f);
  const SolveOutcome moved = solveTraced(sign, trace);
  EXPECT_GT(trace.adjustCount, 0);
  EXPECT_GT(moved.result.depth, 5.0f);
}

TEST(DepthSolver, NaNAndInfiniteBases) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SolveTrace trace;

  // A NaN target or a NaN base is accepted at the first evaluation.
  SignInput nanTarget = workedSign();
  nanTarget.targetBase = nan;
  SolveOutcome outcome = solveTraced(nanTarget, trace);
  EXPECT_EQ(outcome.status, SolveStatus::Solved);
  EXPECT_TRUE(isStored(outcome.result.base, "25.153551"));
  EXPECT_EQ(trace.adjustCount, 0);

  SignInput nanArea = workedSign();
  nanArea.area = nan;
  nanArea.targetBase = 4.0f;
  // A NaN area makes the base NaN, and the solve accepts it at depth 5 even though a target of 4
  // is set.
  outcome = solveTraced(nanArea, trace);
  EXPECT_EQ(outcome.status, SolveStatus::Solved);
  EXPECT_TRUE(std::isnan(outcome.result.base));
  EXPECT_EQ(outcome.result.depth, 5.0f);
  EXPECT_EQ(trace.adjustCount, 0);

  // A base beyond single precision is too large: the depth rises by tenths
  // until the adjustments run out.
  SignInput huge = workedSign();
  // An area and intensity of 3e38 push the base to infinity, which stays too large at every depth.
  huge.area = 3e38f;
  huge.intensity = 3e38f;
  huge.targetBase = 4.0f;
  outcome = solveTraced(huge, trace);
  EXPECT_EQ(outcome.status, SolveStatus::Solved);
  EXPECT_EQ(outcome.result.base, std::numeric_limits<float>::infinity());
  EXPECT_EQ(trace.adjustCount, 1000);
  // 1000 tenths above 5 reach about 105.
  EXPECT_GT(outcome.result.depth, 100.0f);
}

// Newton's iteration on its own: cycles and a vanishing derivative never meet
// the stop test, and the bound ends them.
TEST(DepthSolver, NewtonIterationEndsWithoutConverging) {
  // x^3 - 2x + 2 from 0 cycles 0, 1, 0, ... with steps of 1.
  const NewtonRun cycle = newtonWithTrace({1.0f, 0.0f, -2.0f, 2.0f}, 0.0f);
  EXPECT_FALSE(cycle.converged);
  EXPECT_EQ(cycle.steps.size(), static_cast<size_t>(kNewtonStepLimit));
  EXPECT_EQ(cycle.steps[0].x, 1.0f);
  EXPECT_EQ(cycle.steps[1].x, 0.0f);

  // x^3 - 3x + 1 has P'(1) = 0: an infinite step, then NaN for good.
  const NewtonRun flat = newtonWithTrace({1.0f, 0.0f, -3.0f, 1.0f}, 1.0f);
  EXPECT_FALSE(flat.converged);
  ASSERT_EQ(flat.steps.size(), 2u);
  EXPECT_TRUE(std::isinf(flat.steps[0].delta));
  EXPECT_TRUE(std::isnan(flat.steps[1].delta));

  // The step test holds at exactly 0.01.
  const NewtonRun linear = newtonWithTrace({0.0f, 0.0f, 1.0f, -0.01f}, 0.0f);
  EXPECT_TRUE(linear.converged);
  ASSERT_EQ(linear.steps.size(), 1u);
  EXPECT_EQ(linear.steps[0].delta, -0.01f);
}

TEST(DepthSolver, NonConvergingIterationMakesTheSignMissed) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    SignInput sign;
    SoilCoefficients soil;
  } cases[] = {
      {"depth exactly 0", {100.0f, 20.0f, 0.0f, 30.0f, 3.0f, 0.0f}, kSoil},
      {"depth 0 after three increases", {100.0f, 20.0f, -3.0f, 30.0f, 3.0f, 0.0f}, kSoil},
      {"NaN cohesion term", workedSign(), {nan, 319.99185f, 0.0f}},
      {"NaN friction term", workedSign(), {0.0f, nan, 0.0f}},
      // Iterates wander about a local minimum that does not cross zero.
      {"wandering iterates", {100.0f, 38.3329f, -57.5439f, 30.0f, 743.506f, 0.0f},
       {0.170735f, -503083.0f, 0.0f}},
  };
  // From -3 the depth fails at -3, -2 and -1 and reaches exactly 0, the state of the first case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolveTrace trace;
    // Each case ends Missed before the depth limit, on a trial that brackets but whose Newton run
    // does not converge.
    EXPECT_EQ(solveTraced(c.sign, trace, c.soil).status, SolveStatus::Missed);
    ASSERT_FALSE(trace.trials.empty());
    EXPECT_TRUE(trace.trials.back().bracketed);
    EXPECT_FALSE(trace.trials.back().converged);
    EXPECT_LE(trace.trials.back().steps.size(), static_cast<size_t>(kNewtonStepLimit));
    EXPECT_LT(trace.retryCount, 1000);
  }
}

// The plain and traced solves must do the same arithmetic: the three floats, compared with ==,
// must match after a path of 45 adjustments.
TEST(DepthSolver, SameInputsSameBits) {
  SignInput sign = workedSign();
  sign.targetBase = 4.0f;
  const SolveOutcome first = DepthSolver::solve(sign, kSoil, kSafety);
  SolveTrace trace;
  const SolveOutcome traced = solveWithTrace(sign, kSoil, kSafety, trace);
  EXPECT_EQ(first.result.depth, traced.result.depth);
  EXPECT_EQ(first.result.flange, traced.result.flange);
  EXPECT_EQ(first.result.base, traced.result.base);
}

}  // namespace

// The counts an outcome carries are those of the path the trace records, and
// a missed sign says which limit ended it.
TEST(DepthSolver, OutcomeCarriesItsCountsAndCause) {
  struct Case {
    const char* name;
    SignInput sign;
    SoilCoefficients soil;
    SolveStatus status;
    MissCause cause;
  };
  // K = 0 ends at the depth limit and a depth of 0 in a failed Newton run; the solved signs carry
  // MissCause::None.
  const Case cases[] = {
      {"worked sign", workedSign(), kSoil, SolveStatus::Solved, MissCause::None},
      {"target 4.00", {100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 4.0f}, kSoil, SolveStatus::Solved, MissCause::None},
      {"negative start", {100.0f, 20.0f, -2.5f, 30.0f, 3.0f, 0.0f}, kSoil, SolveStatus::Solved, MissCause::None},
      {"K zero", {100.0f, 20.0f, 5.0f, 30.0f, 0.0f, 0.0f}, kSoil, SolveStatus::Missed, MissCause::DepthLimit},
      {"depth zero", {100.0f, 20.0f, 0.0f, 30.0f, 3.0f, 0.0f}, kSoil, SolveStatus::Missed, MissCause::NewtonFailed},
  };
  // The outcome's own counts must equal what the trace recorded: the increases, the target moves,
  // and the Newton steps summed over all trials.
  for (const Case& c : cases) {
    SolveTrace trace;
    const SolveOutcome outcome = solveTraced(c.sign, trace, c.soil);
    EXPECT_EQ(outcome.status, c.status) << c.name;
    EXPECT_EQ(outcome.cause, c.cause) << c.name;
    EXPECT_EQ(outcome.depthIncreases, trace.retryCount) << c.name;
    EXPECT_EQ(outcome.targetMoves, trace.adjustCount) << c.name;
    size_t steps = 0;
    for (const DepthTrial& trial : trace.trials) steps += trial.steps.size();
    EXPECT_EQ(static_cast<size_t>(outcome.newtonSteps), steps) << c.name;
  }
  // Spot values: two Newton steps for the worked sign, 45 moves for target 4, 3 increases from
  // -2.5, and 1000 for K = 0.
  SolveTrace trace;
  EXPECT_EQ(solveTraced(workedSign(), trace).newtonSteps, 2);
  SignInput matched = workedSign();
  matched.targetBase = 4.0f;
  EXPECT_EQ(solveTraced(matched, trace).targetMoves, 45);
  EXPECT_EQ(solveTraced({100.0f, 20.0f, -2.5f, 30.0f, 3.0f, 0.0f}, trace).depthIncreases, 3);
  EXPECT_EQ(solveTraced({100.0f, 20.0f, 5.0f, 30.0f, 0.0f, 0.0f}, trace).depthIncreases, 1000);
}
