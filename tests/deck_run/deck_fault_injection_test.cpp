// signfound-deck with every open, read, write, fsync, rename and close of a
// run made to fail in turn: from two tables and re-keying a deck (from a file
// and from a pipe), to standard output and to a file, the first call of the
// kind, then the second, and so on until the run gets through. A failed call
// must end the run with status 3 and a message that names what failed and
// why; a file named by -o must be left exactly as it was, with nothing
// beside it; standard output must hold the whole deck or nothing. An
// interrupted or short call must change nothing at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fault_sweep.h"
#include "program_runner.h"

namespace {

const std::string kHeader =
    "problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base\n";

// Tables and a deck long enough for several block reads and writes.
std::string longTable(int problem) {
  std::string table = kHeader;
  for (int i = 0; i < 3000; ++i)
    table += std::to_string(problem) + ",OVERHEAD,30,0,120,2,100,20,5,30,3," + std::to_string(i % 7) + "\n";
  return table;
}

std::string longDeck() {
  // Keyed with every point, so that the checker, which reads it first, is
  // silent; the re-keying still writes every soil and sign card anew.
  std::string deck = "*K710007OVERHEAD SIGN SUPPORTS\n   30.0    0.0   120.0   2.0\n";
  for (int i = 0; i < 3000; ++i) deck += "100.0  20.00   5.00   30.00   3.0   0.00\n";
  return deck + "99999\n";
}

const std::string kOldOutput = "the deck of an earlier run, to be kept\n";

struct Scenario {
  std::string name;
  bool rekey = false;
  bool toFile = false;
  bool fromStandardInput = false;  // the deck is "-", a pipe
};

FaultyRun runWithFault(const Scenario& scenario, const std::string& faultText) {
  TempFolder folder;
  const std::string deck = longDeck();
  folder.write("deck.dat", deck);
  folder.write("a.csv", longTable(1));
  folder.write("b.csv", longTable(2));
  if (scenario.toFile) folder.write("out.dat", kOldOutput);
  ProgramOptions options;
  options.workDir = folder.path();
  options.program = SIGNFOUND_DECK_FAULTS_EXE;
  const std::string log = folder.path() + ".fault";
  // The spool of standard output goes into the test's folder, to be seen.
  options.launcher = {"env", "TMPDIR=" + folder.path()};
  if (!faultText.empty()) {
    options.launcher.push_back("SIGNFOUND_FAULT=" + faultText);
    options.launcher.push_back("SIGNFOUND_FAULT_LOG=" + log);
  }
  if (scenario.toFile) options.arguments = {"-o", "out.dat"};
  if (scenario.rekey) {
    options.arguments.push_back("--rekey");
    options.arguments.push_back(scenario.fromStandardInput ? "-" : "deck.dat");
  } else {
    options.arguments.push_back("a.csv");
    options.arguments.push_back("b.csv");
  }
  FaultyRun run;
  run.result = runProgram(scenario.fromStandardInput ? deck : std::string(), options);
  run.output = scenario.toFile ? folder.read("out.dat") : run.result.out;
  run.files = folder.names();
  EXPECT_TRUE(folder.read("deck.dat") == deck) << faultText;
  readFaultLog(log, run);
  return run;
}

void expectFailure(const Scenario& scenario, const FaultPlan& plan, const FaultyRun& run, const FaultyRun& good,
                   const std::string& where) {
  const std::string& err = run.result.err;
  EXPECT_EQ(run.result.status, 3) << where << "\n" << err;
  EXPECT_TRUE(err.rfind("signfound-deck: ", 0) == 0 || err.find("\nsignfound-deck: ") != std::string::npos)
      << where << "\n" << err;
  EXPECT_NE(err.find(std::strerror(plan.error)), std::string::npos) << where << "\n" << err;
  // A failed read of an input names it, and nothing has reached the output.
  const bool onInput = run.metTarget.ends_with(".csv") || run.metTarget.ends_with(".dat");
  if (run.metCall == "read" && onInput) {
    const std::string input = run.metTarget.substr(run.metTarget.rfind('/') + 1);
    EXPECT_NE(err.find("signfound-deck: " + input + ": "), std::string::npos) << where << "\n" << err;
  }
  // Nothing beside the inputs and the output: no temporary file, no spool.
  EXPECT_EQ(run.files, good.files) << where;
  if (scenario.toFile) {
    EXPECT_TRUE(run.output == kOldOutput) << where;
    // An input that cannot be opened stops the run before the output is
    // looked at: its one line names the input alone.
    if (!(onInput && run.metCall == "open")) {
      EXPECT_NE(err.find("out.dat"), std::string::npos) << where << "\n" << err;
    }
  } else {
    // Standard output gets the deck from its spool only when it is whole:
    // a copy cut short leaves its start and says so, anything earlier nothing.
    EXPECT_TRUE(good.output.compare(0, run.output.size(), run.output) == 0) << where;
    if (onInput || run.metCall == "open") {
      EXPECT_TRUE(run.output.empty()) << where;
    }
    if (run.metCall == "write" && run.metTarget == "stdout") {
      EXPECT_NE(err.find(run.output.empty() ? "; nothing written" : "; what it holds is incomplete"),
                std::string::npos)
          << where << "\n" << err;
    }
  }
}

class DeckFaultInjectionTest : public ::testing::Test {
 protected:
  void sweepAll(const std::vector<FaultPlan>& plans);
};

std::vector<Scenario> scenarios() {
  std::vector<Scenario> all;
  for (const bool toFile : {false, true}) {
    const std::string to = toFile ? " to a file" : "";
    all.push_back({"two tables" + to, false, toFile, false});
    all.push_back({"rekey" + to, true, toFile, false});
    all.push_back({"rekey from a pipe" + to, true, toFile, true});
  }
  return all;
}

void DeckFaultInjectionTest::sweepAll(const std::vector<FaultPlan>& plans) {
  sweepEach(scenarios(), plans, [](const Scenario& scenario, const FaultPlan& plan) {
    const FaultyRun good = runWithFault(scenario, "");
    ASSERT_EQ(good.result.status, 0) << scenario.name << "\n" << good.result.err;
    ASSERT_GT(good.output.size(), 100000u) << scenario.name;
    std::vector<std::string> files = {"a.csv", "b.csv", "deck.dat"};
    if (scenario.toFile) files.push_back("out.dat");
    ASSERT_EQ(good.files, files) << scenario.name;
    sweepCalls(
        plan, scenario.name, [&](const std::string& fault) { return runWithFault(scenario, fault); }, good,
        [&](const FaultyRun& run, const std::string& where) { expectFailure(scenario, plan, run, good, where); });
  });
}

TEST_F(DeckFaultInjectionTest, EachFailedOpenReadAndClose) {
  sweepAll(kFailedOpenReadAndClose);
}

TEST_F(DeckFaultInjectionTest, EachFailedWrite) {
  sweepAll(kFailedWrites);
}

TEST_F(DeckFaultInjectionTest, FailedFlushAndRenameOfAFile) {
  sweepAll(kFailedFlushAndRename);
}

TEST_F(DeckFaultInjectionTest, InterruptedAndShortCallsChangeNothing) {
  sweepAll(kInterruptedAndShortCalls);
}

}  // namespace
