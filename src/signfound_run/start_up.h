// Start of a run: the stamp, the console dialogue and the two files.
#pragma once

#include <string>

#include "deck/deck_reader.h"
#include "report/report_writer.h"
#include "signfound_run/clock_stamp.h"

struct OpenRun {
  RunStamp stamp;
  DeckReader* deck;      // unit 5; lives until the process exits
  ReportWriter* report;  // unit 6; lives until the process exits
};

// The two answers as typed, whole (a name is never cut).
struct TypedFileNames {
  std::string inputName;
  std::string outputName;
};

// Takes the stamp, holds the dialogue and opens both files. Returns with
// both open, or ends the run itself (quiet stop, or a RunFailure raised).
OpenRun startRun();

// Writes the two prompts on unit 6 and reads the two answers on unit 5 from
// the console; the console units 5 and 6 are released on return. Raises 38,
// or the read's 24, 39 or 98.
TypedFileNames askFileNames();

// Writes the overwrite question on unit -1 and returns true when the reply
// read on unit -4 begins with Y or y. Raises 38, or the read's 24, 39 or 98.
bool confirmOverwrite();

// Connects unit 5 to the deck at the absolute `path`, for reading only.
// Raises the open errors on unit 5.
DeckReader* openDeck(const std::string& path);

// Connects unit 6 to the report at the absolute `path` (in place when
// `existing`, else newly created). Raises the open errors on unit 6.
ReportWriter* openReport(const std::string& path, bool existing);
