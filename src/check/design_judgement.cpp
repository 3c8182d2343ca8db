#include "check/design_judgement.h"

#include <cmath>
#include <optional>
#include <string>

#include "base/text_forms.h"
#include "check/advised_keying.h"
#include "check/card_fields.h"
#include "check/finding_text.h"
#include "check/judgement_bounds.h"
#include "deck/quantity_units.h"
#include "design/depth_evaluation.h"

namespace {

std::string valueText(double value) { return shortestDecimal(static_cast<float>(value)); }

// A bound as a message says it: "250 psf".
std::string boundText(BoundId id) {
  const Bound& b = bound(id);
  std::string text = valueText(b.value);
  if (!b.unit.empty()) {
    text += ' ';
    text += b.unit;
  }
  return text;
}

double valueOf(BoundId id) { return boundValue(id); }

Finding at(FindingKind kind, const FieldView& field, std::string message) {
  return makeFinding(kind, 0, field.firstColumn, std::move(message));
}

const CardFieldEntry& entryOf(CardRole role, size_t field) {
  return role == CardRole::Soil ? kSoilFieldTable[field] : kSignFieldTable[field];
}

SoilParameters soilOf(const std::vector<double>& v) {
  return SoilParameters{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                        static_cast<float>(v[3])};
}

SignInput signOf(const std::vector<double>& v) {
  return SignInput{static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                   static_cast<float>(v[3]), static_cast<float>(v[4]), static_cast<float>(v[5])};
}

bool silent(CardRole role, const std::vector<double>& v) {
  return role == CardRole::Soil ? soilSilent(soilOf(v)) : signSilent(signOf(v));
}

// The least height to the load of a panel of `area`: its half height at the
// widest proportion built.
double halfHeight(double area) { return valueOf(BoundId::PanelHalfHeightPerRootArea) * std::sqrt(area); }
double lowestLoad(double area) { return valueOf(BoundId::PanelBottomLow) + halfHeight(area); }

// A clay softer than one at its liquid limit is no ground at all.
bool clayNoGround(double angle, double cohesion) {
  return angle == 0.0 && cohesion > 0.0 && cohesion < valueOf(BoundId::ClayLiquidLimit);
}
bool clayTooSoft(double angle, double cohesion) {
  return angle == 0.0 && cohesion > 0.0 && cohesion < valueOf(BoundId::VerySoftClay);
}
bool sandTooLoose(double angle, double cohesion) {
  return cohesion == 0.0 && angle > 0.0 && angle < valueOf(BoundId::SandFrictionLow);
}
bool windTooLow(double intensity) { return intensity > 0.0 && intensity < valueOf(BoundId::WindPressureLow); }
bool windVeryHigh(double intensity) { return intensity > valueOf(BoundId::WindPressureHigh); }
bool depthTooDeep(double height, double depth) {
  return height > 0.0 && depth > valueOf(BoundId::DepthPerHeight) * height;
}
bool targetUnbuildable(double target) {
  return target > 0.0 && (target < valueOf(BoundId::BaseLow) || target > valueOf(BoundId::BaseHigh));
}

// A value rounded as advised, as a sentence shows it: "3", "1200.89".
std::string roundedText(double value) { return valueText(keyableValue(value)); }

// One way a value reads as a slip.
struct Reading {
  FindingKind kind = FindingKind::UnitSlip;
  std::string question;   // "keyed in kPa? 57.5 kPa is 1200.89 psf"
  std::string advice;     // "key \"1200.89\""; empty when it cannot be keyed
  size_t otherField = 6;  // a swap's other field
};

// Every reading of field `i` of a card of values `v` that gives values
// nothing flags: another unit, or a swap with another field.
std::vector<Reading> readingsOf(CardRole role, size_t i, const std::vector<double>& v) {
  std::vector<Reading> readings;
  // A zero keyed is a value left out, not one moved or converted.
  if (v[i] == 0.0) return readings;
  const CardFieldEntry& field = entryOf(role, i);
  const double area = role == CardRole::Sign ? v[0] : 0.0;
  // Every unit and reading of the field's quantity, the deck's own aside.
  for (const QuantityUnit& unit : unitsOf(field.quantity)) {
    if (unit.name == field.unit) continue;
    const std::optional<double> value = inDeckUnit(unit, v[i], area);
    if (!value || std::fabs(*value - v[i]) <= valueOf(BoundId::DistinctReading) * std::fabs(v[i])) continue;
    std::vector<double> meant = v;
    meant[i] = keyableValue(*value);
    if (!silent(role, meant)) continue;
    Reading reading;
    reading.kind = FindingKind::UnitSlip;
    reading.question = findingText<FindingText::InUnit>(
        arg<"how">(unit.said), arg<"keyed">(keyedInUnit(unit, valueText(v[i]), valueText(area))),
        arg<"meant">(roundedText(*value) + (field.unit.empty() ? "" : " ") + std::string(field.unit)));
    if (advisedField(role, i, *value))
      reading.advice = findingText<FindingText::KeyValue>(arg<"keyed">(quoted(keyableText(*value))));
    readings.push_back(std::move(reading));
  }
  // Every swap with another field of the card, neighbour or not.
  for (size_t j = 0; j < v.size(); ++j) {
    {
      if (j == i || v[j] == v[i]) continue;
      std::vector<double> swapped = v;
      std::swap(swapped[i], swapped[j]);
      if (!silent(role, swapped)) continue;
      const size_t first = std::min(i, j), second = std::max(i, j);
      const CardFieldEntry& a = entryOf(role, first);
      const CardFieldEntry& b = entryOf(role, second);
      Reading reading;
      reading.kind = FindingKind::Swapped;
      reading.otherField = j;
      const auto shown = [](const CardFieldEntry& e, double value) {
        return std::string(e.name) + " " + valueText(value) + (e.unit.empty() ? "" : " ") + std::string(e.unit);
      };
      reading.question = findingText<FindingText::FieldsSwapped>(arg<"first">(a.name), arg<"second">(b.name),
                                                                 arg<"firstValue">(shown(a, swapped[first])),
                                                                 arg<"secondValue">(shown(b, swapped[second])));
      const auto exact = [](double value) {
        return static_cast<float>(keyableValue(value)) == static_cast<float>(value);
      };
      // A person keys a neighbour's value in its place; a swap of fields
      // apart that lands inside the bounds may be chance: asked, not advised.
      const bool neighbours = second == first + 1;
      if (neighbours && exact(swapped[first]) && exact(swapped[second]) && advisedField(role, first, swapped[first]) &&
          advisedField(role, second, swapped[second]))
        reading.advice = findingText<FindingText::KeySwapped>(
            arg<"firstKeyed">(quoted(keyableText(swapped[first]))), arg<"first">(a.name),
            arg<"secondKeyed">(quoted(keyableText(swapped[second]))), arg<"second">(b.name));
      readings.push_back(std::move(reading));
    }
  }
  return readings;
}

// The readings said: one that can be keyed is advised; several are asked
// about, none advised. Returns the reading advised, if any.
const Reading* sayReadings(const std::vector<Reading>& readings, std::string& message) {
  if (readings.empty()) return nullptr;
  if (readings.size() == 1) {
    appendFindingText<FindingText::OneReading>(message, arg<"question">(readings.front().question));
    if (!readings.front().advice.empty())
      appendFindingText<FindingText::ReadingAdvice>(message, arg<"advice">(readings.front().advice));
    return &readings.front();
  }
  for (size_t r = 0; r < readings.size(); ++r) {
    if (r == 0)
      appendFindingText<FindingText::OneReading>(message, arg<"question">(readings[r].question));
    else
      appendFindingText<FindingText::OrReading>(message, arg<"question">(readings[r].question));
  }
  appendFindingText<FindingText::NoneAdvised>(message);
  return nullptr;
}

}  // namespace

bool soilSilent(const SoilParameters& soil) {
  const double values[] = {soil.frictionAngle, soil.cohesion, soil.unitWeight, soil.safetyFactor};
  for (size_t i = 0; i < kSoilFieldTable.size(); ++i)
    if (!inRange(kSoilFieldTable[i].range, values[i])) return false;
  return !clayTooSoft(values[0], values[1]) && !sandTooLoose(values[0], values[1]);
}

bool signSilent(const SignInput& sign) {
  const double values[] = {sign.area, sign.height, sign.depth, sign.intensity, sign.k, sign.targetBase};
  for (size_t i = 0; i < kSignFieldTable.size(); ++i)
    if (!inRange(kSignFieldTable[i].range, values[i])) return false;
  return !windTooLow(values[3]) && !windVeryHigh(values[3]) && !depthTooDeep(values[1], values[2]) &&
         !(values[1] < lowestLoad(values[0])) && !targetUnbuildable(values[5]);
}

FindingKind nameRangeSlip(const CardView& view, size_t field, std::array<bool, 6>& flagged, std::string& message) {
  const std::vector<double> values = cardValues(view);
  if (values.size() != (view.role == CardRole::Soil ? kSoilFieldTable.size() : kSignFieldTable.size()))
    return FindingKind::OutOfRange;
  // A card with a number cut or keyed without its point is read apart: its
  // values are not what was keyed.
  for (size_t j = 0; j < values.size(); ++j)
    if (j != field && flagged[j]) return FindingKind::OutOfRange;
  const std::vector<Reading> readings = readingsOf(view.role, field, values);
  const Reading* advised = sayReadings(readings, message);
  if (readings.size() == 1 && readings.front().otherField < flagged.size()) flagged[readings.front().otherField] = true;
  return advised != nullptr && !advised->advice.empty() ? advised->kind : FindingKind::OutOfRange;
}

void judgeSoil(const CardView& view, const SoilParameters& soil, std::array<bool, 6>& flagged,
               std::vector<Finding>& out) {
  const std::vector<double> values = cardValues(view);
  if (values.size() != kSoilFieldTable.size()) return;
  const double angle = soil.frictionAngle;
  const double cohesion = soil.cohesion;
  // A soil without cohesion and with little friction is no soil.
  if (!flagged[0] && !flagged[1] && sandTooLoose(angle, cohesion)) {
    std::string message = findingText<FindingText::SandTooLoose>(arg<"angle">(valueText(angle)),
                                                                 arg<"bound">(boundText(BoundId::SandFrictionLow)));
    const std::vector<Reading> readings = readingsOf(CardRole::Soil, 0, values);
    const Reading* advised = sayReadings(readings, message);
    if (readings.empty()) appendFindingText<FindingText::CohesionMissing>(message);
    flagged[0] = true;
    out.push_back(at(advised && !advised->advice.empty() ? advised->kind : FindingKind::OutOfRange, view.fields[0],
                     std::move(message)));
  }
  // A clay softer than a slurry: a warning at the soil card, whatever its
  // signs give, with what each slip would have meant.
  if (!flagged[0] && !flagged[1] && clayNoGround(angle, cohesion)) {
    std::string message = findingText<FindingText::ClayNoGround>(arg<"cohesion">(valueText(cohesion)),
                                                                 arg<"bound">(boundText(BoundId::ClayLiquidLimit)));
    const std::vector<Reading> readings = readingsOf(CardRole::Soil, 1, values);
    const Reading* advised = sayReadings(readings, message);
    flagged[1] = true;
    out.push_back(at(advised && !advised->advice.empty() ? advised->kind : FindingKind::OutOfRange, view.fields[1],
                     std::move(message)));
    return;
  }
  // A very soft clay exists: a note, with what a slip would have meant.
  if (!flagged[0] && !flagged[1] && clayTooSoft(angle, cohesion)) {
    std::string message = findingText<FindingText::ClayTooSoft>(arg<"cohesion">(valueText(cohesion)),
                                                                arg<"bound">(boundText(BoundId::VerySoftClay)));
    const std::vector<Reading> readings = readingsOf(CardRole::Soil, 1, values);
    if (readings.empty()) return;
    sayReadings(readings, message);
    out.push_back(at(FindingKind::OtherReading, view.fields[1], std::move(message)));
  }
}

void judgeSign(const CardView& view, const SignInput& sign, std::array<bool, 6>& flagged, bool resultFails,
               std::vector<Finding>& out) {
  const std::vector<double> values = cardValues(view);
  if (values.size() != kSignFieldTable.size()) return;
  const double area = sign.area, height = sign.height, depth = sign.depth, intensity = sign.intensity;
  // A possible value that reads as a slip: a note, or a warning when the
  // design as keyed fails, and the kind of the reading advised.
  const auto possible = [&](size_t field, std::string message, const std::vector<Reading>& readings) {
    const Reading* advised = sayReadings(readings, message);
    FindingKind kind = FindingKind::OtherReading;
    if (resultFails) kind = advised != nullptr ? advised->kind : readings.front().kind;
    flagged[field] = true;
    if (readings.size() == 1 && readings.front().otherField < flagged.size())
      flagged[readings.front().otherField] = true;
    out.push_back(at(kind, view.fields[field], std::move(message)));
  };

  if (!flagged[3] && windTooLow(intensity)) {
    // Below what codes design for: unsafe as keyed.
    std::string message = findingText<FindingText::WindTooLow>(arg<"intensity">(valueText(intensity)),
                                                               arg<"bound">(boundText(BoundId::WindPressureLow)));
    const std::vector<Reading> readings = readingsOf(CardRole::Sign, 3, values);
    const Reading* advised = sayReadings(readings, message);
    flagged[3] = true;
    if (readings.size() == 1 && readings.front().otherField < flagged.size())
      flagged[readings.front().otherField] = true;
    out.push_back(at(advised && !advised->advice.empty() ? advised->kind : FindingKind::OutOfRange, view.fields[3],
                     std::move(message)));
  }
  if (!flagged[3] && windVeryHigh(intensity)) {
    // A hurricane pressure is possible; a wind speed keyed for it is asked
    // about, for the pressure on a sign depends on more than the speed.
    const double psf =
        intensity * intensity * valueOf(BoundId::VelocityPressurePerMph2) * valueOf(BoundId::SignDragCoefficient);
    std::string message = findingText<FindingText::WindSpeedForPressure>(
        arg<"intensity">(valueText(intensity)), arg<"bound">(boundText(BoundId::WindPressureHigh)),
        arg<"pressure">(roundedText(psf)));
    flagged[3] = true;
    out.push_back(
        at(resultFails ? FindingKind::UnitSlip : FindingKind::OtherReading, view.fields[3], std::move(message)));
  }
  if (!flagged[1] && !flagged[2] && depthTooDeep(height, depth)) {
    std::string message = findingText<FindingText::DepthPastHeight>(
        arg<"depth">(valueText(depth)), arg<"times">(valueText(valueOf(BoundId::DepthPerHeight))),
        arg<"height">(valueText(height)));
    std::vector<Reading> readings = readingsOf(CardRole::Sign, 2, values);
    if (readings.empty()) {
      Reading ask;
      ask.kind = FindingKind::Swapped;
      ask.question = findingText<FindingText::HeightDepthOrInches>();
      readings.push_back(ask);
    }
    possible(2, std::move(message), readings);
  }
  if (!flagged[0] && !flagged[1] && area > 0.0 && height > 0.0) {
    if (height < halfHeight(area)) {
      // The panel would reach into the ground: impossible as keyed.
      std::string message = findingText<FindingText::PanelInGround>(
          arg<"height">(valueText(height)), arg<"half">(keyableText(halfHeight(area))), arg<"area">(valueText(area)));
      const std::vector<Reading> readings = readingsOf(CardRole::Sign, 1, values);
      const Reading* advised = sayReadings(readings, message);
      flagged[1] = true;
      out.push_back(at(advised && !advised->advice.empty() ? advised->kind : FindingKind::PanelTooLow, view.fields[1],
                       std::move(message)));
    } else if (height < lowestLoad(area)) {
      // Possible on a slope; noted only where metres read as a right height.
      std::vector<Reading> readings = readingsOf(CardRole::Sign, 1, values);
      std::erase_if(readings, [](const Reading& r) { return r.kind != FindingKind::UnitSlip; });
      if (!readings.empty())
        possible(1,
                 findingText<FindingText::LoadLowForPanel>(
                     arg<"height">(valueText(height)), arg<"area">(valueText(area)),
                     arg<"bound">(boundText(BoundId::PanelBottomLow)), arg<"lowest">(keyableText(lowestLoad(area)))),
                 readings);
    }
  }
  if (!flagged[5] && sign.targetBase > valueOf(BoundId::BaseHigh)) {
    // Wider than any base built: what signfound gives cannot be built.
    std::vector<Reading> readings = readingsOf(CardRole::Sign, 5, values);
    if (!readings.empty()) {
      std::string message = findingText<FindingText::TargetTooWide>(arg<"target">(valueText(sign.targetBase)),
                                                                    arg<"bound">(boundText(BoundId::BaseHigh)));
      const Reading* advised = sayReadings(readings, message);
      flagged[5] = true;
      out.push_back(at(advised && !advised->advice.empty() ? advised->kind : FindingKind::Unbuildable, view.fields[5],
                       std::move(message)));
    }
  }
}

float judgedBase(const SignInput& sign, const SignResult& result) {
  // A base the solver took as meeting its target is built to the target.
  return sign.targetBase > 0.0f && baseMatchesTarget(sign.targetBase, result.base) ? sign.targetBase : result.base;
}

bool buildable(const SignInput& sign, const SignResult& result) {
  const float base = judgedBase(sign, result);
  return base >= boundValue(BoundId::BaseLow) && base <= boundValue(BoundId::BaseHigh) &&
         result.depth <= boundValue(BoundId::FinalDepthHigh);
}

void judgeResult(const SignInput& sign, const SignResult& result, std::vector<Finding>& out, bool noteMessages) {
  if (!(result.depth > 0.0f)) return;  // said by depth-not-positive
  if (!(result.flange > 0.0f && result.flange < result.depth))
    out.push_back(makeFinding(FindingKind::FlangeOutside, 0, 1,
                              findingText<FindingText::RotationOutside>(arg<"flange">(valueText(result.flange)),
                                                                        arg<"depth">(valueText(result.depth)))));
  if (buildable(sign, result)) return;
  const bool design = sign.targetBase > 0.0f;
  if (!design && !noteMessages) {
    out.push_back(makeFinding(FindingKind::TrialBase, 0, 1, std::string()));
    return;
  }
  // Each value written from a buffer of its own, with no string of its own:
  // a deck of trials gives this note for most signs.
  char base[kShortestDecimalRoom], depth[kShortestDecimalRoom], limit[kShortestDecimalRoom];
  const std::string_view baseText(base, static_cast<size_t>(writeShortestDecimal(base, result.base) - base));
  const std::string_view depthText(depth, static_cast<size_t>(writeShortestDecimal(depth, result.depth) - depth));
  const auto about = [&limit](BoundId id) {
    return std::string_view(
        limit, static_cast<size_t>(writeShortestDecimal(limit, static_cast<float>(boundValue(id))) - limit));
  };
  std::string what;
  what.reserve(96);
  std::string_view bound;
  if (judgedBase(sign, result) < boundValue(BoundId::BaseLow)) {
    appendFindingText<FindingText::BaseTooNarrow>(what, arg<"base">(baseText));
    bound = about(BoundId::BaseLow);
  } else if (judgedBase(sign, result) > boundValue(BoundId::BaseHigh)) {
    appendFindingText<FindingText::BaseTooWide>(what, arg<"base">(baseText));
    bound = about(BoundId::BaseHigh);
  } else {
    appendFindingText<FindingText::DepthTooDeep>(what, arg<"depth">(depthText));
    bound = about(BoundId::FinalDepthHigh);
  }
  std::string message;
  message.reserve(320);
  if (design) {
    char target[kShortestDecimalRoom];
    const std::string_view targetText(target,
                                      static_cast<size_t>(writeShortestDecimal(target, sign.targetBase) - target));
    appendFindingText<FindingText::DesignNotBuilt>(message, arg<"target">(targetText), arg<"what">(what),
                                                   arg<"bound">(bound));
  } else {
    appendFindingText<FindingText::TrialNotBuilt>(message, arg<"depth">(depthText), arg<"what">(what),
                                                  arg<"bound">(bound));
  }
  out.push_back(makeFinding(design ? FindingKind::Unbuildable : FindingKind::TrialBase, 0, design ? 34 : 1,
                            std::move(message)));
}
