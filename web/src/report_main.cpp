// signfound-report: signfound's report of one deck without the dialogue, for
// comparing the WebAssembly build's report with the native program's.
//   signfound-report DECK REPORT [DATE TIME]
// Exit status: 0 the deck ran to its end; else the error where it stopped
// (as signfound's), or 3 when a file could not be opened.
#include <cstdio>

#include "report_entry.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: signfound-report DECK REPORT [DATE TIME]\n");
    return 3;
  }
  const int status = writeReportOfDeck(argv[1], argv[2], argc == 5 ? argv[3] : "01-JAN-00", argc == 5 ? argv[4] : "00:00:00");
  return status < 0 ? 3 : status;
}
