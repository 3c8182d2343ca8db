// What the walk of a deck hands on, card by card, in deck order. Both
// programs walk a deck the same way; only what they do with each step
// differs: one writes the report, the other collects findings and rows.
#pragma once

#include <span>
#include <string_view>

#include "base/run_error.h"
#include "deck/card_words.h"
#include "deck/deck_reader.h"
#include "deck/real_field_span.h"
#include "design/sign.h"
#include "design/soil.h"

// One record of the deck as the walk read it. The text is valid only during
// the call that receives it.
struct DeckCard {
  long line = 0;  // counted from 1
  std::string_view text;
  DroppedTail tail;  // what a reader that keeps part of a line dropped
  // A soil or sign card's fields as the walk read them, up to and including
  // the first bad one, for a consumer that asks; empty otherwise.
  std::span<const RealFieldSpan> fields;
};

// Why a card read while looking for a problem opened none.
enum class SkipReason {
  BeforeFirstProblem,  // no problem has been opened yet
  BetweenProblems,     // after a sentinel
};

// What the walk expected when the deck failed.
enum class ExpectedCard { Control, Soil, Sign };

// The failure that ends a run: its catalogue number on the deck's unit, the
// card it happened at (line one past the last, and no text, at the end of the
// deck or when a line could not be read), the card expected there and, for a
// conversion error, the first bad field.
struct DeckFailure {
  RunError error;
  DeckCard card;
  ExpectedCard expected = ExpectedCard::Control;
  int field = -1;  // index in the card's layout; -1 when no field is to blame
};

class DeckConsumer {
 public:
  virtual ~DeckConsumer() = default;
  // Whether the soil and sign cards come with their fields' places: reading
  // them once costs the report nothing it does not need.
  virtual bool wantsFieldSpans() const { return false; }
  // Whether sign cards are solved: a consumer that only looks at where the
  // problems stand is handed each sign with an empty (missed) outcome.
  virtual bool solvesSigns() const { return true; }
  virtual void cardSkipped(const DeckCard& card, const CardWords& words, SkipReason reason) = 0;
  // The control card that opens a problem; the soil card is read next.
  virtual void problemOpened(const DeckCard& card, const CardWords& words) = 0;
  virtual void soilRead(const DeckCard& card, const SoilParameters& soil, const SoilCoefficients& coefficients) = 0;
  virtual void signSolved(const DeckCard& card, const SignInput& sign, const SolveOutcome& outcome) = 0;
  // The sentinel card that ends the problem's signs.
  virtual void sentinelRead(const DeckCard& card, const SignInput& sign) = 0;
  // The end of the deck while looking for a problem: the normal end.
  virtual void deckEnded(long lines) = 0;
  // The failure that ends the walk; nothing follows it.
  virtual void walkFailed(const DeckFailure& failure) = 0;
};
