// The entry points of the page's module: the checker and signfound-deck as
// their programs run (the same code, on files of the module's memory), and
// signfound's report. The page's worker calls them one at a time.
#include <emscripten/emscripten.h>

#include "check_run/check_program.h"
#include "deck_run/deck_program.h"
#include "report_entry.h"

extern "C" {

EMSCRIPTEN_KEEPALIVE int signfoundCheck(int argc, char** argv) { return runSignfoundCheck(argc, argv); }

EMSCRIPTEN_KEEPALIVE int signfoundDeck(int argc, char** argv) { return runSignfoundDeck(argc, argv); }

EMSCRIPTEN_KEEPALIVE int signfoundReport(const char* deckPath, const char* reportPath, const char* dateText,
                                         const char* timeText) {
  return writeReportOfDeck(deckPath, reportPath, dateText, timeText);
}
}
