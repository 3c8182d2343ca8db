// The walk through the deck: problems found, their signs solved, their
// records written in order.
#pragma once

#include "records/deck_reader.h"
#include "records/report_writer.h"
#include "run/run_stamp.h"

// Where the driver stands in the deck.
enum class DriverState {
  FirstCard,     // no card read yet
  Scanning,      // looking for the next control card
  SoilExpected,  // a problem is open; its soil card comes next
  SignExpected,  // a sign card or the sentinel comes next
};

class DeckDriver {
 public:
  // Reads the deck to its end, writing every problem's records to report.
  // Returns at the end of the deck while looking for a problem; every failure
  // is raised as RunFailure (24 or 64 where a soil or sign card is expected).
  static void run(const RunStamp& stamp, DeckReader& deck, ReportWriter& report);
};
