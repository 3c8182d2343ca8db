/*
 * Works out Broms' embedment depth for a solved sign as a figure to compare, and gives the reason
 * when a row has none. bromsDepth fills in the inputs, sorts the soil into a case with soilCaseOf,
 * and turns away values the method cannot take. It then runs cohesionless, where a cubic is solved
 * by bromsCubicNewton, or cohesive, which is closed form. Every intermediate is stored as float,
 * so a printed working recomputes the same depth. bromsReason maps each case to its words.
 */
#include "design/broms_depth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "design/depth_evaluation.h"
#include "design/single_math.h"
#include "design/soil_coefficients.h"

double bromsCubicRoot(double factor, double load, double height) {
  return bromsCubicNewton(factor, load, height).root;
}

BromsRoot bromsCubicNewton(double factor, double load, double height) {
  // Each test is negated, so a NaN input, which fails every comparison, also gives the NaN result.
  if (!(factor > 0) || !(load > 0) || !(height >= 0) || !std::isfinite(factor) || !std::isfinite(load) ||
      !std::isfinite(height))
    return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(), 0};
  // Above the root: where L >= e the load's arm is at most 2L, so
  // factor L^2 <= 2 load; where L < e, factor L^3 < 2 load e.
  double x = std::max(std::sqrt(2.0 * load / factor), std::cbrt(2.0 * load * height / factor));
  // f(L) = factor L^3 - load L - load e is convex for L > 0 and rising from
  // the root on (f' = 3 factor L^2 - load >= 2 load there), so Newton from
  // above falls monotonically; the first step that does not fall is rounding.
  BromsRoot out{x, x, 0};
  // The cap only stops an iteration that keeps falling; the stop test below normally ends it.
  for (int step = 0; step < 200; ++step) {
    const double value = factor * x * x * x - load * x - load * height;
    const double slope = 3.0 * factor * x * x - load;
    const double change = value / slope;
    const double next = x - change;
    // A NaN next also fails this test and stops, leaving out at the last step that fell.
    if (!(next < x)) break;
    // For example, factor 1, load 3 and height 0 start at sqrt(6), about 2.449: the value is 7.35
    // and the slope 15, so the step is 0.49 and the next iterate is about 1.959, falling toward
    // sqrt(3).
    out = {next, x, change};
    x = next;
  }
  return out;
}

namespace {

// For example, phi 30 with c 0 is Cohesionless, phi 0 with c 500 is Cohesive, and phi 30 with c
// 200 is MixedSoil; a negative, NaN or 90-or-more angle is OutsideMethod.
BromsCase soilCaseOf(const SoilParameters& soil) {
  const float phi = soil.frictionAngle;
  const float c = soil.cohesion;
  if (phi > 0 && phi < 90 && c == 0) return BromsCase::Cohesionless;
  if (phi == 0 && c > 0 && std::isfinite(c)) return BromsCase::Cohesive;
  if (phi > 0 && phi < 90 && c > 0 && std::isfinite(c)) return BromsCase::MixedSoil;
  if (phi == 0 && c == 0) return BromsCase::NoStrength;
  return BromsCase::OutsideMethod;
}

void cohesionless(BromsDepth& out, const SoilParameters& soil) {
  const Single sine = frictionAngleTerms(soil.frictionAngle).sine;
  // A sine of 0.5 gives Kp = 1.5 / 0.5 = 3.
  const Single kp = (1.0 + sine) / (1.0 - sine);
  const Single factor = ((0.5 * Single{soil.unitWeight}) * Single{out.base}) * kp;
  out.sine = sine.value();
  out.kp = kp.value();
  out.cubicFactor = factor.value();
  const BromsRoot root = bromsCubicNewton(factor, Single{out.load}, Single{out.height});
  out.lastIterate = root.lastIterate;
  out.lastStep = root.lastStep;
  // The double root is rounded to float, which is the depth the printed working reproduces.
  out.depth = Single{root.root}.value();
}

void cohesive(BromsDepth& out, const SoilParameters& soil) {
  const Single su = soil.cohesion, b = out.base, h = out.load, e = out.height;
  // For example, H 9000, su 500, b 2 and e 4 give f 1, M 67500 and g sqrt(30), about 5.477, so the
  // depth is 3 + 1 + 5.477, about 9.48.
  const Single f = h / ((9.0 * su) * b);
  const Single moment = h * (((e + 1.5 * b) + 0.5 * f));
  const Single g = std::sqrt(moment / ((2.25 * b) * su));
  out.f = f.value();
  out.moment = moment.value();
  out.g = g.value();
  out.depth = Single{(1.5 * b + f) + g}.value();
}

}  // namespace

BromsDepth bromsDepth(const SignInput& sign, const SoilParameters& soil, const SolveOutcome& outcome) {
  BromsDepth out;
  out.base = outcome.result.base;
  // The inputs are filled in before the status tests, so Missed and Trial rows still carry them.
  out.load = Single{factoredLoad(sign, soil.safetyFactor)}.value();
  out.height = sign.height;
  if (outcome.status != SolveStatus::Solved) {
    out.soilCase = BromsCase::Missed;
    return out;
  }
  // The negated test also sends a NaN target here.
  if (!(sign.targetBase > 0)) {
    out.soilCase = BromsCase::Trial;
    return out;
  }
  out.soilCase = soilCaseOf(soil);
  // MixedSoil, NoStrength and OutsideMethod return with their case and no depth.
  if (!out.hasDepth()) return out;
  // Unit weight enters only the cohesionless cubic, so a cohesive soil does not need it.
  const bool takes = out.base > 0 && out.load > 0 && out.height >= 0 && std::isfinite(out.base) &&
                     std::isfinite(out.load) && std::isfinite(out.height) &&
                     (out.soilCase == BromsCase::Cohesive || (soil.unitWeight > 0 && std::isfinite(soil.unitWeight)));
  if (!takes) {
    out.soilCase = BromsCase::OutsideMethod;
    return out;
  }
  if (out.soilCase == BromsCase::Cohesionless)
    cohesionless(out, soil);
  else
    cohesive(out, soil);
  // A figure that overflowed single precision is none.
  if (!std::isfinite(out.depth)) {
    out.soilCase = BromsCase::OutsideMethod;
    out.depth = 0;
  }
  return out;
}

std::string_view bromsReason(BromsCase soilCase) {
  switch (soilCase) {
    case BromsCase::Cohesionless:
    case BromsCase::Cohesive:
      return {};
    case BromsCase::Trial:
      return "a trial without a target base: its base at a trial depth is no design to compare";
    case BromsCase::Missed:
      return "the sign is missed: there is no design to compare";
    case BromsCase::MixedSoil:
      return "a soil with both cohesion and friction: Broms' method has a case for sand (c = 0) and one for "
             "clay (phi = 0), none for both";
    case BromsCase::NoStrength:
      return "a soil with neither cohesion nor friction resists nothing";
    case BromsCase::OutsideMethod:
      // OutsideMethod, and any value outside the enumerators, share the text after the switch.
      break;
  }
  return "a value the method cannot take: a negative angle or cohesion, or a base, load, height or unit weight "
         "that is not positive or not a number";
}
