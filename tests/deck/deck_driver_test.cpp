// The driver walked over small decks in process, with a fixed stamp: which
// cards open problems, which end them, and what the report holds when the
// deck ends or breaks.
#include "deck/deck_driver.h"
#include "report/report_consumer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/logical_unit.h"
#include "base/run_error.h"
#include "run/small_decks.h"

namespace {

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
      ReportConsumer consumer(kStamp, writer);
      DeckDriver::run(reader, consumer);
    } catch (const RunFailure& failure) {
      result.errorNumber = failure.error().number;
      result.errorUnit = failure.error().unit;
      EXPECT_EQ(failure.error().fileName, deckPath);
    }
    writer.close();
  }
  close(deckFd);
  result.report = readFile(reportPath);
  std::remove(deckPath.c_str());
  std::remove(reportPath.c_str());
  rmdir(dir);
  return result;
}

TEST(DeckDriverTest, ReportsOfSmallDecks) {
  const std::vector<DeckCase> cases = smallDecks();
  for (const DeckCase& c : cases) {
    DriverRun run = runDriver(deckText(c.cards));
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
    std::string sign = std::string(c.areaField) + std::string(5 - std::string(c.areaField).size(), ' ') +
                       kWorkedSign.substr(5);
    DriverRun run = runDriver(deckText({"*K710008SECOND", kWorkedSoilCard, sign, kSentinelCard}));
    ASSERT_EQ(run.errorNumber, 0) << c.areaField;
    std::string headerAndSoil = reportBytes(headerRecords("0008", "SECOND") + kWorkedSoilLine);
    if (c.sentinel) {
      EXPECT_EQ(run.report, headerAndSoil) << c.areaField;
    } else {
      // One sign line more than the bare problem, between headings and soil line.
      EXPECT_GT(run.report.size(), headerAndSoil.size()) << c.areaField;
      EXPECT_NE(run.report.find("       20.00         5.00        30.00       3.0        1.92"), std::string::npos)
          << c.areaField;
    }
  }
}

TEST(DeckDriverTest, CrLfLinesAndLastLineWithoutLineFeed) {
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS, PROJECT 12-345\r\n" + kWorkedSoilCard + "\r\n" + kWorkedSign +
                     "\r\n" + kSentinelCard;
  DriverRun run = runDriver(deck);
  EXPECT_EQ(run.errorNumber, 0);
  EXPECT_EQ(run.report, reportBytes(headerRecords("0007", "OVERHEAD SIGN SUPPORTS, PROJECT 12-345") + kWorkedResult +
                                    kWorkedSoilLine));
}

}  // namespace
