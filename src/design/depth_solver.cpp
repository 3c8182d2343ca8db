// The embedment depth of one sign.
//
// For each depth D tried, a cubic in the flange x is built whose coefficients
// depend on D. The depth is usable when the cubic changes sign between 0 and
// D, Newton's iteration from D/3 finds a root, and the resistance at that
// root is positive; otherwise D rises by 1 (at most 1000 times). With a
// target base, D then moves by 0.1 until the base is within 0.1 of it (at
// most 1000 moves). Every stored value is single precision and every formula
// is evaluated in double in the order written, so results are reproducible
// bit for bit; `Single` carries that rule.
//
// Newton's iteration has a bound of its own, kNewtonStepLimit steps. Once a
// step is NaN every later one is too (a depth of exactly 0, NaN soil terms, a
// vanishing derivative), and iterates can cycle or stall on a root too large
// for a step of 0.01 to be representable; none of these ever meet the stop
// test. The bound is 100. A converging iteration needs far fewer: the start
// D/3 lies within the bracket's scale, each step far from a root shrinks the
// error by at least a third (a triple root is the slowest case), and single
// precision holds a step of 0.01 only for roots below about 2^17, so even
// then about 45 steps suffice; plausible signs take at most 10. The cost
// stays bounded too: 2000 depths x 100 steps at about 12 ns is 2.5 ms.
// Reaching the bound, or a NaN step, makes the sign Missed, the report's
// only failure.
#include "design/depth_solver.h"

#include <optional>
#include <utility>

#include "design/depth_evaluation.h"
#include "design/single_math.h"
#include "design/solve_trace.h"

double factoredLoad(SignInput sign, float safetyFactor) {
  return (Single{sign.area} * Single{sign.intensity}) * Single{safetyFactor};
}

float targetMargin(float target, float base) {
  return Single{magnitude(Single{target} - Single{base}) - kTargetTolerance}.value();
}

bool baseMatchesTarget(float target, float base) { return targetMargin(target, base) <= 0; }

namespace {

constexpr int kCountLimit = kSolverCountLimit;

// The stored coefficients at one depth, and the polynomials built on them.
struct Cubic {
  Single w, c3, c2, c1, c0;

  double at(double x) const { return ((c3 * x + c2) * x + c1) * x + c0; }
  double slopeAt(double x) const { return ((3.0 * c3) * x + (c2 + c2)) * x + c1; }
};

// The soil terms and the sign values that stay fixed through one call.
struct Terms {
  Single a, b, h, k;
};

Cubic cubicAt(const Terms& t, Single d) {
  using namespace single;
  Cubic p;
  p.w = t.h + d;
  p.c3 = (-kThird * t.b) * (t.k - 1.0);
  p.c2 = (kSixth - t.k * 0.5) * t.a + (((d - p.w) * (t.k - 1.0)) * 0.5 - d * kThird) * t.b;
  p.c1 = d * ((t.k * (1.0 - p.w / d) - kThird) * t.a + (kTwoThirds * d - p.w) * t.b);
  p.c0 = ((d * d) * kSixth) * ((3.0 * p.w - d) * t.b + t.a);
  return p;
}

double resistanceAt(const Terms& t, Single d, Single x) {
  return ((t.a * x) * t.k) - (0.5 * t.b) * ((x - d) * (x - d) - (t.k * x) * x);
}

// Does nothing: the path of an ordinary solve is not recorded.
struct NoTrace {
  void trial(Single, const Cubic&, Single) {}
  void newtonStart(Single) {}
  void newtonStep(Single, Single) {}
  void converged() {}
  void resistance(Single) {}
  void base(Single) {}
  void counts(int, int) {}
};

class Recorder {
 public:
  // Clears the trace, keeping its room: the walk records every sign in one.
  explicit Recorder(SolveTrace& trace) : trace_(trace) {
    trace_.trials.clear();
    trace_.retryCount = trace_.adjustCount = 0;
  }

  void trial(Single d, const Cubic& p, Single tau) {
    DepthTrial t;
    t.depth = d.value();
    t.w = p.w.value();
    t.cubic = {p.c3.value(), p.c2.value(), p.c1.value(), p.c0.value()};
    t.tau = tau.value();
    trace_.trials.push_back(t);
  }
  void newtonStart(Single x) {
    last().bracketed = true;
    last().start = x.value();
  }
  void newtonStep(Single delta, Single x) { last().steps.push_back({delta.value(), x.value()}); }
  void converged() { last().converged = true; }
  void resistance(Single r) {
    last().r = r.value();
    last().resisted = !(r <= 0);
  }
  void base(Single b) { last().base = b.value(); }
  void counts(int retryCount, int adjustCount) {
    trace_.retryCount = retryCount;
    trace_.adjustCount = adjustCount;
  }

 private:
  DepthTrial& last() { return trace_.trials.back(); }
  SolveTrace& trace_;
};

// Keeps what the steps at one depth stored, without the Newton iterates.
class OneDepth {
 public:
  explicit OneDepth(DepthEvaluation& out) : out_(out) {}
  void trial(Single d, const Cubic& p, Single tau) {
    out_.depth = d.value();
    out_.w = p.w.value();
    out_.cubic = {p.c3.value(), p.c2.value(), p.c1.value(), p.c0.value()};
    out_.tau = tau.value();
  }
  void newtonStart(Single) {}
  void newtonStep(Single, Single x) { out_.root = x.value(); }
  void converged() {}
  void resistance(Single r) { out_.resistance = r.value(); }
  void base(Single b) { out_.base = b.value(); }

 private:
  DepthEvaluation& out_;
};

// Returns the root that Newton's iteration from start reaches, or nothing
// when it gives up (a NaN step, or kNewtonStepLimit steps without one of 0.01
// or less).
template <class Trace>
std::optional<Single> newtonRoot(const Cubic& p, Single start, Trace& trace, int& stepsTaken) {
  Single x = start;
  for (int step = 0; step < kNewtonStepLimit; ++step) {
    ++stepsTaken;
    const Single delta = p.at(x) / p.slopeAt(x);
    x = x - delta;
    trace.newtonStep(delta, x);
    const Single e = magnitude(delta) - kNewtonTolerance;
    if (e <= 0) {
      trace.converged();
      return x;
    }
    if (e != e) break;  // a NaN step stays NaN for good
  }
  return std::nullopt;
}

Terms termsOf(SignInput sign, SoilCoefficients soil) {
  return Terms{soil.cohesionTerm, soil.frictionTerm, sign.height, sign.k};
}

// What the checks at one depth came to: the root and base when they passed.
struct DepthStep {
  DepthCheck check = DepthCheck::NoBracket;
  Single x;
  Single base;
};

// The checks at one depth, in order: bracket, Newton, resistance, base.
template <class Trace>
DepthStep stepAt(const Terms& t, double load, Single d, Trace& trace, int& newtonSteps) {
  const Cubic p = cubicAt(t, d);
  const Single tau = p.at(d) * p.c0;
  trace.trial(d, p, tau);
  // A product of exactly 0 is no sign change; a NaN goes on to Newton.
  if (tau >= 0) return {DepthCheck::NoBracket, 0, 0};
  const Single start = d * kNewtonStartFraction;
  trace.newtonStart(start);
  const std::optional<Single> root = newtonRoot(p, start, trace, newtonSteps);
  if (!root) return {DepthCheck::NewtonFailed, 0, 0};
  const Single x = *root;
  const Single r = resistanceAt(t, d, x);
  trace.resistance(r);
  // r of exactly 0 fails; a NaN goes on to a NaN base.
  if (r <= 0) return {DepthCheck::NoResistance, x, 0};
  // Fresh in double: the rounded r is only for the test.
  const Single base = load / resistanceAt(t, d, x);
  trace.base(base);
  return {DepthCheck::Based, x, base};
}

template <class Trace>
SolveOutcome solveTraced(SignInput sign, SoilCoefficients soil, float safetyFactor,
                         Trace& trace) {
  const Terms t = termsOf(sign, soil);
  const Single target = sign.targetBase;
  const double load = factoredLoad(sign, safetyFactor);
  Single d = sign.depth;
  int retryCount = 0;
  int adjustCount = 0;
  int newtonSteps = 0;
  const auto outcome = [&](SolveStatus status, SignResult result, MissCause cause) {
    trace.counts(retryCount, adjustCount);
    return SolveOutcome{status, result, cause, retryCount, adjustCount, newtonSteps};
  };

  for (;;) {
    const DepthStep step = stepAt(t, load, d, trace, newtonSteps);
    if (step.check == DepthCheck::NewtonFailed) return outcome(SolveStatus::Missed, {}, MissCause::NewtonFailed);
    if (step.check == DepthCheck::Based) {
      const Single base = step.base;
      bool accept = target <= 0 || baseMatchesTarget(target.value(), base.value()) || adjustCount >= kCountLimit;
      if (!accept) {
        const Single g = target - base;
        if (g > 0) {
          d = d - kTargetMove;  // base too small
        } else if (g < 0) {
          d = d + kTargetMove;  // base too large
        } else {
          accept = true;  // g zero or NaN
        }
      }
      if (accept) return outcome(SolveStatus::Solved, {d.value(), step.x.value(), base.value()}, MissCause::None);
      ++adjustCount;
      continue;
    }
    d = d + kDepthIncrease;
    ++retryCount;
    if (retryCount >= kCountLimit) return outcome(SolveStatus::Missed, {}, MissCause::DepthLimit);
  }
}

}  // namespace

SolveOutcome DepthSolver::solve(SignInput sign, SoilCoefficients soil, float safetyFactor) {
  NoTrace none;
  return solveTraced(sign, soil, safetyFactor, none);
}

SolveOutcome solveWithTrace(SignInput sign, SoilCoefficients soil, float safetyFactor,
                            SolveTrace& trace) {
  Recorder recorder(trace);
  return solveTraced(sign, soil, safetyFactor, recorder);
}

NewtonRun newtonWithTrace(CubicCoefficients cubic, float start) {
  const Cubic p{0, cubic.c3, cubic.c2, cubic.c1, cubic.c0};
  SolveTrace trace;
  Recorder recorder(trace);
  trace.trials.emplace_back();
  int steps = 0;
  const std::optional<Single> root = newtonRoot(p, start, recorder, steps);
  return {std::move(trace.trials.back().steps), root.has_value()};
}

DepthEvaluation baseAtDepth(SignInput sign, SoilCoefficients soil, float safetyFactor, float depth) {
  DepthEvaluation evaluation;
  OneDepth recorder(evaluation);
  const DepthStep step = stepAt(termsOf(sign, soil), factoredLoad(sign, safetyFactor), Single{depth}, recorder,
                                evaluation.newtonSteps);
  evaluation.check = step.check;
  if (step.check == DepthCheck::NewtonFailed) evaluation.root = 0;
  return evaluation;
}
