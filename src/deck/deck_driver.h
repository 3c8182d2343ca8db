// The walk through the deck: problems found, their soil derived, their signs
// solved, every step handed to a consumer in deck order.
#pragma once

#include <array>

#include "deck/card_words.h"
#include "deck/deck_consumer.h"
#include "deck/deck_reader.h"

// Where the driver stands in the deck.
enum class DriverState {
  FirstCard,     // no card read yet
  Scanning,      // looking for the next control card
  SoilExpected,  // a problem is open; its soil card comes next
  SignExpected,  // a sign card or the sentinel comes next
};

// The area at and above which a sign card is the sentinel.
inline constexpr float kSentinelArea = 9999.9f;

// True when a sign card with this area is the sentinel that ends the signs.
bool isSentinel(float area);

// True when `card`, read in `state` (FirstCard or Scanning), opens a problem.
bool opensProblem(const CardWords& card, DriverState state);

// The same walk one card at a time, for a caller that walks two decks in
// step: each step reads one record and makes exactly one call of the
// consumer.
class DeckStepper {
 public:
  DeckStepper(DeckReader& deck, DeckConsumer& consumer)
      : deck_(deck), consumer_(consumer), withSpans_(consumer.wantsFieldSpans()), solves_(consumer.solvesSigns()) {}
  // Reads the next record and hands it on; false once deckEnded or
  // walkFailed has been handed on (and for every later call).
  bool step();

 private:
  void fail(int number, const DeckCard& at, int field);

  DeckReader& deck_;
  DeckConsumer& consumer_;
  bool withSpans_;
  bool solves_;
  DriverState state_ = DriverState::FirstCard;
  bool problemSeen_ = false;
  bool ended_ = false;
  SoilParameters soil_;
  SoilCoefficients coefficients_;
  long line_ = 0;
  std::array<RealFieldSpan, 6> signSpans_;
};

class DeckDriver {
 public:
  // Reads the deck to its end or its first failure, handing every card to
  // `consumer`. Ends with deckEnded or walkFailed (24 where a soil or sign
  // card is expected, 39, 64 or 98, on the deck's unit and name). What the
  // consumer raises passes through.
  static void run(DeckReader& deck, DeckConsumer& consumer);
};
