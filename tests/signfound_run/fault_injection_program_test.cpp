// Every open, read, write, cut and close of a run made to fail in turn: the
// first call, then the second, and so on until the run gets through. Each
// failure must end the run with its catalogue number, unit and file, the
// error report on standard error, that number as exit status, and a report
// that holds whole records only. An interrupted or short call must change
// nothing at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "program_runner.h"
#include "small_decks.h"

namespace {

// Two problems with enough skipped cards between them that the deck takes
// several block reads.
std::string longDeck() {
  std::vector<std::string> cards = {"*K710001FIRST PROBLEM", kWorkedSoilCard, kWorkedSign, kMissedSign, kWorkedSign,
                                    kSentinelCard};
  for (int i = 0; i < 1800; ++i) cards.push_back("comment card " + std::to_string(i) + std::string(60, '.'));
  for (const std::string& card : {std::string("*K710002SECOND PROBLEM"), kWorkedSoilCard, kWorkedSign,
                                  kSentinelCard})
    cards.push_back(card);
  return deckText(cards);
}

// Old report content, longer than the first record, so an uncut file shows.
const std::string kOldReport = std::string(3000, 'X') + "\n";

struct Scenario {
  const char* name;
  bool existing;  // the report exists and the overwrite is confirmed
  std::string input() const { return existing ? "deck.dat\nout.rpt\ny\n" : "deck.dat\nout.rpt\n"; }
};

struct FaultPlan {
  const char* call;
  const char* mode;
  int error;
  bool transparent() const { return std::string(mode) == "interrupt" || std::string(mode) == "short"; }
};

// The call that met the fault, as the faulty program logged it.
struct MetCall {
  std::string call;
  std::string target;  // stdin, stdout, stderr or a path
  long long before = 0;
};

struct FaultyRun {
  ProgramResult result;
  std::string report;  // empty when the file is absent
  bool reportExists = false;
  bool met = false;
  MetCall metCall;
};

FaultyRun runWithFault(const Scenario& scenario, const std::string& faultText) {
  TempFolder folder;
  folder.write("deck.dat", longDeck());
  if (scenario.existing) folder.write("out.rpt", kOldReport);
  ProgramOptions options;
  options.workDir = folder.path();
  options.program = SIGNFOUND_FAULTS_EXE;
  const std::string log = folder.path() + ".fault";
  // The clock is held still so that every run's report has the same stamp;
  // libfaketime is preloaded, so the sanitizer runtime must not insist on
  // coming first.
  options.launcher = {"env", "TZ=UTC", "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (!faultText.empty()) {
    options.launcher.push_back("SIGNFOUND_FAULT=" + faultText);
    options.launcher.push_back("SIGNFOUND_FAULT_LOG=" + log);
  }
  for (const char* word : {"faketime", "-f", "2008-03-14 09:41:27"}) options.launcher.push_back(word);
  FaultyRun run;
  run.result = runProgram(scenario.input(), options);
  run.reportExists = folder.exists("out.rpt");
  if (run.reportExists) run.report = folder.read("out.rpt");
  std::ifstream logFile(log);
  if (logFile >> run.metCall.call >> run.metCall.target >> run.metCall.before) run.met = true;
  std::remove(log.c_str());
  return run;
}

// Returns where the record that `bytes` ends with ends in `good`: the length of
// the longest prefix of whole records of `good` that `bytes` starts with.
size_t wholeRecordPrefix(const std::string& bytes, const std::string& good) {
  size_t best = 0;
  for (size_t at = good.find('\r'); at != std::string::npos; at = good.find('\r', at + 1)) {
    if (bytes.compare(0, at + 1, good, 0, at + 1) != 0) break;
    best = at + 1;
  }
  return best;
}

struct Expected {
  int number = 0;
  int unit = 0;
  std::string file;
};

std::string catalogueText(int number) {
  static const std::map<int, std::string> texts = {
      {9, "permission to access file denied"}, {28, "CLOSE error"},           {30, "open failure"},
      {38, "error during write"},              {39, "error during read"},     {47, "write to READONLY file"},
  };
  return texts.at(number);
}

class FaultInjectionTest : public ::testing::Test {
 protected:
  // Runs the scenario with each call of the fault's kind failing in turn.
  void sweep(const Scenario& scenario, const FaultPlan& plan) {
    const FaultyRun good = runWithFault(scenario, "");
    ASSERT_EQ(good.result.status, 0) << good.result.err;
    ASSERT_GT(good.report.size(), 1000u);
    long nth = 1;
    for (;; ++nth) {
      std::ostringstream text;
      text << plan.call << ' ' << nth << ' ' << plan.mode << ' ' << plan.error;
      const std::string what = std::string(scenario.name) + ", " + text.str();
      FaultyRun run = runWithFault(scenario, text.str());
      ASSERT_TRUE(run.result.exited) << what;
      if (!run.met) {
        // Past the last call of this kind: the run is the plain run.
        expectSameAsGood(run, good, what);
        note(plan, "ok");
        break;
      }
      ASSERT_LT(nth, 400) << what;
      if (plan.transparent()) {
        expectSameAsGood(run, good, what);
        note(plan, "0");
        continue;
      }
      check(scenario, plan, run, good, what);
    }
    // The run made at least one call of this kind, and it was failed.
    EXPECT_GT(nth, 1) << scenario.name << ", " << plan.call;
  }

  static void expectSameAsGood(const FaultyRun& run, const FaultyRun& good, const std::string& what) {
    EXPECT_EQ(run.result.status, 0) << what << "\n" << run.result.err;
    EXPECT_EQ(run.result.err, "") << what;
    EXPECT_EQ(run.result.out, good.result.out) << what;
    EXPECT_EQ(run.report, good.report) << what;
  }

  void check(const Scenario& scenario, const FaultPlan& plan, const FaultyRun& run, const FaultyRun& good,
             const std::string& what) {
    const MetCall& met = run.metCall;
    const bool onDeck = met.target.ends_with("/deck.dat");
    const bool onReport = met.target.ends_with("/out.rpt");
    const std::string call = met.call;
    const std::string mode = plan.mode;
    const size_t namesLength = std::string("deck.dat\nout.rpt\n").size();

    Expected expected;
    bool closeFailsToo = false;   // the report stays broken, so its close fails as well
    bool reportOpened = true;     // the report was opened before the fault
    if (call == "open") {
      reportOpened = false;
      if (onDeck) {
        expected = {plan.error == EACCES ? 9 : 30, 5, met.target};
      } else {
        ASSERT_TRUE(onReport) << what << " met " << met.target;
        if (plan.error == EACCES && scenario.existing && mode == "once") {
          // Writing is refused, reading is not: the report opens read-only
          // and its first record is the failure.
          expected = {47, 6, met.target};
        } else {
          expected = {plan.error == EACCES ? 9 : 30, 6, met.target};
        }
      }
    } else if (call == "read") {
      if (met.target == "stdin") {
        reportOpened = false;
        expected = {39, met.before < static_cast<long long>(namesLength) ? 5 : -4, "CONIN$"};
      } else {
        ASSERT_TRUE(onDeck) << what << " met " << met.target;
        expected = {39, 5, met.target};
      }
    } else if (call == "write") {
      if (met.target == "stdout") {
        reportOpened = false;
        expected = {38, met.before < static_cast<long long>(kBothPrompts.size()) ? 6 : -1, "CONOUT$"};
      } else {
        ASSERT_TRUE(onReport) << what << " met " << met.target;
        if (met.before + 1 == static_cast<long long>(good.report.size())) {
          // The line feed that the close owes.
          expected = {28, 6, met.target};
        } else {
          expected = {38, 6, met.target};
          // A line feed is owed once a record is in: it cannot be written either.
          closeFailsToo = mode == "stuck" && met.before > 0;
        }
      }
    } else if (call == "truncate") {
      ASSERT_TRUE(onReport) << what << " met " << met.target;
      expected = {38, 6, met.target};
    } else {
      ASSERT_EQ(call, "close") << what;
      ASSERT_TRUE(onDeck || onReport) << what << " met " << met.target;
      expected = {28, onDeck ? 5 : 6, met.target};
    }
    const int status = closeFailsToo ? 28 : expected.number;
    std::string line = severeLine(
        expected.number, catalogueText(expected.number) + ", unit " + std::to_string(expected.unit) + ", file " + expected.file);

    EXPECT_EQ(run.result.status, status) << what << "\n" << run.result.err;
    EXPECT_EQ(firstLine(run.result.err), line) << what;
    // The trace heading follows the message line.
    EXPECT_EQ(run.result.err.compare(line.size(), 5, "Image"), 0) << what << "\n" << run.result.err;
    if (closeFailsToo) {
      EXPECT_NE(run.result.err.find(severeLine(28, "CLOSE error, unit 6, file " + met.target)), std::string::npos)
          << what << "\n" << run.result.err;
    }
    // The console showed what it would have shown up to the failure.
    EXPECT_EQ(good.result.out.compare(0, run.result.out.size(), run.result.out), 0) << what;

    expectWholeRecords(scenario, call, run, good, reportOpened, closeFailsToo, what);
    note(plan, std::to_string(run.result.status));
  }

  static void expectWholeRecords(const Scenario& scenario, const std::string& call, const FaultyRun& run,
                                 const FaultyRun& good, bool reportOpened, bool closeFailsToo, const std::string& what) {
    if (!reportOpened) {
      // Never opened: an old report is as it was, a new one never made.
      if (scenario.existing)
        EXPECT_EQ(run.report, kOldReport) << what;
      else
        EXPECT_FALSE(run.reportExists) << what;
      return;
    }
    if (scenario.existing && run.report == kOldReport) return;  // nothing written yet: not cut either
    ASSERT_TRUE(run.reportExists) << what;
    const size_t whole = wholeRecordPrefix(run.report, good.report);
    if (whole == 0) {
      EXPECT_EQ(run.report, "") << what;
      return;
    }
    std::string rest = run.report.substr(whole);
    if (whole == good.report.size() - 1) {
      // Every record is in; only the closing line feed may be missing.
      EXPECT_TRUE(rest.empty() || rest == "\n") << what;
      return;
    }
    if (call == "truncate" && scenario.existing) {
      // The cut failed: the old content after the first record remains,
      // but the record and its line end are whole.
      EXPECT_EQ(rest.substr(0, 1), "\n") << what;
      return;
    }
    EXPECT_EQ(rest, closeFailsToo ? "" : "\n") << what;
  }

  // Exit statuses met per kind of fault, in call order, for the record.
  std::map<std::string, std::string> outcomes_;
  void note(const FaultPlan& plan, const std::string& outcome) {
    outcomes_[std::string(plan.call) + " " + plan.mode] += outcome + " ";
  }

  void TearDown() override {
    for (const auto& [kind, statuses] : outcomes_) std::printf("  %-16s %s\n", kind.c_str(), statuses.c_str());
  }
};

const Scenario kScenarios[] = {{"new report", false}, {"confirmed overwrite", true}};

TEST_F(FaultInjectionTest, EachFailedOpen) {
  for (const Scenario& scenario : kScenarios)
    for (FaultPlan plan : {FaultPlan{"open", "once", EACCES}, FaultPlan{"open", "stuck", EACCES},
                           FaultPlan{"open", "once", EMFILE}})
      sweep(scenario, plan);
}

TEST_F(FaultInjectionTest, EachFailedRead) {
  for (const Scenario& scenario : kScenarios) sweep(scenario, {"read", "once", EIO});
}

TEST_F(FaultInjectionTest, EachFailedWrite) {
  for (const Scenario& scenario : kScenarios)
    for (FaultPlan plan : {FaultPlan{"write", "once", ENOSPC}, FaultPlan{"write", "stuck", ENOSPC}})
      sweep(scenario, plan);
}

TEST_F(FaultInjectionTest, FailedCutAndClose) {
  for (const Scenario& scenario : kScenarios)
    for (FaultPlan plan : {FaultPlan{"truncate", "once", EIO}, FaultPlan{"close", "once", EIO}})
      sweep(scenario, plan);
}

TEST_F(FaultInjectionTest, InterruptedAndShortCallsChangeNothing) {
  const Scenario& scenario = kScenarios[1];
  for (FaultPlan plan : {FaultPlan{"open", "interrupt", 0}, FaultPlan{"read", "interrupt", 0},
                         FaultPlan{"read", "short", 0}, FaultPlan{"write", "interrupt", 0},
                         FaultPlan{"write", "short", 0}, FaultPlan{"truncate", "interrupt", 0},
                         FaultPlan{"close", "interrupt", 0}})
    sweep(scenario, plan);
}

}  // namespace
