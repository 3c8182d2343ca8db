// signfound-report: signfound's report of decks without the dialogue, for
// comparing the WebAssembly build's reports with the native program's.
//   signfound-report [--stamp DATE TIME] DECK REPORT [DECK REPORT]...
// Writes each REPORT from its DECK and prints a line "REPORT STATUS" for
// each: 0 when the deck ran to its end, else the number of the error where
// signfound stops (its exit status), or -1 when a file could not be opened.
// Exit status: 0, or 3 for a wrong command line.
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
  for (; at < argc; at += 2) std::printf("%s %d\n", argv[at + 1], writeReportOfDeck(argv[at], argv[at + 1], date, time));
  return 0;
}
