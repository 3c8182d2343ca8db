// The first walk of the calculation sheet: the summary and the list of
// problems that stand at the top of the page, before the cards they count.
#pragma once

#include <string>
#include <vector>

#include "check/check_sink.h"
#include "sheet/sheet_parts.h"

// One problem as the first walk saw it, for the contents at the top.
struct ProblemPreview {
  int index = 0;  // 1 for the deck's first problem
  long line = 0;
  std::string number;
  std::string title;
  int signsSolved = 0;
  int signsMissed = 0;
  int errors = 0;
  int warnings = 0;
  bool notDesigned = false;  // after the line where signfound stops
};

// The contents list the first problems of the sheet only, so that the
// memory of the first walk stays bounded however many problems the deck holds.
inline constexpr size_t kContentsLimit = 1000;

struct DeckPreview {
  DeckSummary summary;
  // The first kContentsLimit problems the sheet shows: on the lines it
  // shows, or begun before them and continued there.
  std::vector<ProblemPreview> problems;
  long problemsNotListed = 0;
  // The parts to print the whole sheet in; one when it prints at once.
  std::vector<SheetPart> parts;
  int signsShown = 0;            // sign cards on the lines the sheet shows
  long problemsNotDesigned = 0;  // after the line where signfound stops
  // The deck's last card, after the line a run stops at too: where its last part ends.
  long lastLine() const { return parts.empty() ? 0 : parts.back().lastLine; }
  // The problem (its index) inside which signfound stops, before its
  // sentinel card: its report has no soil line. 0 when none.
  int stoppedInProblem = 0;
};

// The first walk: keeps the summary and the contents, writes nothing.
class PreviewSink : public CheckSink {
 public:
  // `shown`: the lines of each deck the sheet shows.
  explicit PreviewSink(LineRange shown = {}) : shown_(shown) {}
  void deckStarted(const DeckInfo&) override;
  void cardChecked(const CheckedCard& card) override;
  void deckFinding(const Finding&) override {}
  void deckFinished(const DeckSummary& summary) override;
  // The problems after signfound's stop are listed too.
  bool wantsCardsAfterStop() const override { return true; }

  const DeckPreview& preview() const { return preview_; }

 private:
  LineRange shown_;
  DeckPreview preview_;
  SheetParts parts_;
  int openProblem_ = 0;  // the problem whose sentinel is still to come
  int lastListed_ = 0;   // the problem last met on the lines shown
};
