// signfound-check run as a user runs it, for the suites that are given its
// path (SIGNFOUND_CHECK_EXE): in a folder of the test's own, with arguments
// and a standard input, or under a shell's redirections.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "program_runner.h"

// Runs the checker in `folder` with `arguments`, `input` its standard input.
inline ProgramResult check(const TempFolder& folder, std::vector<std::string> arguments, std::string_view input = {}) {
  ProgramOptions options;
  options.program = SIGNFOUND_CHECK_EXE;
  options.workDir = folder.path();
  options.arguments = std::move(arguments);
  return runProgram(input, options);
}

// Runs the checker in `folder` under `bash -c SCRIPT`, where the script's
// "$0" "$@" is the checker and its arguments (for redirections); `before`
// is put before bash (env, GNU time).
inline ProgramResult checkUnder(const TempFolder& folder, const std::string& script,
                                std::vector<std::string> arguments, const std::vector<std::string>& before = {}) {
  ProgramOptions options;
  options.program = SIGNFOUND_CHECK_EXE;
  options.workDir = folder.path();
  options.launcher = before;
  for (const char* word : {"bash", "-c"}) options.launcher.push_back(word);
  options.launcher.push_back(script);
  options.arguments = std::move(arguments);
  return runProgram("", options);
}
