#include "check/design_judgement.h"

#include <cmath>
#include <string>

#include "check/judgement_bounds.h"
#include "base/text_forms.h"

namespace {

// A value in the unit meant, rounded for a person to key: two decimals.
std::string keyable(double value) {
  const double rounded = std::round(value * 100.0) / 100.0;
  std::string text = shortestDecimal(static_cast<float>(rounded));
  if (text.find('.') == std::string::npos && text.find('e') == std::string::npos) text += '.';
  return text;
}

std::string valueText(float value) { return shortestDecimal(value); }

Finding at(FindingKind kind, const FieldView& field, std::string message) {
  return makeFinding(kind, 0, field.firstColumn, std::move(message));
}

}  // namespace

std::string unitWeightSlip(float unitWeight) {
  const double value = unitWeight;
  if (!(value >= boundValue(BoundId::KnPerCubicMetreLow) && value <= boundValue(BoundId::KnPerCubicMetreHigh)))
    return {};
  const double pcf = value * boundValue(BoundId::KnPerCubicMetreInPcf);
  return "; keyed in kN/m3? " + valueText(unitWeight) + " kN/m3 is " + keyable(pcf) + " pcf: key " +
         quoted(keyable(pcf));
}

void judgeSoil(const CardView& view, const SoilParameters& soil, const std::array<bool, 6>& flagged,
               std::vector<Finding>& out) {
  const double angle = soil.frictionAngle;
  const double cohesion = soil.cohesion;
  if (!flagged[0] && cohesion == 0.0 && angle > 0.0 && angle < boundValue(BoundId::SandFrictionLow)) {
    std::string message = "the friction angle reads " + valueText(soil.frictionAngle) +
                          " deg with no cohesion, far below any sand or gravel (even a very loose sand has some "
                          "27 deg)";
    if (angle < boundValue(BoundId::RadiansHigh)) {
      const double degrees = angle * 180.0 / 3.14159265358979323846;
      out.push_back(at(FindingKind::UnitSlip, view.fields[0],
                       message + "; keyed in radians? " + valueText(soil.frictionAngle) + " rad is " +
                           keyable(degrees) + " deg: key " + quoted(keyable(degrees))));
    } else {
      out.push_back(at(FindingKind::OutOfRange, view.fields[0],
                       message + "; is a cohesion missing, or a digit of the angle?"));
    }
  }
  if (!flagged[1] && angle == 0.0 && cohesion > 0.0 && cohesion < boundValue(BoundId::VerySoftClay)) {
    const double psf = cohesion * boundValue(BoundId::KpaInPsf);
    out.push_back(at(FindingKind::UnitSlip, view.fields[1],
                     "the cohesion of this clay (friction angle 0) reads " + valueText(soil.cohesion) +
                         " psf, below the 250 psf of a very soft clay; keyed in kPa? " + valueText(soil.cohesion) +
                         " kPa is " + keyable(psf) + " psf: key " + quoted(keyable(psf))));
  }
}

void judgeSign(const CardView& view, const SignInput& sign, const std::array<bool, 6>& flagged,
               std::vector<Finding>& out) {
  const double area = sign.area, height = sign.height, depth = sign.depth, intensity = sign.intensity;
  bool swapped = false;
  if (!flagged[1] && !flagged[2] && height > 0.0 && depth > boundValue(BoundId::DepthPerHeight) * height) {
    swapped = true;
    out.push_back(at(FindingKind::Swapped, view.fields[2],
                     "the starting depth " + valueText(sign.depth) + " ft is more than twice the height to the load, " +
                         valueText(sign.height) +
                         " ft, and a sign's embedment is a fraction of that height: are the height and the depth "
                         "swapped? the height goes in columns 6-12, the depth in columns 13-19"));
  }
  if (!flagged[3] && intensity > 0.0 && intensity < boundValue(BoundId::WindPressureLow)) {
    if (!flagged[2] && !swapped && depth >= boundValue(BoundId::WindPressureLow) && depth <= 200.0) {
      swapped = true;
      out.push_back(at(FindingKind::Swapped, view.fields[3],
                       "the intensity reads " + valueText(sign.intensity) +
                           " psf, below any design wind pressure for a sign (some 10 to 60 psf), and the starting "
                           "depth " + valueText(sign.depth) +
                           " ft reads like one: are the depth and the intensity swapped? the depth goes in columns "
                           "13-19, the intensity in columns 20-27"));
    } else {
      const double psf = intensity * boundValue(BoundId::KpaInPsf);
      out.push_back(at(FindingKind::UnitSlip, view.fields[3],
                       "the intensity reads " + valueText(sign.intensity) +
                           " psf, below any design wind pressure for a sign (some 10 to 60 psf); keyed in kPa? " +
                           valueText(sign.intensity) + " kPa is " + keyable(psf) + " psf: key " +
                           quoted(keyable(psf))));
    }
  }
  if (!flagged[0] && !flagged[1] && !swapped && area > 0.0 && height > 0.0) {
    const double lowest = boundValue(BoundId::PanelClearance) +
                          boundValue(BoundId::PanelHalfHeightPerRootArea) * std::sqrt(area);
    if (height < lowest) {
      const double feet = height * boundValue(BoundId::MetreInFeet);
      std::string message = "the height to the load reads " + valueText(sign.height) + " ft, too low for a panel of " +
                            valueText(sign.area) + " sq ft: with its bottom 5 ft above the ground (the least "
                            "clearance of a sign) its centre stands at least " + keyable(lowest) + " ft high";
      if (feet >= lowest && feet <= 100.0)
        out.push_back(at(FindingKind::UnitSlip, view.fields[1],
                         message + "; keyed in metres? " + valueText(sign.height) + " m is " + keyable(feet) +
                             " ft: key " + quoted(keyable(feet))));
      else
        out.push_back(at(FindingKind::PanelTooLow, view.fields[1], message));
    }
  }
}

bool buildable(const SignResult& result) {
  return result.base >= boundValue(BoundId::BaseLow) && result.base <= boundValue(BoundId::BaseHigh) &&
         result.depth <= boundValue(BoundId::FinalDepthHigh);
}

void judgeResult(const SignInput& sign, const SignResult& result, std::vector<Finding>& out, bool noteMessages) {
  if (!(result.depth > 0.0f)) return;  // said by depth-not-positive
  if (!(result.flange > 0.0f && result.flange < result.depth))
    out.push_back(makeFinding(FindingKind::FlangeOutside, 0, 1,
                              "the point of rotation (FLANGE) is " + valueText(result.flange) +
                                  " ft, not between the ground line and the final depth of " +
                                  valueText(result.depth) +
                                  " ft: the foundation does not turn about a point within its embedment, and the "
                                  "result means nothing physically; check the card's values"));
  if (buildable(result)) return;
  const bool design = sign.targetBase > 0.0f;
  if (!design && !noteMessages) {
    out.push_back(makeFinding(FindingKind::TrialBase, 0, 1, std::string()));
    return;
  }
  // Built in one string: a deck of trials gives this note for most signs.
  std::string message;
  message.reserve(320);
  // Each value written into the message itself, with no string of its own.
  const auto value = [&message](float number) {
    char text[kShortestDecimalRoom];
    message.append(text, writeShortestDecimal(text, number));
  };
  if (design) {
    message += "with the target base of ";
    value(sign.targetBase);
    message += " ft signfound finds ";
  } else {
    message += "a trial without a target base: at the depth of ";
    value(result.depth);
    message += " ft it needs ";
  }
  if (result.base < boundValue(BoundId::BaseLow)) {
    message += "a base of ";
    value(result.base);
    message += " ft, narrower than the narrowest shaft or footing (about 1 ft)";
  } else if (result.base > boundValue(BoundId::BaseHigh)) {
    message += "a base of ";
    value(result.base);
    message += " ft, wider than the widest shafts and footings (about 12 ft)";
  } else {
    message += "a final depth of ";
    value(result.depth);
    message += " ft, deeper than any foundation (about 40 ft)";
  }
  message += design ? " built for signs: this design cannot be built as it stands; change the target base or the sign"
                    : " built for signs; a target base in columns 34-40 lets signfound find the depth for a base that "
                      "can be built";
  out.push_back(makeFinding(design ? FindingKind::Unbuildable : FindingKind::TrialBase, 0, design ? 34 : 1,
                            std::move(message)));
}
