// The page's check of a deck: one walk of the checker, whose findings, cards
// and rows the page shows, kept as compact text rather than printed by the
// whole program and parsed again.
#pragma once

#include <string>
#include <string_view>

struct PageCheck {
  int status = 0;        // as signfound-check's exit status for the deck: 0, 1, 2, or 3 (not read to its end)
  long rowCount = 0;     // the deck's sign rows in all
  std::string findings;  // the checker's text format, one finding a line, the deck named `name`
  std::string cards;     // one line a card: LINE TAB CAPTION, then TAB NAME|FIRST|LAST for each field shown
  std::string rows;      // the first rows, as the JSON Lines format writes them
  // The parts the whole sheet lists to print it in, one line a part:
  // FIRST TAB LAST (lines) TAB FIRST TAB LAST (problems, 0 none) TAB SIGNS.
  std::string parts;
};

// Walks the deck open at `deckFd` from its start; keeps at most `rowsKept`
// rows' text (the count is of all).
PageCheck checkDeckForPage(int deckFd, std::string_view name, long rowsKept);
