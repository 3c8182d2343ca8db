// signfound-check with every open, read, write, fsync, rename and close of a
// run made to fail in turn, in every format, writing to standard output and
// to a file: the first call of the kind, then the second, and so on until the
// run gets through. A failed call must end the run with status 3 and a
// message that names what failed and why; a file named by -o must be left
// exactly as it was, with no temporary file beside it; standard output must
// hold nothing the whole run would not have written. An interrupted or short
// call must change nothing at all.
#include <gtest/gtest.h>


#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fault_sweep.h"
#include "program_runner.h"

namespace {

// Many sign cards keyed without their points: each is a warning, so every
// format writes a lot, and the deck (full 80-column lines) and the output
// take several block reads and writes.
std::string longDeck() {
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS\n   30.0      0.0   120.0   2.0\n";
  for (int i = 0; i < 850; ++i) deck += "  100  20.00   5.00   30.00   3.0   0.00" + std::string(40, ' ') + "\n";
  return deck + "99999\n";
}

const std::string kOldOutput = "the output of an earlier run, to be kept\n";

struct Scenario {
  std::string name;
  std::vector<std::string> options;  // the format
  bool toFile = false;               // -o out.txt, which exists
  bool fromStandardInput = false;    // the deck is "-", a pipe
};

FaultyRun runWithFault(const Scenario& scenario, const std::string& faultText) {
  TempFolder folder;
  const std::string deck = longDeck();
  folder.write("deck.dat", deck);
  if (scenario.toFile) folder.write("out.txt", kOldOutput);
  ProgramOptions options;
  options.workDir = folder.path();
  options.program = SIGNFOUND_CHECK_FAULTS_EXE;
  const std::string log = folder.path() + ".fault";
  // The sheet's copy of a deck from a pipe goes into the test's folder. The
  // clock is held still so that every sheet has the same stamp; libfaketime
  // is preloaded, so the sanitizer runtime must not insist on coming first.
  options.launcher = {"env", "TMPDIR=" + folder.path(), "TZ=UTC", "ASAN_OPTIONS=verify_asan_link_order=0"};
  if (!faultText.empty()) {
    options.launcher.push_back("SIGNFOUND_FAULT=" + faultText);
    options.launcher.push_back("SIGNFOUND_FAULT_LOG=" + log);
  }
  for (const char* word : {"faketime", "-f", "2008-03-14 09:41:27"}) options.launcher.push_back(word);
  options.arguments = scenario.options;
  if (scenario.toFile) {
    options.arguments.push_back("-o");
    options.arguments.push_back("out.txt");
  }
  options.arguments.push_back(scenario.fromStandardInput ? "-" : "deck.dat");
  FaultyRun run;
  run.result = runProgram(scenario.fromStandardInput ? deck : std::string(), options);
  run.output = scenario.toFile ? folder.read("out.txt") : run.result.out;
  run.files = folder.names();
  EXPECT_TRUE(folder.read("deck.dat") == deck) << faultText;
  readFaultLog(log, run);
  return run;
}

class CheckFaultInjectionTest : public ::testing::Test {
 protected:
  // Sweeps every scenario under each of `plans` that can meet it.
  void sweepAll(const std::vector<FaultPlan>& plans);
  void sweep(const Scenario& scenario, const FaultPlan& plan) {
    const FaultyRun good = runWithFault(scenario, "");
    ASSERT_EQ(good.result.status, 1) << scenario.name << "\n" << good.result.err;
    ASSERT_GT(good.output.size(), 100000u) << scenario.name;
    const std::vector<std::string> files =
        scenario.toFile ? std::vector<std::string>{"deck.dat", "out.txt"} : std::vector<std::string>{"deck.dat"};
    ASSERT_EQ(good.files, files) << scenario.name;
    long nth = 1;
    for (;; ++nth) {
      std::ostringstream text;
      text << plan.call << ' ' << nth << ' ' << plan.mode << ' ' << plan.error;
      const std::string what = scenario.name + ", " + text.str();
      const FaultyRun run = runWithFault(scenario, text.str());
      ASSERT_TRUE(run.result.exited) << what;
      ++runs_;
      if (!run.met) {
        // Past the last call of this kind: the plain run.
        expectSameAsGood(run, good, what);
        break;
      }
      ASSERT_LT(nth, 200) << what;
      if (plan.transparent())
        expectSameAsGood(run, good, what);
      else
        expectFailure(scenario, plan, run, good, what);
    }
    EXPECT_GT(nth, 1) << scenario.name << ", " << plan.call << " was never called";
  }

  static void expectSameAsGood(const FaultyRun& run, const FaultyRun& good, const std::string& what) {
    EXPECT_EQ(run.result.status, good.result.status) << what << "\n" << run.result.err;
    EXPECT_EQ(run.result.err, good.result.err) << what;
    EXPECT_TRUE(run.output == good.output) << what;
    EXPECT_EQ(run.files, good.files) << what;
  }

  static void expectFailure(const Scenario& scenario, const FaultPlan& plan, const FaultyRun& run,
                            const FaultyRun& good, const std::string& what) {
    const std::string& err = run.result.err;
    EXPECT_EQ(run.result.status, 3) << what << " met " << run.metTarget << "\n" << err;
    // A message that says what failed: the system's words, or the catalogue's
    // for a deck that could not be read to its end.
    // (A table's diagnostics of where signfound would stop may come first.)
    EXPECT_TRUE(err.rfind("signfound-check: ", 0) == 0 || err.find("\nsignfound-check: ") != std::string::npos)
        << what << "\n" << err;
    EXPECT_TRUE(err.find(std::strerror(plan.error)) != std::string::npos ||
                err.find("error during read") != std::string::npos)
        << what << " met " << run.metTarget << "\n" << err;
    if (scenario.toFile) {
      // The file is as it was, and nothing is left beside it.
      EXPECT_TRUE(run.output == kOldOutput) << what << " met " << run.metTarget << "\n" << err;
      EXPECT_EQ(run.files, good.files) << what;
      EXPECT_NE(err.find("out.txt"), std::string::npos) << what << "\n" << err;
    } else if (run.metCall == "write" && run.metTarget == "stdout") {
      // Nothing that the whole run would not have written. (A deck that
      // cannot be opened or read is named in the output as such.)
      EXPECT_TRUE(good.output.compare(0, run.output.size(), run.output) == 0) << what;
    }
  }

  int runs_ = 0;
  void TearDown() override { std::printf("  %d runs\n", runs_); }
};

std::vector<Scenario> scenarios() {
  const std::vector<std::pair<std::string, std::vector<std::string>>> formats = {
      {"text", {}},
      {"cards", {"--cards"}},
      {"csv", {"--format=csv"}},
      {"json", {"--format=json"}},
      {"html", {"--format=html"}},
  };
  std::vector<Scenario> all;
  for (const auto& [name, options] : formats)
    for (const bool toFile : {false, true}) all.push_back({name + (toFile ? " to a file" : ""), options, toFile});
  // The sheet copies a deck from a pipe before it walks it twice.
  all.push_back({"html from a pipe", {"--format=html"}, false, true});
  all.push_back({"html from a pipe to a file", {"--format=html"}, true, true});
  return all;
}

void CheckFaultInjectionTest::sweepAll(const std::vector<FaultPlan>& plans) {
  sweepEach(scenarios(), plans, [this](const Scenario& scenario, const FaultPlan& plan) { sweep(scenario, plan); });
}

TEST_F(CheckFaultInjectionTest, EachFailedOpenReadAndClose) {
  sweepAll(kFailedOpenReadAndClose);
}

TEST_F(CheckFaultInjectionTest, EachFailedWrite) {
  sweepAll(kFailedWrites);
}

TEST_F(CheckFaultInjectionTest, FailedFlushAndRenameOfAFile) {
  sweepAll(kFailedFlushAndRename);
}

TEST_F(CheckFaultInjectionTest, InterruptedAndShortCallsChangeNothing) {
  sweepAll(kInterruptedAndShortCalls);
}

}  // namespace
