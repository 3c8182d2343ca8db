// signfound-report: signfound's report of decks without the dialogue, for
// comparing the WebAssembly build's reports with the native program's.
//   signfound-report [--stamp DATE TIME] DECK REPORT [DECK REPORT]...
// Writes each REPORT from its DECK, opening both as signfound does when told
// that it may overwrite (never the deck as its own report), and prints a
// line "REPORT STATUS" for each: 0 when the deck ran to its end, else the
// number of the error where signfound stops (its exit status).
// Exit status: the first pair's that is not 0, as signfound's for that deck
// (10 for a deck named as its report, 29 for a missing deck, 38 for a full
// device, ...); 0 when each ran to its end; 3 for a wrong command line.
#include <cstdio>
#include <cstring>

#include "report_entry.h"

int main(int argc, char** argv) {
  int at = 1;
  const char* date = "01-JAN-00";
  const char* time = "00:00:00";
  if (argc > 3 && std::strcmp(argv[1], "--stamp") == 0) {
    date = argv[2];
    time = argv[3];
    at = 4;
  }
  if (argc - at < 2 || (argc - at) % 2 != 0) {
    std::fprintf(stderr, "usage: signfound-report [--stamp DATE TIME] DECK REPORT [DECK REPORT]...\n");
    return 3;
  }
  int first = 0;
  for (; at < argc; at += 2) {
    const int status = writeReportOfDeck(argv[at], argv[at + 1], date, time, ReportOpening::AsSignfound);
    std::printf("%s %d\n", argv[at + 1], status);
    if (first == 0) first = status;
  }
  // The lines are the answer: one that cannot be written is a failed run.
  if (std::fflush(stdout) != 0 && first == 0) first = 38;
  return first;
}
