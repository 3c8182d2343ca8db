// What the fault sweeps of the programs share: a planned fault, the groups
// of faults both output-writing programs meet, what a run under one left,
// and the log in which the faulty program says which call it failed.
#pragma once

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "program_runner.h"

// The nth call of `call` made to fail with `error`, or only interrupted or
// cut short ("interrupt", "short"), which must change nothing.
struct FaultPlan {
  const char* call;
  const char* mode;
  int error;
  bool transparent() const { return std::string(mode) == "interrupt" || std::string(mode) == "short"; }
};

// The faults met by a program that writes its output through the shared
// output code, in the groups both programs' sweeps test: fsync and rename
// are met only by an output to a file.
inline const std::vector<FaultPlan> kFailedOpenReadAndClose = {
    {"open", "once", EACCES}, {"read", "once", EIO}, {"close", "once", EIO}};
inline const std::vector<FaultPlan> kFailedWrites = {{"write", "once", ENOSPC}, {"write", "stuck", ENOSPC}};
inline const std::vector<FaultPlan> kFailedFlushAndRename = {{"fsync", "once", EIO}, {"rename", "once", EXDEV}};
inline const std::vector<FaultPlan> kInterruptedAndShortCalls = {
    {"open", "interrupt", 0},  {"read", "interrupt", 0}, {"read", "short", 0},     {"write", "interrupt", 0},
    {"write", "short", 0},     {"close", "interrupt", 0}, {"fsync", "interrupt", 0}};

// Calls sweep(scenario, plan) for every scenario and every plan that can
// meet it.
template <class Scenario, class Sweep>
void sweepEach(const std::vector<Scenario>& scenarios, const std::vector<FaultPlan>& plans, Sweep sweep) {
  for (const Scenario& scenario : scenarios)
    for (const FaultPlan& plan : plans) {
      const std::string call = plan.call;
      if (scenario.toFile || (call != "fsync" && call != "rename")) sweep(scenario, plan);
    }
}

struct FaultyRun {
  ProgramResult result;
  std::string output;              // the -o file, or what standard output got
  std::vector<std::string> files;  // the folder's files after the run
  bool met = false;
  std::string metCall;
  std::string metTarget;
};

// Reads which call the run met its fault at from `log` into `run`, and
// removes the log.
inline void readFaultLog(const std::string& log, FaultyRun& run) {
  std::ifstream logFile(log);
  long long before = 0;
  if (logFile >> run.metCall >> run.metTarget >> before) run.met = true;
  std::remove(log.c_str());
}

// Whether a run under a fault that must change nothing did as the plain run did.
inline void expectSameAsGood(const FaultyRun& run, const FaultyRun& good, const std::string& what) {
  EXPECT_EQ(run.result.status, good.result.status) << what << "\n" << run.result.err;
  EXPECT_EQ(run.result.err, good.result.err) << what;
  EXPECT_TRUE(run.output == good.output) << what;
  EXPECT_EQ(run.files, good.files) << what;
}

// The sweep of one scenario under one plan: the first call of the kind made
// to misbehave, then the second, and so on until a run gets through without
// meeting it, which must be the plain run. `run(fault)` runs the scenario
// under the fault text ("" for none); `failed(run, what)` checks a run whose
// call failed. Returns the runs made.
inline int sweepCalls(const FaultPlan& plan, const std::string& scenarioName,
                      const std::function<FaultyRun(const std::string& fault)>& run, const FaultyRun& good,
                      const std::function<void(const FaultyRun& run, const std::string& what)>& failed) {
  int runs = 0;
  long nth = 1;
  for (;; ++nth) {
    std::ostringstream text;
    text << plan.call << ' ' << nth << ' ' << plan.mode << ' ' << plan.error;
    const std::string what = scenarioName + ", " + text.str();
    const FaultyRun faulty = run(text.str());
    ++runs;
    EXPECT_TRUE(faulty.result.exited) << what;
    if (!faulty.result.exited) break;
    if (!faulty.met) {
      // Past the last call of this kind: the plain run.
      expectSameAsGood(faulty, good, what);
      break;
    }
    EXPECT_LT(nth, 200) << what;
    if (nth >= 200) break;
    if (plan.transparent())
      expectSameAsGood(faulty, good, what);
    else
      failed(faulty, what + " met " + faulty.metCall + " " + faulty.metTarget);
  }
  EXPECT_GT(nth, 1) << scenarioName << ", " << plan.call << " was never called";
  return runs;
}
