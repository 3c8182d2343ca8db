// What the fault sweeps of the programs share: a planned fault, what a run
// under it left, and the log in which the faulty program says which call it
// failed.
#pragma once

#include <dirent.h>

#include <algorithm>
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

struct FaultyRun {
  ProgramResult result;
  std::string output;              // the -o file, or what standard output got
  std::vector<std::string> files;  // the folder's files after the run
  bool met = false;
  std::string metCall;
  std::string metTarget;
};

// The names in `folder`, sorted.
inline std::vector<std::string> filesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Reads which call the run met its fault at from `log` into `run`, and
// removes the log.
inline void readFaultLog(const std::string& log, FaultyRun& run) {
  std::ifstream logFile(log);
  long long before = 0;
  if (logFile >> run.metCall >> run.metTarget >> before) run.met = true;
  std::remove(log.c_str());
}
