/*
 * Decides whether a solved sign design gets the note that it is shallower than Broms' depth, and
 * records that note. shallowerThanBroms compares the design's depth with the bounds table's ratio
 * times Broms' depth, and is never true without a Broms depth. noteBromsDepth adds one BromsDepth
 * finding when the test holds.
 */
#include "check/broms_note.h"

#include <string>

#include "base/text_forms.h"
#include "check/finding_text.h"
#include "check/judgement_bounds.h"

bool shallowerThanBroms(const SignResult& result, const BromsDepth& broms) {
  return broms.hasDepth() && result.depth < boundValue(BoundId::BromsDepthRatio) * broms.depth;
}

void noteBromsDepth(const SignResult& result, const BromsDepth& broms, std::vector<Finding>& out, bool noteMessages) {
  if (!shallowerThanBroms(result, broms)) return;
  std::string message;
  // When noteMessages is false the message stays empty, so the six numbers are never formatted.
  if (noteMessages)
    message = findingText<FindingText::ShallowerThanBroms>(
        arg<"depth">(shortestDecimal(result.depth)), arg<"broms">(shortestDecimal(broms.depth)),
        arg<"base">(shortestDecimal(broms.base)), arg<"load">(shortestDecimal(broms.load)),
        arg<"height">(shortestDecimal(broms.height)),
        arg<"soil">(broms.soilCase == BromsCase::Cohesive ? "clay (friction angle 0)" : "sand (no cohesion)"));
  out.push_back(makeFinding(FindingKind::BromsDepth, 0, 1, std::move(message)));
}
