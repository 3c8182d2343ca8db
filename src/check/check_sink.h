// What the checker hands on as it walks a deck, in deck order: every card
// with its findings, a row for every sign, the findings that belong to no
// card, and a summary at the end. Each output format is one sink; nothing is
// held back, so a deck of any size is checked in flat memory.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "check/card_view.h"
#include "check/finding.h"
#include "check/miss_reason.h"
#include "design/broms_depth.h"
#include "design/sign.h"
#include "design/soil.h"

// The problem a card belongs to, as far as the walk has read it.
struct ProblemContext {
  int index = 0;             // 1 for the deck's first problem; 0 outside any
  long line = 0;             // of its control card
  std::string_view number;   // columns 5-8 of its control card
  std::string_view title;    // columns 9-80, trailing blanks kept
  bool soilRead = false;
  SoilParameters soil;
  SoilCoefficients coefficients;
  int signs = 0;             // sign cards read so far
  // For a problem signfound never reaches: the line it stops at before it.
  long notDesignedAfter = 0;
};

// One sign card solved or missed, as the tables show it.
struct SignRow {
  long line = 0;
  SignInput sign;
  SolveOutcome outcome;
  MissReason missReason = MissReason::None;
  std::string reportLine;  // as the report prints it, without carriage control
  BromsDepth broms;        // Broms' depth beside a design, or why none
};

// One card and what the checker found on it. `row` is set for sign cards
// solved or missed, `problem` for cards within a problem.
struct CheckedCard {
  const CardView& view;
  std::span<const Finding> findings;
  const ProblemContext* problem;
  const SignRow* row;
};

// How the walk of a deck ended, and what it met on the way.
struct DeckSummary {
  long lines = 0;
  int problems = 0;
  int signsSolved = 0;
  int signsMissed = 0;
  int trials = 0;               // signs solved without a target base
  int trialsNotBuildable = 0;   // of those, with a base or depth nobody builds
  int designsNotBuildable = 0;  // signs solved for a target base that cannot be built
  std::array<int, kFindingKindCount> findingsByKind{};
  int errors = 0;
  int warnings = 0;
  int notes = 0;
  bool endsNormally = true;
  int errorNumber = 0;     // signfound's error at its end, when not normal
  long errorLine = 0;      // the line it meets it at
  std::string errorText;   // the catalogue's words for it
};

// The deck as the run found it: what a sheet says it was made from.
struct DeckInfo {
  std::string_view name;      // as the user named it; "-" for standard input
  long long size = -1;        // bytes; -1 when not known (a pipe)
  std::string_view modified;  // local time of its last change, "2026-12-14 23:49:40 +0000"; empty when not known
};

// What the walk made of a card, in a few words: "sign card, missed",
// "skipped, between problems"; the same in every format.
std::string_view cardRoleCaption(const CheckedCard& card);

// The name under which the text formats show a deck: standard input as
// compilers name it, "<stdin>".
inline std::string_view shownDeckName(std::string_view name) { return name == "-" ? "<stdin>" : name; }

// The sheet's preview: a first walk of each deck, whose summary stands at
// the top of the page before the cards it counts.
struct DeckPreview;

// The life of a run as the output formats see it. Every hook but the four of
// a deck's walk has an empty default, so a format overrides what it uses.
class CheckSink {
 public:
  virtual ~CheckSink() = default;
  // Before any deck, with the names of every deck to come.
  virtual void runStarted(std::span<const std::string>) {}
  virtual void deckStarted(const DeckInfo& deck) = 0;
  virtual void cardChecked(const CheckedCard& card) = 0;
  // A finding that belongs to no card: the deck as a whole, its end.
  virtual void deckFinding(const Finding& finding) = 0;
  virtual void deckFinished(const DeckSummary& summary) = 0;
  // A deck that could not be opened or read; after the run layer said why.
  virtual void deckNotRead(std::string_view, std::string_view) {}
  // After the last deck.
  virtual void runFinished() {}

  // Whether each deck is to be walked first into a preview, which is handed
  // over before the walk into this sink; a deck that cannot be walked twice
  // is then copied first.
  virtual bool wantsPreview() const { return false; }
  virtual void previewFinished(const DeckPreview&) {}
  // Whether the deck's walk went as its preview did (a deck changed between
  // the two walks makes a sheet whose summary is wrong).
  virtual bool matchedPreview() const { return true; }
  // Whether the cards after the line where signfound stops are to be handed
  // on too, as cards of problems it never reaches.
  virtual bool wantsCardsAfterStop() const { return false; }
  // Before the first of those cards: a sink that hands the walk on to
  // others can keep them from those that do not want them.
  virtual void cardsAfterStopFollow() {}
  // Whether the sink shows the messages of notes; a sink that does not is
  // spared the cost of the one built for most signs of a deck of trials.
  virtual bool readsNoteMessages() const { return true; }
};