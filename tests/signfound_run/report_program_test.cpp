// Whole runs of signfound over deck files, as a user makes them: the
// report's bytes, standard error and the exit status. The clock is fixed
// with faketime so that the stamp is known.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "program_runner.h"
#include "small_decks.h"

namespace {

// Runs the program with the clock stopped at 09:41:27 on 14 March 2008.
ProgramOptions fixedClock(const TempFolder& folder) {
  ProgramOptions options;
  options.workDir = folder.path();
  // libfaketime is preloaded; the sanitizer runtime must not insist on
  // coming first.
  options.launcher = {"env", "TZ=UTC", "ASAN_OPTIONS=verify_asan_link_order=0", "faketime", "-f", "2008-03-14 09:41:27"};
  return options;
}

struct DeckRun {
  ProgramResult result;
  std::string report;
};

DeckRun runDeck(const std::string& deck) {
  TempFolder folder;
  folder.write("deck.dat", deck);
  DeckRun run;
  run.result = runProgram("deck.dat\nreport.rpt\n", fixedClock(folder));
  run.report = folder.exists("report.rpt") ? folder.read("report.rpt") : "<no report>";
  return run;
}

TEST(ReportProgram, WorkedExampleGivesItsElevenRecords) {
  DeckRun run = runDeck(deckText({"*K710007OVERHEAD SIGN SUPPORTS, PROJECT 12-345", kWorkedSoilCard,
                                  "100.0  20.00   5.00   30.00   3.0   0.00", "100.0  20.00   5.00   30.00   3.0   4.00",
                                  "100.0  20.00   5.00   30.00   0.0   0.00", "100.0  20.00   5.00   30.00   1.0   0.00",
                                  kSentinelCard}));
  const std::string records =
      "014-MAR-08               VANTREL DEPARTMENT OF TRANSPORTATION       PROB. NO. 0007\n"
      " 09:41:27   KELMSWORTHIANS DIVISION - OFFICE OF BRIDGE & STRUCTURAL DESIGN\n"
      "                      THE DESIGN OF FOUNDATIONS FOR HIGHWAY SIGNS\n"
      "                                REVISED:  JUNE 30, 2008\n"
      "0         OVERHEAD SIGN SUPPORTS, PROJECT 12-345                                  \n"
      "0 AREA       HEIGHT        DEPTH       INTEN.       K        FLANGE        BASE\n"
      " 100.0       20.00         5.00        30.00       3.0        1.92        25.15\n"
      " 100.0       20.00         9.50        30.00       3.0        3.75         4.04\n"
      "0YOU MISSED IT\n"
      " 100.0       20.00         5.00        30.00       1.0        2.59        42.05\n"
      "0ANG. I.F.= 29.9995    COHESION=    0.00PSF    UNIT WT.= 120.00PCF    S.F.= 2.00\n";
  EXPECT_TRUE(run.result.exited);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(run.result.out, kBothPrompts);
  ASSERT_EQ(run.report.size(), 784u);
  EXPECT_EQ(run.report, reportBytes(records));
  EXPECT_EQ(run.report.substr(0, 10), "\n14-MAR-08");
  EXPECT_EQ(run.report.substr(782), "\r\n");
}

TEST(ReportProgram, SmallDecksGiveTheirReportsErrorsAndStatus) {
  for (const DeckCase& c : smallDecks()) {
    TempFolder folder;
    std::string deckPath = folder.write("deck.dat", deckText(c.cards));
    ProgramResult result = runProgram("deck.dat\nreport.rpt\n", fixedClock(folder));
    EXPECT_TRUE(result.exited) << c.name;
    EXPECT_EQ(result.status, c.expectedError) << c.name;
    EXPECT_EQ(folder.read("report.rpt"), reportBytes(c.expectedRecords)) << c.name;
    if (c.expectedError == 0) {
      EXPECT_EQ(result.err, "") << c.name;
    } else {
      std::string text = c.expectedError == 24 ? "end-of-file during read" : "input conversion error";
      text += ", unit 5, file ";
      text += deckPath;
      EXPECT_EQ(firstLine(result.err), severeLine(c.expectedError, text)) << c.name;
    }
  }
}

// Returns the peak resident memory in kilobytes of a run over `signs` copies
// of the worked sign, in CR LF lines with no line feed after the sentinel,
// and checks the report holds one result line per sign.
long peakMemoryOfLongDeck(int signs) {
  std::string deck = "*K710007LONG DECK\r\n";
  deck += kWorkedSoilCard;
  deck += "\r\n";
  for (int i = 0; i < signs; ++i) {
    deck += kWorkedSign;
    deck += "\r\n";
  }
  deck += kSentinelCard;
  TempFolder folder;
  folder.write("deck.dat", deck);
  ProgramOptions options;
  options.workDir = folder.path();
  options.launcher = {SIGNFOUND_GNU_TIME, "-f", "%M"};
  ProgramResult result = runProgram("deck.dat\nreport.rpt\n", options);
  EXPECT_EQ(result.status, 0);
  std::string report = folder.read("report.rpt");
  // Each result line begins after the line feed that ends the line before.
  std::string resultLine = kWorkedResult.substr(1, kWorkedResult.size() - 2);
  std::string needle = "\n";
  needle += resultLine;
  needle += '\r';
  size_t results = 0;
  for (size_t at = report.find(needle); at != std::string::npos; at = report.find(needle, at + 1)) ++results;
  EXPECT_EQ(results, static_cast<size_t>(signs));
  std::string soilLine = kWorkedSoilLine.substr(1, kWorkedSoilLine.size() - 2);
  soilLine += "\r\n";
  EXPECT_EQ(report.substr(report.size() - soilLine.size()), soilLine);
  return std::stol(result.err);
}

TEST(ReportProgram, LongCrLfDeckRunsInMemoryThatDoesNotGrow) {
  long small = peakMemoryOfLongDeck(10000);
  long large = peakMemoryOfLongDeck(100000);
  // The large deck is 4 MB and its report 8 MB; holding either would show.
  EXPECT_LT(large - small, 1024) << small << " KB for 10 000 signs, " << large << " KB for 100 000";
}

}  // namespace

TEST(ReportProgram, ReportOnAPipeHoldsTheSameBytes) {
  // A report that is no regular file is written in order and never cut: here
  // it is the program's own standard output, a pipe, named as an existing file.
  TempFolder folder;
  const std::string deck = deckText({"*K710008SECOND", kWorkedSoilCard, kWorkedSign, kMissedSign, kSentinelCard});
  folder.write("deck.dat", deck);
  ProgramResult run = runProgram("deck.dat\n/dev/stdout\ny\n", fixedClock(folder));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, kBothPrompts + kQuestion +
                         reportBytes(headerRecords("0008", "SECOND") + kWorkedResult + kMissedLine + kWorkedSoilLine));
}
