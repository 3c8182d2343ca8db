// signfound's report of a deck, written by the report layer exactly as the
// program writes it, for the page and the Node tools: the deck and the report
// are files (of the page's memory file system, or real ones under Node).
#pragma once

// Reads the deck at deckPath and writes the report to reportPath with the
// run stamp dateText ("05-MAR-08") and timeText ("14:07:09"). Returns 0 when
// the deck ran to its end, else the number of the error where signfound
// stops (the report then holds the lines before it, as signfound leaves it),
// or -1 when a file could not be opened.
int writeReportOfDeck(const char* deckPath, const char* reportPath, const char* dateText, const char* timeText);
