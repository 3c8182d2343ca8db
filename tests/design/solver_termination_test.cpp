// The solver ends on every input: at most 1000 increases, 1000 adjustments
// and kNewtonStepLimit Newton steps per depth tried, whatever the values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "design/depth_solver.h"
#include "design/soil_coefficients.h"
#include "design/solve_trace.h"

namespace {

// Values no card should hold: NaN, both infinities, both zeros, the smallest subnormal, tiny and
// huge magnitudes and the float extremes, mixed with a few plain numbers.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kGarbage[] = {
    std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, 0.0f, -0.0f,
    std::numeric_limits<float>::denorm_min(), 1e-38f, -1e-30f, 1.0f, -1.0f, 3.0f, 0.1f,
    1e7f, -1e7f, 1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
};

// Fails unless the path stays within the solver's limits.
void expectBounded(const SolveTrace& trace) {
  // Each increase or adjustment adds at most one trial, so the trials number at most the first one
  // plus 1000 of each.
  EXPECT_LE(trace.retryCount, 1000);
  EXPECT_LE(trace.adjustCount, 1000);
  EXPECT_LE(trace.trials.size(), 1u + 1000u + 1000u);
  for (const DepthTrial& t : trace.trials) {
    // ASSERT returns from this helper only, ending the loop at the first trial over the step
    // limit.
    ASSERT_LE(t.steps.size(), static_cast<size_t>(kNewtonStepLimit));
  }
}

struct Inputs {
  SignInput sign;
  SoilCoefficients soil;
  float safety;
};

// Indexes 0 to 8 follow the order of this array, and kFields must equal its length.
float& field(Inputs& in, int i) {
  float* const fields[] = {&in.sign.area,  &in.sign.height,      &in.sign.depth,
                           &in.sign.intensity, &in.sign.k,       &in.sign.targetBase,
                           &in.soil.cohesionTerm, &in.soil.frictionTerm, &in.safety};
  return *fields[i];
}
constexpr int kFields = 9;

TEST(SolverTermination, EachFieldSetToGarbage) {
  // A target of 4 keeps the adjustment path live while each field in turn takes each garbage
  // value.
  const Inputs worked{{100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 4.0f}, {0.0f, 319.99185f, 0.0f}, 2.0f};
  for (int i = 0; i < kFields; ++i) {
    for (float value : kGarbage) {
      SCOPED_TRACE(testing::Message() << "field " << i << " = " << value);
      Inputs in = worked;
      field(in, i) = value;
      SolveTrace trace;
      solveWithTrace(in.sign, in.soil, in.safety, trace);
      expectBounded(trace);
    }
  }
}

TEST(SolverTermination, RandomGarbage) {
  // A fixed seed makes every run draw the same 3000 inputs.
  std::mt19937 random(20240611u);
  std::uniform_int_distribution<int> pick(0, 2);
  std::uniform_int_distribution<size_t> which(0, std::size(kGarbage) - 1);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int n = 0; n < 3000; ++n) {
    Inputs in{};
    for (int i = 0; i < kFields; ++i) {
      // A garbage value, any bit pattern, or a plain number of either sign.
      const int kind = pick(random);
      float value;
      if (kind == 0) {
        value = kGarbage[which(random)];
      } else if (kind == 1) {
        const std::uint32_t b = bits(random);
        static_assert(sizeof value == sizeof b);
        // Any 32-bit pattern, including NaNs with payloads and subnormals.
        __builtin_memcpy(&value, &b, sizeof value);
      } else {
        // Multiples of 1/16, from -62.5 to 62.4375.
        value = std::ldexp(static_cast<float>(bits(random) % 2000) - 1000.0f, -4);
      }
      field(in, i) = value;
    }
    SCOPED_TRACE(n);
    SolveTrace trace;
    const SolveOutcome traced = solveWithTrace(in.sign, in.soil, in.safety, trace);
    expectBounded(trace);
    // The untraced solve must reach the same status on the same inputs.
    const SolveOutcome plain = DepthSolver::solve(in.sign, in.soil, in.safety);
    EXPECT_EQ(plain.status, traced.status);
  }
}

TEST(SolverTermination, GarbageSoilCards) {
  for (float angle : kGarbage) {
    for (float weight : {0.0f, 120.0f, -1e30f, kInf}) {
      // Coefficients derived from garbage angles and weights, so non-finite terms arrive as the
      // soil derivation produces them.
      const SoilCoefficients soil = deriveSoilCoefficients({angle, 100.0f, weight, 2.0f});
      SolveTrace trace;
      solveWithTrace({100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 4.0f}, soil, 2.0f, trace);
      expectBounded(trace);
    }
  }
}

}  // namespace
