// signfound's report of a deck, written by the report layer exactly as the
// program writes it, for the page and the Node tools: the deck and the report
// are files (of the page's memory file system, or real ones under Node).
#pragma once

// How the report file is opened.
enum class ReportOpening {
  // A file of its own, made anew (the page's): -1 when a file cannot be opened.
  Anew,
  // As signfound opens its files once told that it may overwrite: the deck
  // is never written, by any of its names (error 10), and an existing report
  // is written in place; a file that cannot be opened gives signfound's
  // number for it (29 for a missing deck, ...).
  AsSignfound,
};

// Reads the deck at deckPath and writes the report to reportPath with the
// run stamp dateText ("05-MAR-08") and timeText ("14:07:09"). Returns 0 when
// the deck ran to its end, else the number of the error where signfound
// stops (the report then holds the lines before it, as signfound leaves it),
// or, for ReportOpening::Anew, -1 when a file could not be opened.
int writeReportOfDeck(const char* deckPath, const char* reportPath, const char* dateText, const char* timeText,
                      ReportOpening opening = ReportOpening::Anew);
