/*
 * Describes Broms' working block as a list of labelled quantities and formula lines, one set for
 * the sand case and one for the clay case, each built once and cached. The matching value array is
 * filled from the design and its Broms figure, indexed by BromsQuantity, so each printed line can
 * be checked by evaluating its formula over the stored values. The list of quantities, the enum
 * order and the value array must stay in step.
 */
#include "sheet/broms_description.h"

#include "design/single_math.h"
#include "design/soil_coefficients.h"

namespace {

using Q = BromsQuantity;

Formula q(Q quantity) { return Formula::quantity(static_cast<int>(quantity)); }
Formula k(float constant) { return Formula::constant(constant); }

WorkingBlockDescription build(bool sand) {
  WorkingBlockDescription block;
  // Labels in BromsQuantity order, since lines refer to quantities by enum index; the three Newton
  // values are marked for double precision.
  block.quantities = {{"AREA"}, {"p"}, {"S.F."}, {"H"}, {"e"}, {"b"}, {"\xCE\xB3"}, {"\xCF\x86"}, {"\xCF\x86r"},
                      {"sin \xCF\x86"}, {"Kp"}, {"a"}, {"L\xE2\x82\x99", Precision::Double},
                      {"\xCE\x94L", Precision::Double}, {"L\xE2\x82\x99\xE2\x82\x8A\xE2\x82\x81", Precision::Double},
                      {"su"}, {"f"},
                      {"M"}, {"g"}, {"L"}, {"D"}, {"D/L"}};
  const auto add = [&](std::string_view key, Q result, Formula formula, std::string_view unit) {
    block.lines.push_back({key, static_cast<int>(result), std::move(formula), unit});
  };
  // In this block h is the factored load H and e is its height.
  const Formula h = q(Q::Load), b = q(Q::Base), e = q(Q::Height), su = q(Q::Cohesion), one = k(1.0f);
  add("bh", Q::Load, q(Q::Area) * q(Q::Intensity) * q(Q::SafetyFactor), "lb");
  if (sand) {
    const Formula a = q(Q::CubicFactor), ln = q(Q::LastIterate);
    add("bphi", Q::Radians, q(Q::FrictionAngle) * k(single::kDegreesToRadians.value()), "rad");
    add("bsin", Q::Sine, Formula::sine(q(Q::Radians)), "");
    // Kp from the sine alone, (1 + sin) / (1 − sin), with no tangent.
    add("bkp", Q::Kp, (one + q(Q::Sine)) / (one - q(Q::Sine)), "");
    add("ba", Q::CubicFactor, k(0.5f) * q(Q::UnitWeight) * b * q(Q::Kp), "lb/ft&#179;");
    // Newton's last step on a L³ − H L − H e = 0, as bromsCubicNewton takes it.
    add("bstep", Q::LastStep, (a * ln * ln * ln - h * ln - h * e) / (k(3.0f) * a * ln * ln - h), "ft");
    // The root in double, then as stored: a step below the stored value's
    // precision still shows in the double.
    add("broot", Q::Root, ln - q(Q::LastStep), "ft");
    // The stored depth is the root as it was after the Newton step.
    add("bl", Q::Depth, q(Q::Root), "ft");
  } else {
    // Example: H = 1000 lb, su = 500, b = 2 gives f = 1000 / 9000, about 0.111 ft.
    add("bf", Q::F, h / (k(9.0f) * su * b), "ft");
    add("bm", Q::Moment, h * (e + k(1.5f) * b + k(0.5f) * q(Q::F)), "lb&#183;ft");
    add("bg", Q::G, Formula::squareRoot(q(Q::Moment) / (k(2.25f) * b * su)), "ft");
    add("bl", Q::Depth, k(1.5f) * b + q(Q::F) + q(Q::G), "ft");
  }
  // Shared by both cases: the design's depth over Broms' depth.
  add("bratio", Q::Ratio, q(Q::DesignDepth) / q(Q::Depth), "");
  return block;
}

}  // namespace

const WorkingBlockDescription& bromsWorkingDescription(BromsCase soilCase) {
  // Each block is built on the first call and shared by every later call.
  static const WorkingBlockDescription sand = build(true), clay = build(false);
  return soilCase == BromsCase::Cohesionless ? sand : clay;
}

std::array<double, kBromsQuantityCount> bromsWorkingValues(const SignDesign& design, const BromsDepth& broms) {
  // Zero-filled, so quantities the other soil case uses stay 0.
  std::array<double, kBromsQuantityCount> v{};
  const auto set = [&v](Q quantity, double value) { v[static_cast<size_t>(quantity)] = value; };
  set(Q::Area, design.sign.area);
  set(Q::Intensity, design.sign.intensity);
  set(Q::SafetyFactor, design.soil.safetyFactor);
  set(Q::Load, broms.load);
  set(Q::Height, broms.height);
  set(Q::Base, broms.base);
  set(Q::UnitWeight, design.soil.unitWeight);
  set(Q::FrictionAngle, design.soil.frictionAngle);
  const FrictionAngleTerms angle = frictionAngleTerms(design.soil.frictionAngle);
  set(Q::Radians, angle.radians);
  set(Q::Sine, broms.sine);
  set(Q::Kp, broms.kp);
  set(Q::CubicFactor, broms.cubicFactor);
  set(Q::LastIterate, broms.lastIterate);
  set(Q::LastStep, broms.lastStep);
  set(Q::Root, broms.lastIterate - broms.lastStep);
  set(Q::Cohesion, design.soil.cohesion);
  set(Q::F, broms.f);
  set(Q::Moment, broms.moment);
  set(Q::G, broms.g);
  set(Q::Depth, broms.depth);
  set(Q::DesignDepth, design.outcome.result.depth);
  set(Q::Ratio, Single{double{design.outcome.result.depth} / broms.depth}.value());
  return v;
}
