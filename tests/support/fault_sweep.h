// What the fault sweeps of the programs share: a planned fault, the groups
// of faults both output-writing programs meet, what a run under one left,
// and the log in which the faulty program says which call it failed.
#pragma once

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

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
