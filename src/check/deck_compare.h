// What changed between two revisions of a deck: problems matched by their
// number and title and by their order, signs by their place in the problem,
// so that a comment added above shifts nothing. Both decks are walked by the
// same walk as signfound's, in step, in flat memory: a first walk of each
// without solving keeps only a key of each problem (8 bytes), from which the
// problems are matched, and the second walks hold at most a bounded window of
// signs of each side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "deck/deck_reader.h"
#include "design/sign.h"
#include "design/soil.h"

// What one change is.
enum class ChangeKind {
  ProblemAdded,
  ProblemRemoved,
  ProblemRetitled,  // matched by its place; its number or title changed
  SoilChanged,
  CardsAdded,  // cards signfound skips (comments), before a problem or at the end
  CardsRemoved,
  CardsChanged,
  SignAdded,
  SignRemoved,
  SignChanged,  // its card's values changed
  ResultMoved,  // the same card, another result (its soil changed)
  EndChanged,   // where and how signfound's run ends
};

// The name a table gives the kind: "sign-added".
std::string_view changeKindName(ChangeKind kind);

// A sign's result as the comparison shows it.
struct ResultView {
  bool present = false;  // the sign is in that deck
  bool solved = false;
  float depth = 0, flange = 0, base = 0;
};

struct DeckChange {
  ChangeKind kind = ChangeKind::SignChanged;
  long oldLine = 0;     // in OLD; for an added item, 0
  long newLine = 0;     // in NEW; for a removed item, the line it stood before
  std::string problem;  // the problem's number as keyed, trailing blanks cut
  int sign = 0;         // the sign's place in its problem, from 1; 0 for none
  std::string what;     // the change in words; deck text shown printable
  ResultView oldResult, newResult;
  bool moved = false;  // a result differs: a sign's, or where the run ends
};

// Takes every change, in NEW's order.
class CompareSink {
 public:
  virtual ~CompareSink() = default;
  virtual void change(const DeckChange& change) = 0;
  virtual void finished(bool moved) { (void)moved; }
};

// Opens a deck again from its first byte, as many times as the comparison
// walks it; a null reader when it cannot.
class DeckOpener {
 public:
  virtual ~DeckOpener() = default;
  virtual std::unique_ptr<DeckReader> open() = 0;
};

struct CompareLimits {
  // The most problems a deck may hold: their keys are what the comparison
  // keeps whole (8 bytes each).
  size_t problems = size_t{1} << 22;
  // How far ahead, in problems and in signs, an insertion or removal is
  // looked for before two items are taken as one changed.
  size_t window = 64;
};

enum class CompareStatus { Same, Moved, TooLarge, Unreadable };

struct CompareOutcome {
  CompareStatus status = CompareStatus::Same;
  bool inNew = false;   // TooLarge and Unreadable: of NEW, else of OLD
  std::string trouble;  // why, after the deck's name ("holds more than ...")
  int readError = 0;    // Unreadable: the system's error number of the failed read, if any
};

// Compares OLD with NEW into `sink`. Pure but for the readers' reads.
CompareOutcome compareDecks(DeckOpener& older, DeckOpener& newer, CompareSink& sink, const CompareLimits& limits = {});

// Every change of two decks held in memory, for the page.
struct DeckComparison {
  CompareOutcome outcome;
  std::vector<DeckChange> changes;
};

// Compares OLD with NEW and keeps every change.
DeckComparison collectComparison(DeckOpener& older, DeckOpener& newer, const CompareLimits& limits = {});
