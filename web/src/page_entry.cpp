// The entry points of the page's module: the checker and signfound-deck as
// their programs run (the same code, on files of the module's memory), for
// the files the page saves; the page's own check of a deck in one walk; and
// signfound's report. The page's worker calls them one at a time.
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <unistd.h>

#include "check_run/check_program.h"
#include "deck_run/deck_program.h"
#include "page_check.h"
#include "report_entry.h"

namespace {

// The last check's outputs, read by the worker straight from memory until
// the next check.
PageCheck lastCheck;

const std::string& partOf(int part) {
  switch (part) {
    case 0:
      return lastCheck.findings;
    case 1:
      return lastCheck.cards;
    case 2:
      return lastCheck.rows;
    default:
      return lastCheck.parts;
  }
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int signfoundCheck(int argc, char** argv) { return runSignfoundCheck(argc, argv); }

EMSCRIPTEN_KEEPALIVE int signfoundDeck(int argc, char** argv) { return runSignfoundDeck(argc, argv); }

EMSCRIPTEN_KEEPALIVE int signfoundReport(const char* deckPath, const char* reportPath, const char* dateText,
                                         const char* timeText) {
  return writeReportOfDeck(deckPath, reportPath, dateText, timeText);
}

// Checks the deck at deckPath, named "deck.dat" in what it says; returns the
// checker's status for it, or -1 when it cannot be opened. Its parts, by
// number (0 findings, 1 cards, 2 rows, 3 the parts to print the sheet in),
// then stay at signfoundPagePart.
EMSCRIPTEN_KEEPALIVE int signfoundPageCheck(const char* deckPath, int rowsKept) {
  // A deck that cannot be opened leaves no earlier deck's parts behind.
  lastCheck = PageCheck{};
  const int fd = ::open(deckPath, O_RDONLY);
  if (fd < 0) return -1;
  lastCheck = checkDeckForPage(fd, "deck.dat", rowsKept);
  ::close(fd);
  return lastCheck.status;
}

EMSCRIPTEN_KEEPALIVE const char* signfoundPagePart(int part) { return partOf(part).data(); }
EMSCRIPTEN_KEEPALIVE int signfoundPagePartSize(int part) { return static_cast<int>(partOf(part).size()); }
EMSCRIPTEN_KEEPALIVE int signfoundPageRowCount() { return static_cast<int>(lastCheck.rowCount); }
}
