// signfound-check with every open, read, write, fsync, rename and close of a
// run made to fail in turn, in every format, writing to standard output and
// to a file, and with a deck where signfound stops and that is read on past
// the stop: the first call of the kind, then the second, and so on until the
// run gets through; and --compare of two revisions under the same faults.
// A failed call must end the run with status 3 (a comparison's 2, as diff's)
// and a message that names what failed and why; a file named by -o must be left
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

#include "check_run/check_formats.h"
#include "fault_sweep.h"
#include "program_runner.h"

namespace {

// Sign cards keyed without their points: each is a warning, so every format
// writes a good deal for each card.
std::string deckOfCards(int cards) {
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS\n   30.0      0.0   120.0   2.0\n";
  for (int i = 0; i < cards; ++i) deck += "  100  20.00   5.00   30.00   3.0   0.00" + std::string(40, ' ') + "\n";
  return deck + "99999\n";
}

// A deck where signfound stops at its third line, followed by notes enough
// that a read after the stop meets the fault.
std::string deckThatStops() {
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS\n   30.0      0.0   120.0   2.0\n"
                     "  1X0  20.00   5.00   30.00   3.0   0.00\n99999\n";
  for (int i = 0; i < 850; ++i) deck += "C NOTES OF THE JOB, KEPT WITH THE DECK" + std::string(42, ' ') + "\n";
  return deck;
}

const std::string kOldOutput = "the output of an earlier run, to be kept\n";

struct Scenario {
  std::string name;
  std::vector<std::string> options;  // the format
  std::string deck;
  int status = 1;                    // of the plain run
  size_t leastOutput = 0;            // what the plain run writes at least
  bool toFile = false;               // -o out.txt, which exists
  bool fromStandardInput = false;    // the deck is "-", a pipe
  std::string older;                 // --compare: OLD, old.dat, before the deck
  int failed = 3;                    // the status of a run whose call failed
};

FaultyRun runWithFault(const Scenario& scenario, const std::string& faultText) {
  TempFolder folder;
  folder.write("deck.dat", scenario.deck);
  if (scenario.toFile) folder.write("out.txt", kOldOutput);
  if (!scenario.older.empty()) folder.write("old.dat", scenario.older);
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
  if (!scenario.older.empty()) options.arguments.push_back("old.dat");
  options.arguments.push_back(scenario.fromStandardInput ? "-" : "deck.dat");
  FaultyRun run;
  run.result = runProgram(scenario.fromStandardInput ? scenario.deck : std::string(), options);
  run.output = scenario.toFile ? folder.read("out.txt") : run.result.out;
  run.files = folder.names();
  EXPECT_TRUE(folder.read("deck.dat") == scenario.deck) << faultText;
  if (!scenario.older.empty()) {
    EXPECT_TRUE(folder.read("old.dat") == scenario.older) << faultText;
  }
  readFaultLog(log, run);
  return run;
}

void expectFailure(const Scenario& scenario, const FaultPlan& plan, const FaultyRun& run, const FaultyRun& good,
                   const std::string& what) {
  const std::string& err = run.result.err;
  EXPECT_EQ(run.result.status, scenario.failed) << what << "\n" << err;
  // A message that says what failed: the system's words, or the catalogue's
  // for a deck that could not be read to its end.
  // (A table's diagnostics of where signfound would stop may come first.)
  EXPECT_TRUE(err.rfind("signfound-check: ", 0) == 0 || err.find("\nsignfound-check: ") != std::string::npos)
      << what << "\n" << err;
  EXPECT_TRUE(err.find(std::strerror(plan.error)) != std::string::npos ||
              err.find("error during read") != std::string::npos)
      << what << "\n" << err;
  if (run.metCall == "read" && run.metTarget.ends_with("deck.dat")) {
    EXPECT_NE(err.find("deck.dat: cannot be read to its end"), std::string::npos) << what << "\n" << err;
  }
  if (scenario.toFile) {
    // The file is as it was, and nothing is left beside it.
    EXPECT_TRUE(run.output == kOldOutput) << what << "\n" << err;
    EXPECT_EQ(run.files, good.files) << what;
    // The checker says the file is left as it was; a comparison, as diff,
    // names only what failed: a deck, its copy or the output.
    if (scenario.older.empty()) {
      EXPECT_NE(err.find("out.txt"), std::string::npos) << what << "\n" << err;
    }
  }
  if (!scenario.older.empty()) {
    bool named = false;
    for (const char* name : {"signfound-check: old.dat: ", "signfound-check: deck.dat: ", "signfound-check: -: ",
                             "signfound-check: out.txt: ", "signfound-check: standard output: "})
      named = named || err.find(name) != std::string::npos;
    EXPECT_TRUE(named) << what << "\n" << err;
  } else if (run.metCall == "write" && run.metTarget == "stdout") {
    // Nothing that the whole run would not have written. (A deck that
    // cannot be opened or read is named in the output as such.)
    EXPECT_TRUE(good.output.compare(0, run.output.size(), run.output) == 0) << what;
  }
}

class CheckFaultInjectionTest : public ::testing::Test {
 protected:
  void sweepAll(const std::vector<FaultPlan>& plans);
  int runs_ = 0;
  void TearDown() override { std::printf("  %d runs\n", runs_); }
};

// Each format of the checker's own table, with a deck sized so that its
// output takes several writes (the sheet draws each card, a table row is
// short); the deck of the plain text formats takes several reads. The sheet
// reads a deck from a pipe through a copy; a deck where signfound stops is
// read on past the stop.
std::vector<Scenario> scenarios() {
  std::vector<Scenario> all;
  const auto add = [&](const std::string& name, const std::vector<std::string>& options, const std::string& deck,
                       int status, size_t leastOutput, bool fromPipe = false) {
    for (const bool toFile : {false, true})
      all.push_back({name + (toFile ? " to a file" : ""), options, deck, status, leastOutput, toFile, fromPipe, "", 3});
  };
  for (const CheckFormatEntry& format : checkFormats()) {
    const std::string name(format.name);
    const int cards = name == "html" ? 30 : name == "json" ? 400 : 850;
    add(name, {"--format=" + name}, deckOfCards(cards), 1, 100000);
  }
  add("cards", {"--cards"}, deckOfCards(400), 1, 100000);
  add("html from a pipe", {"--format=html"}, deckOfCards(30), 1, 100000, true);
  add("a deck that stops", {}, deckThatStops(), 2, 100);
  add("the sheet of a deck that stops", {"--format=html"}, deckThatStops(), 2, 10000);
  // Two revisions of another soil, so that every sign's result moved.
  std::string older = deckOfCards(850);
  older.replace(older.find("   30.0"), 7, "   32.0");
  for (const bool fromPipe : {false, true}) {
    add(fromPipe ? "--compare from a pipe" : "--compare", {"--compare"}, deckOfCards(850), 1, 100000, fromPipe);
    all.end()[-2].older = all.end()[-1].older = older;
    all.end()[-2].failed = all.end()[-1].failed = 2;
  }
  return all;
}

void CheckFaultInjectionTest::sweepAll(const std::vector<FaultPlan>& plans) {
  sweepEach(scenarios(), plans, [this](const Scenario& scenario, const FaultPlan& plan) {
    const FaultyRun good = runWithFault(scenario, "");
    ASSERT_EQ(good.result.status, scenario.status) << scenario.name << "\n" << good.result.err;
    // Its standard error says why, should the run without a fault fall short
    // (a launcher that failed on a loaded machine gives a status too).
    ASSERT_GT(good.output.size(), scenario.leastOutput) << scenario.name << "\n" << good.result.err;
    std::vector<std::string> files = {"deck.dat"};
    if (!scenario.older.empty()) files.push_back("old.dat");
    if (scenario.toFile) files.push_back("out.txt");
    ASSERT_EQ(good.files, files) << scenario.name;
    runs_ += sweepCalls(
        plan, scenario.name, [&](const std::string& fault) { return runWithFault(scenario, fault); }, good,
        [&](const FaultyRun& run, const std::string& what) { expectFailure(scenario, plan, run, good, what); });
  });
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
