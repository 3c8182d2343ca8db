#include "check/deck_walk.h"

#include <optional>
#include <string>

#include "check/card_view.h"
#include "check/deck_checker.h"
#include "deck/card_reads.h"
#include "deck/deck_driver.h"

namespace {

// Passes everything on but the end of the deck, which it keeps, and keeps
// the text of the last card: when signfound stops at a control card keyed
// where a soil or sign card is due, that card opens a problem it never
// reaches.
class HoldEnd : public CheckSink {
 public:
  explicit HoldEnd(CheckSink& sink) : sink_(sink) {}
  void deckStarted(const DeckInfo& deck) override { sink_.deckStarted(deck); }
  void cardChecked(const CheckedCard& card) override {
    lastLine_ = card.view.line;
    lastText_.assign(card.view.record);
    if (card.problem != nullptr)
      lastProblem_ = *card.problem;
    else
      lastProblem_.reset();
    sink_.cardChecked(card);
  }
  void deckFinding(const Finding& finding) override { sink_.deckFinding(finding); }
  void deckFinished(const DeckSummary& summary) override { summary_ = summary; }
  bool readsNoteMessages() const override { return sink_.readsNoteMessages(); }
  bool wantsSolveTrace() const override { return sink_.wantsSolveTrace(); }

  std::optional<DeckSummary> summary_;
  long lastLine_ = 0;
  std::string lastText_;
  std::optional<ProblemContext> lastProblem_;  // of the last card, its names kept by the checker

 private:
  CheckSink& sink_;
};

bool isControl(std::string_view record) {
  return readCardWords(record).marker == kControlMarker;
}

// The cards after the stop, read with the layouts signfound would read them
// with had it gone on; nothing is solved and nothing is found on them.
void passCardsAfterStop(DeckReader& reader, const DeckSummary& summary, const HoldEnd& held, CheckSink& sink) {
  enum class Next { Control, Soil, Sign } next = Next::Control;
  ProblemContext problem;
  problem.notDesignedAfter = summary.errorLine;
  problem.index = summary.problems;
  std::string number, title;
  const auto pass = [&](const CardView& view, const ProblemContext* context) {
    sink.cardChecked(CheckedCard{view, {}, context, nullptr});
  };
  const auto open = [&](const DeckCard& card) {
    const CardWords words = readCardWords(card.text);
    number.assign(words.problemNumber.begin(), words.problemNumber.end());
    title.assign(words.title.begin(), words.title.end());
    ++problem.index;
    problem.line = card.line;
    problem.number = number;
    problem.title = title;
    pass(controlCardView(card, CardRole::Control), &problem);
    next = Next::Soil;
  };
  const bool stoppedAtLastCard = held.lastLine_ == summary.errorLine;
  if (stoppedAtLastCard && isControl(held.lastText_)) {
    // The card signfound stopped at opens a problem of its own.
    open(DeckCard{held.lastLine_, held.lastText_, DroppedTail{}, {}});
  } else if (stoppedAtLastCard && held.lastProblem_) {
    // Stopped at a soil or sign card: the cards up to the problem's sentinel
    // are the rest of that problem, never read.
    problem = *held.lastProblem_;
    problem.notDesignedAfter = summary.errorLine;
    next = Next::Sign;
  }
  long line = summary.errorLine;
  for (;;) {
    std::string_view text;
    if (reader.readRecord(&text) != ReadFailure::None) return;
    const DeckCard card{++line, text, reader.droppedTail(), {}};
    if (isControl(text) && next != Next::Soil) {
      open(card);
      continue;
    }
    switch (next) {
      case Next::Control: {
        CardView view = controlCardView(card, CardRole::Skipped);
        view.skipReason = SkipReason::BetweenProblems;
        pass(view, nullptr);
        break;
      }
      case Next::Soil:
        pass(soilCardView(card), &problem);
        next = Next::Sign;
        break;
      case Next::Sign: {
        const RealCardRead<SignInput> read = readSignCard(text);
        const bool sentinel = read.ok() && isSentinel(read.card.area);
        pass(signCardView(card, sentinel ? CardRole::Sentinel : CardRole::Sign), &problem);
        if (sentinel) next = Next::Control;
        break;
      }
    }
  }
}

}  // namespace

DeckSummary walkDeckInto(DeckReader& reader, const DeckInfo& deck, CheckSink& sink) {
  sink.deckStarted(deck);
  if (!sink.wantsCardsAfterStop()) {
    DeckChecker checker(sink);
    DeckDriver::run(reader, checker);
    return checker.summary();
  }
  HoldEnd held(sink);
  DeckChecker checker(held);
  DeckDriver::run(reader, checker);
  const DeckSummary summary = checker.summary();
  // Only a card that was read but not understood leaves cards after it.
  if (!summary.endsNormally && summary.errorNumber == err::kConversionError) {
    sink.cardsAfterStopFollow();
    passCardsAfterStop(reader, summary, held, sink);
  }
  sink.deckFinished(held.summary_ ? *held.summary_ : summary);
  return summary;
}
