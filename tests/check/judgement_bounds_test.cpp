// Every bound of the one table, met from both sides: a value just inside it
// says nothing of that kind, a value just outside is flagged, and the
// message gives the table's own number. A bound moved in the table moves
// the verdict and the message with it; a number written again in a message
// fails here.
#include "check/judgement_bounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/text_forms.h"
#include "check/advised_keying.h"
#include "check/design_judgement.h"
#include "checked_deck.h"

namespace {

// Formats through float so that a bound such as 0.1 prints as the shortest text of its float
// value, the same form that boundWords and the expected message words use.
std::string number(double value) { return shortestDecimal(static_cast<float>(value)); }

// A card of `values` keyed in columns of `widths`, each with its point.
std::string cardOf(std::initializer_list<size_t> widths, std::initializer_list<double> values) {
  // Builds the card field by field, right-justified. A value wider than its column only fails the
  // expectation below. Padding then drops to zero, so the text is appended as it stands and every
  // later field moves right.
  std::string card;
  auto value = values.begin();
  for (size_t width : widths) {
    std::string text = number(*value++);
    // A whole number gets a trailing point so the field is keyed as a decimal: 120 becomes "120.",
    // and in a width of 8 it is keyed as five blanks then "120.".
    if (text.find('.') == std::string::npos) text += '.';
    EXPECT_LE(text.size(), width) << text;
    card += std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
  }
  return card;
}

// Soil card in columns of 7, 9, 8 and 6, holding angle, cohesion, weight and factor in that order,
// 30 columns in all.
std::string soil(double angle, double cohesion, double weight, double factor) {
  return cardOf({7, 9, 8, 6}, {angle, cohesion, weight, factor});
}
// Sign card in columns of 5, 7, 7, 8, 6 and 7, 40 columns in all. A target of 0 keys a trial with
// no target.
std::string sign(double area, double height, double depth, double intensity, double k, double target) {
  return cardOf({5, 7, 7, 8, 6, 7}, {area, height, depth, intensity, k, target});
}

// The plain cards each case starts from. A soil case keeps kSign and a sign case keeps kSoil, so
// the only change in a deck is the one field under test.
const std::string kSoil = soil(30, 0, 120, 2);
const std::string kSign = sign(100, 20, 5, 30, 3, 4);

std::string deckOf(const std::string& soilCard, const std::string& signCard) {
  return "*K710007BOUNDS\n" + soilCard + "\n" + signCard + "\n99999\n";
}

// One bound met from both sides. The deck is built anew for each value, and a finding counts only
// if it is on `line`, of one of `kinds`, and its message holds `says(outside)`.
struct BoundCase {
  BoundId id;
  std::function<std::string(double)> deck;  // the deck with the value at hand
  long line;                                // the card judged
  double inside, outside;                   // values just either side of the bound
  std::vector<FindingKind> kinds;           // what flags the outside value
  std::function<std::string(double)> says;  // words of the message at `outside`
};

// The bound's number with its unit after a blank, or the number alone when the unit is empty, so
// no trailing blank is left to break the match.
std::string boundWords(BoundId id) {
  const Bound& b = bound(id);
  return number(b.value) + (b.unit.empty() ? "" : " ") + std::string(b.unit);
}

// Each entry varies one field across one bound. For an upper bound the inside value is below it;
// for a lower bound, such as UnitWeightLow, the inside value is above it and the outside value
// below.
std::vector<BoundCase> cases() {
  using K = FindingKind;
  using B = BoundId;
  const auto at = [](B id) { return boundValue(id); };
  // The pressure the message gives for a speed of v mph on a sign.
  const auto pressureAtMph = [](double v) {
    // The intensity field read as a speed in mph: v squared, times the velocity pressure per mph
    // squared and the sign's drag coefficient, brought to a keyable value. The message is expected
    // to quote it as "about N psf", so both factors' cases share this text.
    return "about " +
           number(keyableValue(v * v * boundValue(B::VelocityPressurePerMph2) * boundValue(B::SignDragCoefficient))) +
           " psf";
  };
  // Turns a soil-card builder into a deck builder that keeps the plain sign card.
  const auto soilDeck = [](std::function<std::string(double)> card) {
    return [card](double v) { return deckOf(card(v), kSign); };
  };
  // The sign-card counterpart of soilDeck, keeping the plain soil card.
  const auto signDeck = [](std::function<std::string(double)> card) {
    return [card](double v) { return deckOf(kSoil, card(v)); };
  };
  // The message of a range gives the low number without its unit and the high one with it, as in
  // "low to high unit".
  const auto range = [](B low, B high) {
    return [low, high](double) { return number(boundValue(low)) + " to " + boundWords(high); };
  };
  // For bounds whose message quotes one number, only that number and its unit are sought.
  const auto above = [](B id) { return [id](double) { return boundWords(id); }; };
  // The half height that the half-height factor gives for the 400 sq ft area keyed by both panel
  // cases. Those cases step one hundredth of a foot beyond it on either side, rounded outward to
  // whole hundredths.
  const double half = at(B::PanelHalfHeightPerRootArea) * std::sqrt(400.0);
  return {
      {B::FrictionAngleHigh,
       soilDeck([](double v) { return soil(v, 0, 120, 2); }),
       2,
       at(B::FrictionAngleHigh) - 0.1,
       at(B::FrictionAngleHigh) + 0.1,
       {K::OutOfRange},
       range(B::Zero, B::FrictionAngleHigh)},
      {B::CohesionHigh,
       soilDeck([](double v) { return soil(0, v, 120, 2); }),
       2,
       at(B::CohesionHigh) - 1,
       at(B::CohesionHigh) + 1,
       {K::OutOfRange},
       range(B::Zero, B::CohesionHigh)},
      {B::UnitWeightLow,
       soilDeck([](double v) { return soil(30, 0, v, 2); }),
       2,
       at(B::UnitWeightLow) + 0.1,
       at(B::UnitWeightLow) - 0.1,
       {K::OutOfRange},
       range(B::UnitWeightLow, B::UnitWeightHigh)},
      {B::UnitWeightHigh,
       soilDeck([](double v) { return soil(30, 0, v, 2); }),
       2,
       at(B::UnitWeightHigh) - 0.1,
       at(B::UnitWeightHigh) + 0.1,
       {K::OutOfRange},
       range(B::UnitWeightLow, B::UnitWeightHigh)},
      {B::SafetyFactorLow,
       soilDeck([](double v) { return soil(30, 0, 120, v); }),
       2,
       at(B::SafetyFactorLow) + 0.01,
       at(B::SafetyFactorLow) - 0.01,
       {K::OutOfRange},
       range(B::SafetyFactorLow, B::SafetyFactorHigh)},
      {B::SafetyFactorHigh,
       soilDeck([](double v) { return soil(30, 0, 120, v); }),
       2,
       at(B::SafetyFactorHigh) - 0.1,
       at(B::SafetyFactorHigh) + 0.1,
       {K::OutOfRange},
       range(B::SafetyFactorLow, B::SafetyFactorHigh)},
      {B::Zero,
       signDeck([](double v) { return sign(100, 20, v, 30, 3, 4); }),
       3,
       at(B::Zero) + 0.01,
       at(B::Zero) - 0.01,
       {K::OutOfRange},
       range(B::Zero, B::DepthHigh)},
      {B::AreaHigh,
       signDeck([](double v) { return sign(v, 40, 5, 30, 3, 0); }),
       3,
       at(B::AreaHigh) - 1,
       at(B::AreaHigh) + 1,
       {K::OutOfRange, K::UnitSlip},
       above(B::AreaHigh)},
      {B::HeightHigh,
       signDeck([](double v) { return sign(100, v, 5, 30, 3, 4); }),
       3,
       at(B::HeightHigh) - 0.1,
       at(B::HeightHigh) + 0.1,
       {K::OutOfRange, K::Swapped},
       above(B::HeightHigh)},
      {B::DepthHigh,
       signDeck([](double v) { return sign(100, 90, v, 30, 3, 0); }),
       3,
       at(B::DepthHigh) - 0.1,
       at(B::DepthHigh) + 0.1,
       {K::OutOfRange, K::UnitSlip},
       above(B::DepthHigh)},
      {B::IntensityHigh,
       signDeck([](double v) { return sign(100, 20, 5, v, 3, 0); }),
       3,
       at(B::IntensityHigh) - 0.1,
       at(B::IntensityHigh) + 0.1,
       {K::OutOfRange},
       above(B::IntensityHigh)},
      {B::KHigh,
       signDeck([](double v) { return sign(100, 20, 5, 30, v, 0); }),
       3,
       at(B::KHigh) - 0.1,
       at(B::KHigh) + 0.1,
       {K::OutOfRange},
       above(B::KHigh)},
      {B::TargetBaseHigh,
       signDeck([](double v) { return sign(100, 20, 5, 30, 3, v); }),
       3,
       at(B::TargetBaseHigh) - 0.1,
       at(B::TargetBaseHigh) + 0.1,
       {K::OutOfRange, K::UnitSlip},
       above(B::TargetBaseHigh)},
      {B::SandFrictionLow,
       soilDeck([](double v) { return soil(v, 0, 120, 2); }),
       2,
       at(B::SandFrictionLow) + 0.1,
       at(B::SandFrictionLow) - 0.1,
       {K::OutOfRange},
       above(B::SandFrictionLow)},
      // 1/0.98 is 2 % off 0.98, 1/0.97 is 3 % past it: only the second reads as a reciprocal.
      {B::DistinctReading,
       soilDeck([](double v) { return soil(30, 0, 120, v); }),
       2,
       0.98,
       0.97,
       {K::UnitSlip},
       [](double) { return std::string("keyed as its reciprocal"); }},
      {B::ClayLiquidLimit,
       soilDeck([](double v) { return soil(0, v, 120, 2); }),
       2,
       at(B::ClayLiquidLimit) + 0.1,
       at(B::ClayLiquidLimit) - 0.1,
       {K::OutOfRange, K::UnitSlip},
       above(B::ClayLiquidLimit)},
      {B::VerySoftClay,
       soilDeck([](double v) { return soil(0, v, 120, 2); }),
       2,
       at(B::VerySoftClay) + 0.1,
       at(B::VerySoftClay) - 0.1,
       {K::OtherReading},
       above(B::VerySoftClay)},
      {B::WindPressureLow,
       signDeck([](double v) { return sign(100, 20, 5, v, 3, 4); }),
       3,
       at(B::WindPressureLow) + 0.01,
       at(B::WindPressureLow) - 0.01,
       {K::OutOfRange, K::UnitSlip},
       above(B::WindPressureLow)},
      {B::WindPressureHigh,
       signDeck([](double v) { return sign(100, 20, 5, v, 3, 0); }),
       3,
       at(B::WindPressureHigh) - 0.01,
       at(B::WindPressureHigh) + 0.01,
       {K::OtherReading},
       above(B::WindPressureHigh)},
      {B::VelocityPressurePerMph2,
       signDeck([](double v) { return sign(100, 20, 5, v, 3, 0); }),
       3,
       30,
       110,
       {K::OtherReading},
       pressureAtMph},
      {B::SignDragCoefficient,
       signDeck([](double v) { return sign(100, 20, 5, v, 3, 0); }),
       3,
       30,
       130,
       {K::OtherReading},
       pressureAtMph},
      {B::PanelBottomLow,
       signDeck([](double v) { return sign(400, v, 5, 30, 3, 6); }),
       3,
       std::ceil((at(B::PanelBottomLow) + half) * 100 + 1) / 100,
       std::floor((at(B::PanelBottomLow) + half) * 100 - 1) / 100,
       {K::OtherReading, K::UnitSlip},
       above(B::PanelBottomLow)},
      {B::PanelHalfHeightPerRootArea,
       signDeck([](double v) { return sign(400, v, 2, 30, 3, 6); }),
       3,
       std::ceil(half * 100 + 1) / 100,
       std::floor(half * 100 - 1) / 100,
       {K::PanelTooLow, K::UnitSlip},
       [half](double) { return keyableText(half) + " ft"; }},
      {B::DepthPerHeight,
       signDeck([](double v) { return sign(100, 10, v, 30, 3, 0); }),
       3,
       at(B::DepthPerHeight) * 10 - 0.01,
       at(B::DepthPerHeight) * 10 + 0.01,
       {K::OtherReading, K::Swapped, K::UnitSlip},
       [](double) { return "more than " + number(boundValue(B::DepthPerHeight)) + " times"; }},
  };
}

// Every case is checked twice: the inside deck must yield no matching finding, and the outside
// deck at least one. Other findings on the deck are allowed either way.
TEST(JudgementBounds, EachBoundFlagsJustOutsideAndNotJustInsideWithItsOwnNumber) {
  const std::vector<BoundCase> all = cases();
  // Indexed by the BoundId cast to size_t, which assumes the ids follow kBounds' order. At the
  // end, every entry must have been set.
  std::vector<bool> met(kBounds.size());
  for (const BoundCase& c : all) {
    met[static_cast<size_t>(c.id)] = true;
    const std::string name(bound(c.id).name);
    // A finding of the bound: of its kind, in words that give the bound.
    const auto flagged = [&](const KeepingSink& sink, double value) -> const Finding* {
      for (const Finding& finding : sink.findings)
        if (finding.line == c.line && std::find(c.kinds.begin(), c.kinds.end(), finding.kind) != c.kinds.end() &&
            finding.message.find(c.says(value)) != std::string::npos)
          return &finding;
      return nullptr;
    };
    // The inside value must not be flagged with this bound's words. A finding of another kind or
    // text may still appear and is not counted against it.
    const KeepingSink inside = checkDeck(c.deck(c.inside));
    const Finding* wrong = flagged(inside, c.inside);
    EXPECT_EQ(wrong, nullptr) << name << " at " << c.inside << ": " << (wrong ? wrong->message : "");
    const KeepingSink outside = checkDeck(c.deck(c.outside));
    std::string said;
    // Gathers every message of the outside deck so that a failure shows what the checker did say.
    for (const Finding& finding : outside.findings) said += finding.message + "\n";
    EXPECT_NE(flagged(outside, c.outside), nullptr)
        << name << " at " << c.outside << " should say " << c.says(c.outside) << "\n"
        << said;
  }
  // The results' bounds, judged on results.
  for (BoundId id : {BoundId::BaseLow, BoundId::BaseHigh, BoundId::FinalDepthHigh}) met[static_cast<size_t>(id)] = true;
  // Broms' depth is met from both sides in broms_note_test.cpp.
  met[static_cast<size_t>(BoundId::BromsDepthRatio)] = true;
  // A bound added to the table with no case here, and not named above, fails this line.
  for (size_t i = 0; i < kBounds.size(); ++i) EXPECT_TRUE(met[i]) << kBounds[i].name << " is met by no case";
}

// The base and final-depth bounds judge a computed result, not a card, so they are met through
// buildable and judgeResult directly.
TEST(JudgementBounds, ResultsAreJudgedByTheBaseAndDepthBounds) {
  // Taken as floats because SignResult is built from floats below, so low + 0.01f and the other
  // steps are reckoned in the same type.
  const float low = static_cast<float>(boundValue(BoundId::BaseLow));
  const float high = static_cast<float>(boundValue(BoundId::BaseHigh));
  const float deepest = static_cast<float>(boundValue(BoundId::FinalDepthHigh));
  // A result just inside or outside one bound, with whether it may be built and the bound it
  // meets.
  struct ResultCase {
    SignResult result;
    bool buildable;
    BoundId id;
  };
  // A trial (no target), so that the base found is what is judged.
  const ResultCase results[] = {
      {{5.0f, 2.0f, low + 0.01f}, true, BoundId::BaseLow},
      {{5.0f, 2.0f, low - 0.01f}, false, BoundId::BaseLow},
      {{5.0f, 2.0f, high - 0.01f}, true, BoundId::BaseHigh},
      {{5.0f, 2.0f, high + 0.01f}, false, BoundId::BaseHigh},
      {{deepest - 0.1f, 2.0f, 4.0f}, true, BoundId::FinalDepthHigh},
      {{deepest + 0.1f, 2.0f, 4.0f}, false, BoundId::FinalDepthHigh},
  };
  // The sign of the plain card with a target of 0, so that a trial's found base is what the bounds
  // judge.
  const SignInput trial{100, 20, 5, 30, 3, 0};
  for (const ResultCase& c : results) {
    // buildable and judgeResult must agree: no finding for a buildable result, and exactly one
    // otherwise.
    EXPECT_EQ(buildable(trial, c.result), c.buildable) << bound(c.id).name;
    std::vector<Finding> findings;
    judgeResult(trial, c.result, findings);
    ASSERT_EQ(findings.size(), c.buildable ? 0u : 1u) << bound(c.id).name;
    if (!c.buildable) {
      // The one finding must quote the bound's own number as "(about N ft)". A number written
      // again in the message breaks this match when the table moves.
      EXPECT_NE(findings[0].message.find("(about " + number(bound(c.id).value) + " ft)"), std::string::npos)
          << findings[0].message;
    }
  }
}

}  // namespace
