/*
 * Describes one sign's working as data and fills in the numbers for it. `build` assembles a
 * WorkingBlockDescription: a list of quantities indexed by SignQuantity, and one formula line per
 * derived quantity, in the order the design computes them. Two blocks are built once: one with the
 * closing lines that test the base against its target, one without. `signWorkingValues` fills an
 * array in the same SignQuantity order from the sign card, the soil, its coefficients and the
 * accepted depth trial. `printWorking` prints the lines from the block and that array.
 */
#include "sheet/working_description.h"

#include "design/depth_evaluation.h"
#include "design/single_math.h"
#include "design/soil_coefficients.h"
#include "design/solver_constants.h"

namespace {

using Q = SignQuantity;

// A leaf whose index is the enum's position, so it names the entry at that same position of
// `block.quantities`.
Formula q(Q quantity) { return Formula::quantity(static_cast<int>(quantity)); }
Formula k(float constant) { return Formula::constant(constant); }
Formula k(Single constant) { return Formula::constant(constant.value()); }

WorkingBlockDescription build(bool design) {
  WorkingBlockDescription block;
  // Entries must stay in SignQuantity's order, because q() indexes this list by the enum's value.
  // The fifteenth entry, "F", is Load, and it is the only one held as a double.
  block.quantities = {
      {"c"}, {"\xCE\xB3"}, {"\xCF\x86"}, {"S.F."}, {"AREA"}, {"p"}, {"H"}, {"K"},
      {"\xCF\x86r"}, {"sin \xCF\x86"}, {"cos \xCF\x86"}, {"tan \xCF\x86"}, {"A"}, {"B"},
      {"F", Precision::Double}, {"D"}, {"W"}, {"c3"}, {"c2"}, {"c1"}, {"c0"}, {"\xCF\x84"},
      {"x\xE2\x82\x80"}, {"x\xE2\x82\x99"}, {"\xCE\x94x"}, {"x"}, {"R"}, {"b"}, {"target"}, {"\xCE\x94" "b"},
      {"target met"}};
  // Leaves used by several lines. A tree may share a leaf with other trees, because nodes are
  // never changed after they are built.
  const Formula a = q(Q::CohesionTerm), b = q(Q::FrictionTerm), kk = q(Q::K), d = q(Q::Depth), w = q(Q::W),
                x = q(Q::Root), xn = q(Q::LastIterate), c3 = q(Q::C3), c2 = q(Q::C2), c1 = q(Q::C1),
                c0 = q(Q::C0);
  const Formula one = k(1.0f), half = k(0.5f);
  // R(x), in the order the design evaluates it; b takes it afresh in double.
  const Formula resistance = a * x * kk - half * b * ((x - d) * (x - d) - kk * x * x);
  // Each line names the quantity it gives. printWorking reads that quantity's symbol, precision
  // and value.
  const auto add = [&](std::string_view key, Q result, Formula formula, std::string_view unit, bool test = false) {
    block.lines.push_back({key, static_cast<int>(result), std::move(formula), unit, test});
  };
  add("radians", Q::Radians, q(Q::FrictionAngle) * k(single::kDegreesToRadians), "rad");
  add("sine", Q::Sine, Formula::sine(q(Q::Radians)), "");
  add("cosine", Q::Cosine, Formula::cosine(q(Q::Radians)), "");
  add("tangent", Q::Tangent, q(Q::Sine) / q(Q::Cosine), "");
  add("a", Q::CohesionTerm, k(4.0f) * q(Q::Cohesion) / q(Q::Cosine), "psf");
  add("b", Q::FrictionTerm, k(4.0f) * q(Q::UnitWeight) * q(Q::Tangent) / q(Q::Cosine), "pcf");
  add("load", Q::Load, q(Q::Area) * q(Q::Intensity) * q(Q::SafetyFactor), "lb");
  add("w", Q::W, q(Q::Height) + d, "ft");
  add("c3", Q::C3, -k(single::kThird) * b * (kk - one), "lb/ft&#179;");
  add("c2", Q::C2, (k(single::kSixth) - kk * half) * a + ((d - w) * (kk - one) * half - d * k(single::kThird)) * b,
      "lb/ft&#178;");
  add("c1", Q::C1, d * ((kk * (one - w / d) - k(single::kThird)) * a + (k(single::kTwoThirds) * d - w) * b),
      "lb/ft");
  add("c0", Q::C0, d * d * k(single::kSixth) * ((k(3.0f) * w - d) * b + a), "lb");
  // The cubic evaluated at D in Horner form, times c0, which is the cubic's value at 0.
  add("bracket", Q::Bracket, (((c3 * d + c2) * d + c1) * d + c0) * c0, "lb&#178;");
  add("start", Q::Start, d * k(kNewtonStartFraction), "ft");
  // A Newton step p(xn) ÷ p'(xn). The derivative is written in Horner form as (3·c3·xn + 2·c2)·xn
  // + c1, with 2·c2 written as c2 + c2.
  add("step", Q::Step,
      (((c3 * xn + c2) * xn + c1) * xn + c0) / ((k(3.0f) * c3 * xn + (c2 + c2)) * xn + c1), "ft");
  add("root", Q::Root, xn - q(Q::Step), "ft");
  add("r", Q::Resistance, resistance, "lb/ft");
  // The divisor is the whole R tree again, not the Resistance quantity, so the numbers text of
  // this line repeats every operand of R.
  add("base", Q::Base, q(Q::Load) / resistance, "ft");
  // A trial's block ends at the base.
  if (!design) return block;
  // The margin is the distance from the target less the tolerance, so a margin of 0 or below is
  // within tolerance.
  add("margin", Q::Margin, Formula::magnitude(q(Q::TargetBase) - q(Q::Base)) - k(kTargetTolerance), "ft");
  // A test line: its formula is the margin, its result is Met, and it prints "met" when Met is
  // nonzero.
  add("target", Q::Met, q(Q::Margin), "", true);
  return block;
}

}  // namespace

// Both blocks are built together on the first call, and function-local static initialization runs
// once even across threads. The references stay valid for the rest of the program.
const WorkingBlockDescription& signWorkingDescription(bool design) {
  static const WorkingBlockDescription withTarget = build(true), without = build(false);
  return design ? withTarget : without;
}

std::array<double, kSignQuantityCount> signWorkingValues(const SignInput& sign, const SoilParameters& soil,
                                                         const SoilCoefficients& coefficients,
                                                         const DepthTrial& accepted) {
  // Zero-initialized, so any quantity not set below reads 0.
  std::array<double, kSignQuantityCount> v{};
  const auto set = [&v](Q quantity, double value) { v[static_cast<size_t>(quantity)] = value; };
  const FrictionAngleTerms angle = frictionAngleTerms(soil.frictionAngle);
  set(Q::Cohesion, soil.cohesion);
  set(Q::UnitWeight, soil.unitWeight);
  set(Q::FrictionAngle, soil.frictionAngle);
  set(Q::SafetyFactor, soil.safetyFactor);
  set(Q::Area, sign.area);
  set(Q::Intensity, sign.intensity);
  set(Q::Height, sign.height);
  set(Q::K, sign.k);
  set(Q::Radians, angle.radians);
  set(Q::Sine, angle.sine);
  set(Q::Cosine, angle.cosine);
  set(Q::Tangent, angle.tangent);
  set(Q::CohesionTerm, coefficients.cohesionTerm);
  set(Q::FrictionTerm, coefficients.frictionTerm);
  set(Q::Load, factoredLoad(sign, soil.safetyFactor));
  set(Q::Depth, accepted.depth);
  set(Q::W, accepted.w);
  set(Q::C3, accepted.cubic.c3);
  set(Q::C2, accepted.cubic.c2);
  set(Q::C1, accepted.cubic.c1);
  set(Q::C0, accepted.cubic.c0);
  set(Q::Bracket, accepted.tau);
  set(Q::Start, accepted.start);
  // Root and Step come from the last step, and LastIterate is the x before it, so the root line xn
  // − step should give back the last step's x. With one step, LastIterate is the start. With no
  // steps, Step and Root are 0.
  const size_t n = accepted.steps.size();
  set(Q::LastIterate, n >= 2 ? accepted.steps[n - 2].x : accepted.start);
  set(Q::Step, n >= 1 ? accepted.steps[n - 1].delta : 0.0f);
  set(Q::Root, n >= 1 ? accepted.steps[n - 1].x : 0.0f);
  set(Q::Resistance, accepted.r);
  set(Q::Base, accepted.base);
  // What a trial has no target for is printed by no line of its block.
  const float margin = targetMargin(sign.targetBase, accepted.base);
  set(Q::TargetBase, sign.targetBase);
  set(Q::Margin, margin);
  set(Q::Met, baseMatchesTarget(sign.targetBase, accepted.base) ? 1.0 : 0.0);
  return v;
}
