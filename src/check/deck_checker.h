// The checker's consumer of the deck walk: it looks at every card the walk
// hands on, says what it finds, and passes cards, findings, rows and the
// summary to a sink. It keeps only the current problem, so memory stays flat.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "check/check_sink.h"
#include "deck/deck_consumer.h"

// The bytes of a line the checker keeps (DeckReader::keepAtMost); the rest
// of a longer line is counted, not kept. Far more than the 80 columns any
// card read looks at, so every field and what a finding quotes is whole.
inline constexpr size_t kCheckedLineBytes = 4096;

class DeckChecker : public DeckConsumer {
 public:
  // `sink` receives every card, finding and row, and the summary at the end.
  explicit DeckChecker(CheckSink& sink)
      : sink_(sink), noteMessages_(sink.readsNoteMessages()), tracing_(sink.wantsSolveTrace()) {}

  bool wantsFieldSpans() const override { return true; }
  // The walk's own solve records its path for a sink that shows it.
  SolveTrace* solveTrace() override { return tracing_ ? &trace_ : nullptr; }
  void cardSkipped(const DeckCard& card, const CardWords& words, SkipReason reason) override;
  void problemOpened(const DeckCard& card, const CardWords& words) override;
  void soilRead(const DeckCard& card, const SoilParameters& soil, const SoilCoefficients& coefficients) override;
  void signSolved(const DeckCard& card, const SignInput& sign, const SolveOutcome& outcome) override;
  void sentinelRead(const DeckCard& card, const SignInput& sign) override;
  void deckEnded(long lines) override;
  void walkFailed(const DeckFailure& failure) override;

  const DeckSummary& summary() const { return summary_; }

 private:
  // Adds a finding of the current card.
  void add(FindingKind kind, long column, std::string message);
  // Hands the current card and its findings on, then forgets them.
  void pass(const CardView& view, const SignRow* row = nullptr);
  void count(const Finding& finding);
  // A finding of no card, handed on at once.
  void passDeckFinding(Finding finding);

  // The checks, each adding what it finds on the current card.
  void checkBytes(const DeckCard& card);
  void checkFields(const CardView& view);
  void checkRanges(const CardView& view);
  void checkSoilLine();
  void checkEncoding(const DeckCard& card);
  // A note for a number keyed past the card's last field; a warning for a
  // sign card's numbers after another's column 40 (a line break lost).
  void checkAfterLastField(const CardView& view);
  // A note for a title cut at column 80.
  void checkTitle(const CardView& view);
  // The cause of a field signfound cannot read as a number, for its
  // run-ends finding (run_stops.cpp); a degree sign's at `degree`.
  std::string stopCause(const DeckFailure& failure, const CardView& view, const FieldView& field);
  std::string degreeCause(const DeckFailure& failure, size_t degree);
  // `slipped`: the card or its soil already has a warning, from which what
  // the solver does follows.
  void checkOutcome(const SignInput& sign, const SolveOutcome& outcome, const std::string& reportLine, bool slipped);

  // How the findings name the current problem: "problem 0007", or by its line.
  const std::string& problemLabel() const { return problemLabel_; }
  static std::string labelOf(const ProblemContext& problem);
  // Why a sign was missed; None when solved.
  MissReason missReason(const SignInput& sign, const SolveOutcome& outcome) const;

  CheckSink& sink_;
  bool noteMessages_;
  bool tracing_;
  SolveTrace trace_;               // the current sign's solve, when tracing_
  DeckSummary summary_;
  std::vector<Finding> findings_;  // of the current card; reused
  ProblemContext problem_;
  std::string problemNumber_;      // the current problem's, owned
  std::string problemTitle_;
  // Built once a problem: every sign card's checks name it.
  std::string problemLabel_ = labelOf(ProblemContext{});
  bool firstCard_ = true;
  bool inStrayRun_ = false;        // the last card skipped held numbers
  long lastSentinelLine_ = 0;
  long lastLineLength_ = 0;
  std::array<bool, 6> flagged_{};  // fields of the current card with a finding
  bool problemCause_ = false;      // the soil card is spoilt by a keying slip
  bool soilFlagged_ = false;       // the soil card has a warning
  bool encodingSeen_ = false;      // the first line shows another encoding
  bool lineEndsSeen_ = false;
  bool quotedCardsSeen_ = false;   // a control card between quotes has been said      // a line ended in a carriage return has been noted
  long fourNinesLine_ = 0;         // of the current problem's sign card of four nines
  std::string soilRecord_;         // the current problem's soil card as keyed
  size_t lastTailBytes_ = 0;  // of the card being checked: bytes past those the reader kept
};
