// Start of a run: the stamp, the console dialogue and the two files.
#pragma once

#include "records/deck_reader.h"
#include "records/report_writer.h"
#include "run/run_stamp.h"

struct OpenRun {
  RunStamp stamp;
  DeckReader* deck;      // unit 5; lives until the process exits
  ReportWriter* report;  // unit 6; lives until the process exits
};

// Takes the stamp, holds the dialogue and opens both files. Returns with
// both open, or ends the run itself (quiet stop, or a RunFailure raised).
OpenRun startRun();
