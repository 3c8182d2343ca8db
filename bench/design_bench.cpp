// Cost of the soil derivation and of the depth solver on typical signs, on
// signs that need many depth changes, and on an iteration that hits the
// Newton bound.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "design/depth_solver.h"
#include "design/soil_coefficients.h"
#include "design/solve_trace.h"

namespace {

const SoilParameters kWorkedSoil{30.0f, 0.0f, 120.0f, 2.0f};

struct Problem {
  SignInput sign;
  SoilCoefficients soil;
  float safety;
};

// Signs as a deck would hold them: depths of a few feet to a few tens,
// heights up to 60 feet, K up to 8, no target base.
std::vector<Problem> typicalSigns() {
  std::mt19937 random(7);
  auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
  std::vector<Problem> problems;
  for (int i = 0; i < 4096; ++i) {
    const SoilParameters soil{uniform(20, 40), i % 2 ? 0.0f : uniform(0, 2000), uniform(90, 130),
                              uniform(1.5f, 3)};
    const SignInput sign{uniform(20, 400), uniform(5, 60), uniform(3, 20), uniform(20, 60),
                         uniform(1.5f, 8), 0.0f};
    problems.push_back({sign, deriveSoilCoefficients(soil), soil.safetyFactor});
  }
  return problems;
}

void BM_DeriveSoilCoefficients(benchmark::State& state) {
  SoilParameters soil = kWorkedSoil;
  for (auto _ : state) {
    benchmark::DoNotOptimize(soil);
    benchmark::DoNotOptimize(deriveSoilCoefficients(soil));
  }
}
BENCHMARK(BM_DeriveSoilCoefficients);

void BM_SolveTypicalSigns(benchmark::State& state) {
  const std::vector<Problem> problems = typicalSigns();
  size_t i = 0;
  for (auto _ : state) {
    const Problem& p = problems[i++ % problems.size()];
    benchmark::DoNotOptimize(DepthSolver::solve(p.sign, p.soil, p.safety));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolveTypicalSigns);

// One sign and how many depths it tries.
void solveOne(benchmark::State& state, SignInput sign, SoilCoefficients soil) {
  SolveTrace trace;
  solveWithTrace(sign, soil, kWorkedSoil.safetyFactor, trace);
  int steps = 0;
  for (const DepthTrial& t : trace.trials) steps += static_cast<int>(t.steps.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(sign);
    benchmark::DoNotOptimize(DepthSolver::solve(sign, soil, kWorkedSoil.safetyFactor));
  }
  state.counters["depths"] = static_cast<double>(trace.trials.size());
  state.counters["newton_steps"] = steps;
  if (steps > 0) {
    state.counters["ns_per_newton_step"] = benchmark::Counter(
        steps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  }
}

const SoilCoefficients kSoil = deriveSoilCoefficients(kWorkedSoil);

void BM_SolveWorkedSign(benchmark::State& state) {
  solveOne(state, {100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 0.0f}, kSoil);
}
BENCHMARK(BM_SolveWorkedSign);

void BM_SolveTarget45Adjustments(benchmark::State& state) {
  solveOne(state, {100.0f, 20.0f, 5.0f, 30.0f, 3.0f, 4.0f}, kSoil);
}
BENCHMARK(BM_SolveTarget45Adjustments);

// 1000 adjustments and 95 increases: the most depths a solved sign tries.
void BM_SolveZeroAreaAllAdjustments(benchmark::State& state) {
  solveOne(state, {0.0f, 20.0f, 5.0f, 30.0f, 3.0f, 4.0f}, kSoil);
}
BENCHMARK(BM_SolveZeroAreaAllAdjustments);

// 1000 increases, never bracketed.
void BM_SolveMissedKZero(benchmark::State& state) {
  solveOne(state, {100.0f, 20.0f, 5.0f, 30.0f, 0.0f, 0.0f}, kSoil);
}
BENCHMARK(BM_SolveMissedKZero);

// Iterates that wander without converging until the Newton bound.
void BM_SolveNewtonBound(benchmark::State& state) {
  solveOne(state, {100.0f, 38.3329f, -57.5439f, 30.0f, 743.506f, 0.0f},
           {0.170735f, -503083.0f, 0.0f});
}
BENCHMARK(BM_SolveNewtonBound);

}  // namespace
