#include "check/check_sink.h"

// Gives a checked card a caption from its role, its problem and its sign row.
std::string_view cardRoleCaption(const CheckedCard& card) {
  // A problem signfound never reaches overrides every role but Skipped, which falls through to the
  // skip reason below.
  if (card.problem != nullptr && card.problem->notDesignedAfter > 0) {
    switch (card.view.role) {
      case CardRole::Control:
        return "control card, opens a problem signfound never reaches";
      case CardRole::Soil:
        return "soil card, never reached";
      case CardRole::Sign:
        return "sign card, never reached";
      case CardRole::Sentinel:
        return "sentinel card, never reached";
      case CardRole::Skipped:
        break;
    }
  }
  switch (card.view.role) {
    case CardRole::Control:
      return "control card, opens a problem";
    case CardRole::Soil:
      return card.problem != nullptr && card.problem->soilRead ? "soil card" : "soil card, not read";
    case CardRole::Sign:
      if (card.row == nullptr) return "sign card, not read";
      // Only SolveStatus::Solved reads "solved"; every other status of a read sign reads "missed".
      return card.row->outcome.status == SolveStatus::Solved ? "sign card, solved" : "sign card, missed";
    case CardRole::Sentinel:
      return "sentinel card, ends the problem's signs";
    case CardRole::Skipped:
      break;
  }
  // Any skip reason other than BeforeFirstProblem reads as between problems.
  return card.view.skipReason == SkipReason::BeforeFirstProblem ? "skipped, before the first problem"
                                                                 : "skipped, between problems";
}
