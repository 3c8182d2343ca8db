// The walk through the deck: problems found, their soil derived, their signs
// solved, every step handed to a consumer in deck order.
#pragma once

#include "deck/deck_consumer.h"
#include "deck/deck_reader.h"

// Where the driver stands in the deck.
enum class DriverState {
  FirstCard,     // no card read yet
  Scanning,      // looking for the next control card
  SoilExpected,  // a problem is open; its soil card comes next
  SignExpected,  // a sign card or the sentinel comes next
};

// Whether a sign card's area makes it the sentinel card that ends a
// problem's signs. The test is a stored difference compared with zero, so a
// NaN area is a sign to solve, not the end of the list.
bool isSentinel(float area);

class DeckDriver {
 public:
  // Reads the deck to its end or its first failure, handing every card to
  // `consumer`. Ends with deckEnded or walkFailed (24 where a soil or sign
  // card is expected, 39, 64 or 98, on the deck's unit and name). What the
  // consumer raises passes through.
  static void run(DeckReader& deck, DeckConsumer& consumer);
};
