// The page's check of a deck: one walk of the checker, handed to the page as
// one JSON document, so that the page reads fields, not the checker's text.
//
//   {"status": "clean"|"warnings"|"errors"|"unread",
//    "lines": N, "signs": N, "errors": N, "warnings": N, "notes": N,
//    "findings": [FINDING...], "findingsKept": N,   the first findingsKept of them
//    "cards": [{"line", "role", "caption", "problem", "fields": [FIELD...],
//               "findings": [FINDING...]}...],      the cards of the window asked for
//    "rows": [ROW...],                              the first rowsKept signs, and the window's
//    "parts": [{"firstLine", "lastLine", "firstProblem", "lastProblem", "signs"}...]}
//   FINDING: {"kind", "line", "column", "severity", "message", "text"}
//   FIELD:   {"name", "unit", "first", "last", "keyed", "number", "value"}
//   ROW:     an object of the checker's JSON Lines table
#pragma once

#include <string>
#include <string_view>

#include "check/check_sink.h"

// What of a deck the page shows: the first rows and findings, and the cards
// of lines firstLine..lastLine in full. A deck of millions of cards keeps
// memory bounded by these, not by its size.
struct PageWindow {
  long firstLine = 1;
  long lastLine = 0;
  long rowsKept = 0;
  long findingsKept = 0;
};

// Walks the deck open at `deckFd` from its start, named `deck.name` in what
// it says, and returns the document above.
std::string checkDeckForPage(int deckFd, const DeckInfo& deck, const PageWindow& window);
