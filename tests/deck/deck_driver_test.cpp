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
#include "deck/card_reads.h"
#include "small_decks.h"

namespace {

// Reads the whole file as raw bytes, so the comparisons see the report exactly as written.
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
  // The run gets a fresh folder. The report is opened with O_EXCL, so it is new and empty when the
  // driver starts.
  char dir[] = "/tmp/signfound-driver-XXXXXX";
  EXPECT_NE(mkdtemp(dir), nullptr);
  std::string deckPath = std::string(dir) + "/deck.dat";
  std::string reportPath = std::string(dir) + "/report.rpt";
  std::ofstream(deckPath, std::ios::binary) << deck;

  int deckFd = open(deckPath.c_str(), O_RDONLY);
  int reportFd = open(reportPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  DriverRun result;
  {
    // The inner block ends the reader and writer before the deck descriptor is closed and the
    // files removed.
    DeckReader reader(deckFd, DeckSource::File, unit::kDeck, deckPath);
    ReportWriter writer(reportFd, reportPath, false);
    try {
      // The consumer is built inside the try, so a failure while writing the headers is caught
      // like one during the walk.
      ReportConsumer consumer(kStamp, writer);
      DeckDriver::run(reader, consumer);
    } catch (const RunFailure& failure) {
      result.errorNumber = failure.error().number;
      result.errorUnit = failure.error().unit;
      // A failure must name the deck file it came from.
      EXPECT_EQ(failure.error().fileName, deckPath);
    }
    // The report is closed after a failure as well as after a normal end, so the bytes compared
    // hold what was written before the break.
    writer.close();
  }
  close(deckFd);
  result.report = readFile(reportPath);
  std::remove(deckPath.c_str());
  std::remove(reportPath.c_str());
  rmdir(dir);
  return result;
}

// Each small deck's report and error number must match its case. A failing deck must also name the
// deck's own unit.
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

// An area at or above the stored limit is the sentinel. "99999" reads as 9999.9 and counts, while
// 99998 reads as 9999.8 and does not. NaN never compares as at or above, so it is solved as a
// sign.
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
    // Pads the area field to its 5 columns and keeps the rest of the worked sign card from column
    // 6 on.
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

// CRLF line ends and a last line with no line feed must give the same report as plain lines. The
// title keeps its comma.
TEST(DeckDriverTest, CrLfLinesAndLastLineWithoutLineFeed) {
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS, PROJECT 12-345\r\n" + kWorkedSoilCard + "\r\n" + kWorkedSign +
                     "\r\n" + kSentinelCard;
  DriverRun run = runDriver(deck);
  EXPECT_EQ(run.errorNumber, 0);
  EXPECT_EQ(run.report, reportBytes(headerRecords("0007", "OVERHEAD SIGN SUPPORTS, PROJECT 12-345") + kWorkedResult +
                                    kWorkedSoilLine));
}

// Records what the walk hands on, one line of text per step; asked for the
// fields' places, also whether each card's equal a fresh read of its text.
class StepRecorder : public DeckConsumer {
 public:
  // StepRecorder asks for field places only when it is built with true. Without them every card
  // reaches it with an empty list of fields.
  explicit StepRecorder(bool wantsSpans = false) : wantsSpans_(wantsSpans) {}
  bool wantsFieldSpans() const override { return wantsSpans_; }
  void cardSkipped(const DeckCard& card, const CardWords&, SkipReason reason) override {
    add(card, reason == SkipReason::BeforeFirstProblem ? "skipped before" : "skipped between");
  }
  void problemOpened(const DeckCard& card, const CardWords& words) override {
    // Problem numbers are 4 characters long, so only those are copied from the card's words.
    add(card, "problem " + std::string(words.problemNumber.data(), 4));
  }
  void soilRead(const DeckCard& card, const SoilParameters& soil, const SoilCoefficients& terms) override {
    compareSpans<4>(card, readSoilCard);
    // Records the unit weight, and B 1 when the friction term is positive.
    add(card, "soil " + std::to_string(soil.unitWeight) + " B " + std::to_string(terms.frictionTerm > 0));
  }
  void signSolved(const DeckCard& card, const SignInput& sign, const SolveOutcome& outcome) override {
    compareSpans<6>(card, readSignCard);
    add(card, std::string(outcome.status == SolveStatus::Solved ? "solved " : "missed ") + std::to_string(sign.k));
  }
  void sentinelRead(const DeckCard& card, const SignInput&) override {
    compareSpans<6>(card, readSignCard);
    add(card, "sentinel");
  }
  void deckEnded(long lines) override { steps.push_back("end after " + std::to_string(lines)); }
  void walkFailed(const DeckFailure& failure) override {
    // An empty text means the deck ended where a card was due, so there is no card to reread and
    // no field places are compared.
    if (failure.expected == ExpectedCard::Soil && !failure.card.text.empty()) compareSpans<4>(failure.card, readSoilCard);
    if (failure.expected == ExpectedCard::Sign && !failure.card.text.empty()) compareSpans<6>(failure.card, readSignCard);
    steps.push_back("failed " + std::to_string(failure.error.number) + " at " + std::to_string(failure.card.line) +
                    " field " + std::to_string(failure.field) + " expecting " +
                    std::to_string(static_cast<int>(failure.expected)) + " text \"" + std::string(failure.card.text) +
                    "\"");
  }
  std::vector<std::string> steps;
  std::vector<std::string> spanSteps;  // "<line> <fields handed on> <same as a fresh read>"

 private:
  template <size_t N, class Card>
  void compareSpans(const DeckCard& card, RealCardRead<Card> (*read)(std::string_view, std::array<RealFieldSpan, N>*)) {
    std::array<RealFieldSpan, N> fresh;
    const RealCardRead<Card> result = read(card.text, &fresh);
    // A failed read counts the fields up to and including the bad one. "100.0  20.00   5.00
    // 3O.00" fails at field 3, so 4 fields are expected.
    const size_t count = result.ok() ? N : static_cast<size_t>(result.badField) + 1;
    bool same = card.fields.size() == count;
    for (size_t i = 0; same && i < count; ++i) {
      const RealFieldSpan& a = card.fields[i];
      const RealFieldSpan& b = fresh[i];
      same = a.start == b.start && a.width == b.width && a.text == b.text && a.endedByComma == b.endedByComma &&
             a.value.has_value() == b.value.has_value() && (!a.value || *a.value == *b.value);
    }
    spanSteps.push_back(std::to_string(card.line) + " " + std::to_string(card.fields.size()) + " " +
                        (same ? "same" : "differ"));
  }

  bool wantsSpans_;
  // Each step records the card's line number, what the walk made of it, and up to its first five
  // characters.
  void add(const DeckCard& card, const std::string& what) {
    steps.push_back(std::to_string(card.line) + " " + what + " \"" + std::string(card.text.substr(0, 5)) + "\"");
  }
};

// Writes the deck to a temporary file and walks it with a StepRecorder. Field places are asked for
// only when spanSteps is given and wantsSpans is true.
std::vector<std::string> walk(const std::string& deck, std::vector<std::string>* spanSteps = nullptr,
                              bool wantsSpans = true) {
  char path[] = "/tmp/signfound-walk-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, deck.data(), deck.size()), static_cast<ssize_t>(deck.size()));
  // write leaves the offset at the end of the file; without the seek back to the start the reader
  // would see an empty deck.
  lseek(fd, 0, SEEK_SET);
  StepRecorder recorder(spanSteps != nullptr && wantsSpans);
  {
    DeckReader reader(fd, DeckSource::File, unit::kDeck, path);
    DeckDriver::run(reader, recorder);
  }
  close(fd);
  unlink(path);
  if (spanSteps != nullptr) *spanSteps = recorder.spanSteps;
  return recorder.steps;
}

// The walk hands every card on in deck order, with its line and text, and
// ends with exactly one of the deck's end or the failure.
TEST(DeckDriverTest, WalkHandsEveryCardOnInOrder) {
  // The empty line between the problems is skipped. A control card with another code, "*XYZ0008",
  // still opens problem 0008, and the missed sign reports k as 0.
  const std::vector<std::string> expected = {
      "1 skipped before \"NOTE\"",
      "2 problem 0007 \"*K710\"",
      "3 soil 120.000000 B 1 \"30.0 \"",
      "4 solved 3.000000 \"100.0\"",
      "5 missed 0.000000 \"100.0\"",
      "6 sentinel \"99999\"",
      "7 skipped between \"\"",
      "8 problem 0008 \"*XYZ0\"",
      "9 soil 120.000000 B 1 \"30.0 \"",
      "10 sentinel \"99999\"",
      "end after 10",
  };
  EXPECT_EQ(walk(deckText({"NOTE", "*K710007FIRST", kWorkedSoilCard, kWorkedSign, kMissedSign, kSentinelCard, "",
                           "*XYZ0008SECOND", kWorkedSoilCard, kSentinelCard})),
            expected);
}

// A bad field gives error 64 at that field, with 2 for an expected sign card and 1 for a soil
// card. A deck that ends early gives error 24 on the next line, with field -1 and empty text.
TEST(DeckDriverTest, WalkEndsWithTheFailureWhereItHappens) {
  struct Case {
    std::string deck;
    std::string last;
  };
  const Case cases[] = {
      {deckText({"*K710007", kWorkedSoilCard, "100.0  20.00   5.00   3O.00"}),
       "failed 64 at 3 field 3 expecting 2 text \"100.0  20.00   5.00   3O.00\""},
      {deckText({"*K710007", "   30.0      0.0   12O.0"}), "failed 64 at 2 field 2 expecting 1 text \"   30.0      0.0   12O.0\""},
      {deckText({"*K710007", kWorkedSoilCard, kWorkedSign}), "failed 24 at 4 field -1 expecting 2 text \"\""},
      {deckText({"*K710007"}), "failed 24 at 2 field -1 expecting 1 text \"\""},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> steps = walk(c.deck);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), c.last);
  }
}

// A consumer that asks gets each soil and sign card's fields as a fresh read
// of its text gives them, commas and all, up to the first bad one; a card
// handed on later never shows an earlier card's fields. One that does not ask
// gets none.
TEST(DeckDriverTest, FieldPlacesHandedOnAreThoseOfTheCard) {
  const std::string deck = deckText({"*K710007", "   30.0,0.0,120.0,2.0", kWorkedSign, "100.0,20.00,5.00,30.00,1.0",
                                     kSentinelCard, "*K710008", kWorkedSoilCard, "100.0  20.00   5.00   3O.00"});
  std::vector<std::string> spans;
  walk(deck, &spans);
  const std::vector<std::string> expected = {"2 4 same", "3 6 same", "4 6 same", "5 6 same",
                                             "7 4 same", "8 4 same"};
  EXPECT_EQ(spans, expected);
  // The same vector is reused. Without the request, every card hands on 0 fields, which never
  // matches a fresh read.
  walk(deck, &spans, false);
  const std::vector<std::string> none = {"2 0 differ", "3 0 differ", "4 0 differ", "5 0 differ",
                                         "7 0 differ", "8 0 differ"};
  EXPECT_EQ(spans, none);
}

}  // namespace
