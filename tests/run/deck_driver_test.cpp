// The driver walked over small decks in process, with a fixed stamp: which
// cards open problems, which end them, and what the report holds when the
// deck ends or breaks.
#include "run/deck_driver.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/logical_unit.h"
#include "run/run_error.h"

namespace {

// The date and time are nine and eight characters with no terminator, matching the stamp in the
// expected header records.
const RunStamp kStamp{{'1', '4', '-', 'M', 'A', 'R', '-', '0', '8'}, {'0', '9', ':', '4', '1', ':', '2', '7'}};

// Builds the expected records one per "\n"-ended line with the control in column 1: four header
// records, the title record and the headings record. The title must be at most 72 characters,
// since it is padded to exactly 72.
std::string headerRecords(const std::string& problemNumber, const std::string& title) {
  std::string paddedTitle = title + std::string(72 - title.size(), ' ');
  return "014-MAR-08               VANTREL DEPARTMENT OF TRANSPORTATION       PROB. NO. " + problemNumber + "\n" +
         " 09:41:27   KELMSWORTHIANS DIVISION - OFFICE OF BRIDGE & STRUCTURAL DESIGN\n"
         "                      THE DESIGN OF FOUNDATIONS FOR HIGHWAY SIGNS\n"
         "                                REVISED:  JUNE 30, 2008\n"
         "0         " + paddedTitle + "\n" +
         "0 AREA       HEIGHT        DEPTH       INTEN.       K        FLANGE        BASE\n";
}

// The soil card produces the soil line below, and the sign card with K 3.0 produces the result
// line.
const std::string kWorkedSoilCard = "30.0         0.0   120.0   2.0";
const std::string kWorkedSoilLine =
    "0ANG. I.F.= 29.9995    COHESION=    0.00PSF    UNIT WT.= 120.00PCF    S.F.= 2.00\n";
// 99999 in the five-column area field reads as 9999.9, which the sentinel test shows is enough to
// end a problem.
const std::string kSentinelCard = "99999";
const std::string kWorkedSign = "100.0  20.00   5.00   30.00   3.0   0.00";
const std::string kWorkedResult =
    " 100.0       20.00         5.00        30.00       3.0        1.92        25.15\n";
// The worked sign with K set to 0.0 gives the failure record instead of a result line.
const std::string kMissedSign = "100.0  20.00   5.00   30.00   0.0   0.00";
const std::string kMissedLine = "0YOU MISSED IT\n";

// Turns records (one per "\n"-ended line, column 1 the carriage control) into
// the bytes the report file must hold.
std::string reportBytes(const std::string& records) {
  std::string bytes;
  bool owed = false;
  std::istringstream in(records);
  std::string record;
  // getline stops at the final "\n" without yielding an empty record after it, so only the records
  // that were written are counted.
  while (std::getline(in, record)) {
    char control = record.empty() ? ' ' : record[0];
    std::string body = record.size() > 1 ? record.substr(1) : "";
    if (control == '0') {
      if (owed) bytes += '\n';
      bytes += '\n';
    } else if (control == '1') {
      bytes += '\f';
    } else if (control != '+') {
      if (owed) bytes += '\n';
    }
    bytes += body + '\r';
    owed = true;
  }
  if (owed) bytes += '\n';
  return bytes;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

struct DriverRun {
  std::string report;  // the report file's bytes after the report is closed
  int errorNumber = 0;  // 0 when the deck ended normally
  int errorUnit = 0;
};

// Runs the driver over deck (bytes as they stand) and closes the report as
// a run end would.
DriverRun runDriver(const std::string& deck) {
  // Each run gets its own temporary directory, deck and report file, and all three are removed
  // before returning.
  char dir[] = "/tmp/signfound-driver-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  std::string deckPath = std::string(dir) + "/deck.dat";
  std::string reportPath = std::string(dir) + "/report.rpt";
  std::ofstream(deckPath, std::ios::binary) << deck;

  int deckFd = open(deckPath.c_str(), O_RDONLY);
  int reportFd = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  DriverRun result;
  {
    DeckReader reader(deckFd, DeckSource::File, unit::kDeck, deckPath);
    ReportWriter writer(reportFd, reportPath, false);
    try {
      // A RunFailure is caught so its number and unit can be compared. Its file name must always
      // be the deck path.
      DeckDriver::run(kStamp, reader, writer);
    } catch (const RunFailure& failure) {
      result.errorNumber = failure.error().number;
      result.errorUnit = failure.error().unit;
      EXPECT_EQ(failure.error().fileName, deckPath);
    }
    // The report is closed even after a failure, so a broken deck's report still ends with the
    // owed LF.
    writer.close();
  }
  close(deckFd);
  result.report = readFile(reportPath);
  std::remove(deckPath.c_str());
  std::remove(reportPath.c_str());
  rmdir(dir);
  return result;
}

std::string lines(const std::vector<std::string>& cards) {
  std::string deck;
  // Every card, the last one included, ends in "\n".
  for (const std::string& card : cards) deck += card + "\n";
  return deck;
}

struct DeckCase {
  const char* name;
  std::vector<std::string> cards;
  std::string expectedRecords;
  int expectedError;
};

TEST(DeckDriverTest, ReportsOfSmallDecks) {
  // A control card carries the problem number in columns 5 to 8 and the title from column 9, as
  // "*K710007OVERHEAD ..." gives problem 0007.
  const std::string problem7 = headerRecords("0007", "OVERHEAD SIGN SUPPORTS, PROJECT 12-345");
  const std::string problem8 = headerRecords("0008", "SECOND");
  const std::vector<DeckCase> cases = {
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
  };
  // The report bytes come from the expected records by the same carriage-control rules the writer
  // follows.
  for (const DeckCase& c : cases) {
    DriverRun run = runDriver(lines(c.cards));
    EXPECT_EQ(run.report, reportBytes(c.expectedRecords)) << c.name;
    EXPECT_EQ(run.errorNumber, c.expectedError) << c.name;
    if (c.expectedError != 0) {
      EXPECT_EQ(run.errorUnit, unit::kDeck) << c.name;
    }
  }
}

TEST(DeckDriverTest, SentinelIsTheAreaAtOrAboveTheStoredLimit) {
  struct AreaCase {
    const char* areaField;
    bool sentinel;
  } cases[] = {
      {"99999", true},   // 9999.9
      {"1E5", true},     // 10000.0
      {" INF", true},
      {"9999.", false},  // 9999.0
      {"99998", false},  // 9999.8
      {" NaN", false},
  };
  for (const AreaCase& c : cases) {
    // The area text is padded to five columns, and columns 6 onward of the worked sign are kept.
    // Each area text must be at most five characters.
    std::string sign = std::string(c.areaField) + std::string(5 - std::string(c.areaField).size(), ' ') +
                       kWorkedSign.substr(5);
    DriverRun run = runDriver(lines({"*K710008SECOND", kWorkedSoilCard, sign, kSentinelCard}));
    ASSERT_EQ(run.errorNumber, 0) << c.areaField;
    std::string headerAndSoil = reportBytes(headerRecords("0008", "SECOND") + kWorkedSoilLine);
    // A sentinel area ends the problem before any sign line, so the report is only the header
    // records and the soil line.
    if (c.sentinel) {
      EXPECT_EQ(run.report, headerAndSoil) << c.areaField;
    } else {
      // One sign line more than the bare problem, between headings and soil line.
      EXPECT_GT(run.report.size(), headerAndSoil.size()) << c.areaField;
      // The search starts past the area column, whose text differs from case to case. Since any
      // comparison with NaN is false, a NaN area never reaches the limit and is read as a sign.
      EXPECT_NE(run.report.find("       20.00         5.00        30.00       3.0        1.92"), std::string::npos)
          << c.areaField;
    }
  }
}

TEST(DeckDriverTest, CrLfLinesAndLastLineWithoutLineFeed) {
  // CR LF line ends and a last card with no LF must give the same report as the LF-ended deck.
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS, PROJECT 12-345\r\n" + kWorkedSoilCard + "\r\n" + kWorkedSign +
                     "\r\n" + kSentinelCard;
  DriverRun run = runDriver(deck);
  EXPECT_EQ(run.errorNumber, 0);
  EXPECT_EQ(run.report, reportBytes(headerRecords("0007", "OVERHEAD SIGN SUPPORTS, PROJECT 12-345") + kWorkedResult +
                                    kWorkedSoilLine));
}

}  // namespace
