/*
 * Gathers a deck's data during the first walk. Every card goes to SheetParts, and problems met on
 * the shown lines get a contents row with their counts. deckStarted resets all state, so one sink
 * can walk deck after deck, and deckFinished stores the summary and the parts. openProblem_
 * follows the control and sentinel cards of the problems signfound reaches, so that a stop inside
 * one of them can be recorded.
 */
#include "sheet/sheet_preview.h"

#include "base/text_forms.h"

void PreviewSink::deckStarted(const DeckInfo&) {
  preview_ = DeckPreview{};
  parts_ = SheetParts{};
  openProblem_ = 0;
  lastListed_ = 0;
}

void PreviewSink::deckFinished(const DeckSummary& summary) {
  preview_.summary = summary;
  preview_.parts = parts_.finish();
  // preview_ was reset at the deck's start, so after a normal end stoppedInProblem stays 0.
  if (!summary.endsNormally) preview_.stoppedInProblem = openProblem_;
}

void PreviewSink::cardChecked(const CheckedCard& card) {
  parts_.cardChecked(card);
  const long line = card.view.line;
  if (shown_.holds(line) && card.view.role == CardRole::Sign) ++preview_.signsShown;
  if (card.problem == nullptr) return;
  // A problem with notDesignedAfter 0 is one signfound reaches. Only such problems open and close
  // openProblem_; each of the other problems is counted once, by its control card.
  const bool reached = card.problem->notDesignedAfter == 0;
  if (reached && card.view.role == CardRole::Control) openProblem_ = card.problem->index;
  if (reached && card.view.role == CardRole::Sentinel) openProblem_ = 0;
  if (!reached && card.view.role == CardRole::Control) ++preview_.problemsNotDesigned;
  // A problem is listed from its first card on the lines shown: its control
  // card, or the card a part continues it at; it counts what is shown of it.
  if (!shown_.holds(line)) return;
  std::vector<ProblemPreview>& problems = preview_.problems;
  // lastListed_ changes only when another problem first shows on the shown lines, so a problem
  // gets one row even when its first shown card is not its control card.
  if (card.problem->index != lastListed_) {
    lastListed_ = card.problem->index;
    // Past the limit, each further problem is counted once, since lastListed_ is already set, and
    // none of its cards add to any row.
    if (problems.size() >= kContentsLimit) {
      ++preview_.problemsNotListed;
      return;
    }
    ProblemPreview problem;
    problem.index = card.problem->index;
    problem.line = card.problem->line;
    problem.number.assign(card.problem->number);
    problem.title.assign(trimmed(card.problem->title));
    problem.notDesigned = card.problem->notDesignedAfter > 0;
    problems.push_back(std::move(problem));
  }
  // Cards of a problem left unlisted stop here and count nowhere.
  if (problems.empty() || problems.back().index != card.problem->index) return;
  ProblemPreview& problem = problems.back();
  if (card.row != nullptr) {
    if (card.row->outcome.status == SolveStatus::Solved)
      ++problem.signsSolved;
    else
      ++problem.signsMissed;
  }
  for (const Finding& finding : card.findings) {
    if (finding.severity == Severity::Error) ++problem.errors;
    if (finding.severity == Severity::Warning) ++problem.warnings;
  }
}
