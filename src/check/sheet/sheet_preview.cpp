/*
 * Builds a DeckPreview from one deck's checked cards. Each problem up to kContentsLimit gets a
 * contents entry with its solved and missed signs, errors and warnings, and the preview also
 * counts problems not designed or not listed. deckStarted resets it, cardChecked takes cards in
 * deck order, and deckFinished records which problem was open when a run stops.
 */
#include "check/sheet/sheet_preview.h"

#include "base/text_forms.h"

void PreviewSink::deckStarted(const DeckInfo&) {
  preview_ = DeckPreview{};
  openProblem_ = 0;
}

void PreviewSink::deckFinished(const DeckSummary& summary) {
  preview_.summary = summary;
  if (!summary.endsNormally) preview_.stoppedInProblem = openProblem_;
}

void PreviewSink::cardChecked(const CheckedCard& card) {
  if (card.problem == nullptr) return;
  const bool reached = card.problem->notDesignedAfter == 0;
  if (reached && card.view.role == CardRole::Control) openProblem_ = card.problem->index;
  if (reached && card.view.role == CardRole::Sentinel) openProblem_ = 0;
  // Problem indices count from 1, so problem n's entry is pushed at n - 1. Cards of a problem past
  // the limit find no entry at the size check below.
  const size_t index = static_cast<size_t>(card.problem->index - 1);
  if (!reached && card.view.role == CardRole::Control) ++preview_.problemsNotDesigned;
  if (card.view.role == CardRole::Control) {
    if (index >= kContentsLimit) {
      ++preview_.problemsNotListed;
      return;
    }
    ProblemPreview problem;
    problem.line = card.problem->line;
    problem.number.assign(card.problem->number);
    problem.title.assign(trimmed(card.problem->title));
    problem.notDesigned = card.problem->notDesignedAfter > 0;
    preview_.problems.push_back(std::move(problem));
  }
  if (index >= preview_.problems.size()) return;
  ProblemPreview& problem = preview_.problems[index];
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
