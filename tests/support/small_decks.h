// Small decks and the reports they must give, shared by the driver's
// in-process tests and the end-to-end runs of the program.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "report/run_stamp.h"

// The fixed run stamp the tests give the program, so that a report's first two records compare
// byte for byte; its date and time are the ones headerRecords writes at their starts.
inline const RunStamp kStamp{{'1', '4', '-', 'M', 'A', 'R', '-', '0', '8'}, {'0', '9', ':', '4', '1', ':', '2', '7'}};

// Builds the six records that open a problem's report, with the problem number at the end of the
// first record and the title, padded with blanks to 72 characters, in the fifth; for example
// "SECOND" (6 characters) gets 66 blanks, so titles longer than 72 characters do not fit.
inline std::string headerRecords(const std::string& problemNumber, const std::string& title) {
  std::string paddedTitle = title + std::string(72 - title.size(), ' ');
  return "014-MAR-08               VANTREL DEPARTMENT OF TRANSPORTATION       PROB. NO. " + problemNumber + "\n" +
         " 09:41:27   KELMSWORTHIANS DIVISION - OFFICE OF BRIDGE & STRUCTURAL DESIGN\n"
         "                      THE DESIGN OF FOUNDATIONS FOR HIGHWAY SIGNS\n"
         "                                REVISED:  JUNE 30, 2008\n"
         "0         " + paddedTitle + "\n" +
         "0 AREA       HEIGHT        DEPTH       INTEN.       K        FLANGE        BASE\n";
}

// The worked soil card and the soil line the report must print for it after the problem's sign
// results; the card's angle of 30.0 is printed as 29.9995, and the tests compare the line exactly
// as printed.
inline const std::string kWorkedSoilCard = "30.0         0.0   120.0   2.0";
inline const std::string kWorkedSoilLine =
    "0ANG. I.F.= 29.9995    COHESION=    0.00PSF    UNIT WT.= 120.00PCF    S.F.= 2.00\n";
inline const std::string kSentinelCard = "99999";
// The result repeats the card's area, height, depth, intensity and K in its first five columns,
// and 1.92 and 25.15 are the flange and base the program must work out.
inline const std::string kWorkedSign = "100.0  20.00   5.00   30.00   3.0   0.00";
inline const std::string kWorkedResult =
    " 100.0       20.00         5.00        30.00       3.0        1.92        25.15\n";
// The worked sign with K keyed as 0.0; the report prints kMissedLine in place of a result line,
// and reading goes on with the next card.
inline const std::string kMissedSign = "100.0  20.00   5.00   30.00   0.0   0.00";
inline const std::string kMissedLine = "0YOU MISSED IT\n";

// Turns records (one per "\n"-ended line, column 1 the carriage control) into
// the bytes the report file must hold.
inline std::string reportBytes(const std::string& records) {
  // owed says whether a written record still waits for its line feed, because the next record's
  // control decides what follows its carriage return; for example "0A\n B\n" becomes
  // "\nA\r\nB\r\n".
  std::string bytes;
  bool owed = false;
  std::istringstream in(records);
  std::string record;
  while (std::getline(in, record)) {
    // An empty record reads as a blank control, and a one-character record has an empty body.
    char control = record.empty() ? ' ' : record[0];
    std::string body = record.size() > 1 ? record.substr(1) : "";
    if (control == '0') {
      // '0' ends the previous line and then adds one blank line.
      if (owed) bytes += '\n';
      bytes += '\n';
    } else if (control == '1') {
      // '1' starts a new page with a form feed and does not write the owed line feed, so the
      // previous record ends with its carriage return alone.
      bytes += '\f';
    } else if (control != '+') {
      if (owed) bytes += '\n';
    }
    bytes += body + '\r';
    owed = true;
  }
  // Adds the last record's line feed; empty input gives an empty string.
  if (owed) bytes += '\n';
  return bytes;
}

// Returns the cards as a deck file, one line each.
inline std::string deckText(const std::vector<std::string>& cards) {
  std::string deck;
  for (const std::string& card : cards) deck += card + "\n";
  return deck;
}

// expectedError is the status the run must end with: 0 where the deck finishes, 24 where the case
// names say the deck ends early, and 64 where a card fails to convert or is read as the wrong
// card.
struct DeckCase {
  const char* name;
  std::vector<std::string> cards;
  std::string expectedRecords;
  int expectedError;
};

// Every way a deck can open, skip, end or break a problem.
inline std::vector<DeckCase> smallDecks() {
  // Control cards carry the problem number in columns 5 to 8 and the title from column 9. The
  // cases show that the three characters after the asterisk matter only on the first card, and
  // that a problem opened by a first card with another code gives no report.
  const std::string problem7 = headerRecords("0007", "OVERHEAD SIGN SUPPORTS, PROJECT 12-345");
  const std::string problem8 = headerRecords("0008", "SECOND");
  return {
      {"empty deck", {}, "", 0},
      {"one problem",
       {"*K710007OVERHEAD SIGN SUPPORTS, PROJECT 12-345", kWorkedSoilCard, kWorkedSign, kSentinelCard},
       problem7 + kWorkedResult + kWorkedSoilLine, 0},
      {"first card with another code is skipped, and so is its problem",
       {"*ABC0001FIRST", kWorkedSoilCard, kWorkedSign, kSentinelCard, "*ABC0008SECOND", kWorkedSoilCard,
        kSentinelCard},
       problem8 + kWorkedSoilLine, 0},
      {"lower-case code on the first card is not the code",
       {"*k710001FIRST", kWorkedSoilCard, kSentinelCard}, "", 0},
      {"asterisk in column 2 is no control card",
       {" *K710001FIRST", kWorkedSoilCard, kSentinelCard}, "", 0},
      {"after a blank first card any asterisk opens a problem",
       {"", "*XYZ0008SECOND", kWorkedSoilCard, kSentinelCard}, problem8 + kWorkedSoilLine, 0},
      {"soil card followed by the sentinel",
       {"*K710008SECOND", kWorkedSoilCard, kSentinelCard}, problem8 + kWorkedSoilLine, 0},
      {"missed sign is followed by the next sign",
       {"*K710008SECOND", kWorkedSoilCard, kMissedSign, kWorkedSign, kSentinelCard},
       problem8 + kMissedLine + kWorkedResult + kWorkedSoilLine, 0},
      {"stray text between problems and two problems with one stamp",
       {"*K710008SECOND", kWorkedSoilCard, kSentinelCard, "comment: next problem", "", "12345 stray data",
        "*   0007OVERHEAD SIGN SUPPORTS, PROJECT 12-345", kWorkedSoilCard, kWorkedSign, kSentinelCard,
        "trailing words"},
       problem8 + kWorkedSoilLine + problem7 + kWorkedResult + kWorkedSoilLine, 0},
      {"deck ends after the control card", {"*K710008SECOND"}, problem8, 24},
      {"deck ends before the sentinel",
       {"*K710008SECOND", kWorkedSoilCard, kWorkedSign}, problem8 + kWorkedResult, 24},
      {"missing sentinel, next control card read as a sign",
       {"*K710008SECOND", kWorkedSoilCard, kWorkedSign, "*K710007OVERHEAD", kWorkedSoilCard, kSentinelCard},
       problem8 + kWorkedResult, 64},
      {"bad field in the soil card", {"*K710008SECOND", "30.0X"}, problem8, 64},
      {"bad field in a sign card", {"*K710008SECOND", kWorkedSoilCard, "100.0  20.00   5.00   30.X0"},
       problem8, 64},
      {"sentinel with a bad field elsewhere still converts every field",
       {"*K710008SECOND", kWorkedSoilCard, "99999  20.X0"}, problem8, 64},
      // The control-Z that old DOS and Windows editors put at the end of a
      // file is an ordinary character: a line of it alone is no end of file.
      {"control-Z line after the last sentinel is skipped like any other line",
       {"*K710008SECOND", kWorkedSoilCard, kWorkedSign, kSentinelCard, "\x1a"},
       problem8 + kWorkedResult + kWorkedSoilLine, 0},
      {"control-Z right after the sentinel is a conversion error",
       {"*K710008SECOND", kWorkedSoilCard, kWorkedSign, "99999\x1a"}, problem8 + kWorkedResult, 64},
      {"control-Z line where a sign card is due is a card, not an end of file",
       {"*K710008SECOND", kWorkedSoilCard, kWorkedSign, "\x1a"}, problem8 + kWorkedResult, 64},
      {"control-Z line where the soil card is due is a card, not an end of file",
       {"*K710008SECOND", "\x1a"}, problem8, 64},
  };
}
