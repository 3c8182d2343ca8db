// Runs a command with arguments, as the sheet's tests run signfound-check,
// signfound, the browser and the PDF tools: standard input given, both
// outputs captured, a time limit after which the command's whole process
// group (a browser starts helpers) is killed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// TempFolder, a folder of each test's own, comes from the shared program runner.
#include "program_runner.h"

struct CommandResult {
  bool exited = false;  // ended through exit, in time
  int status = -1;
  bool timedOut = false;
  std::string out;
  std::string err;
};

struct CommandOptions {
  std::string input;
  std::string workDir;  // empty: the test's own
  std::chrono::seconds timeLimit{60};
};

CommandResult runCommand(const std::vector<std::string>& argv, const CommandOptions& options = {});

// The whole content of a file.
std::string readFile(const std::string& path);

// The built signfound-check's output for `arguments`; fails the test on a
// status above 2 (the deck could not be read).
std::string checkOutput(const std::vector<std::string>& arguments);
