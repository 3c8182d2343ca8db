// Runs a command with arguments, as the sheet's tests run signfound-check,
// signfound, the browser and the PDF tools: standard input given, both
// outputs captured, a time limit after which the command's whole process
// group (a browser starts helpers) is killed.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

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

// A folder of its own for one test, removed with everything in it at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const;
  std::string write(std::string_view name, std::string_view content) const;
  std::string read(std::string_view name) const;

 private:
  std::string path_;
};

// The whole content of a file.
std::string readFile(const std::string& path);

// The built signfound-check's output for `arguments`; fails the test on a
// status above 2 (the deck could not be read).
std::string checkOutput(const std::vector<std::string>& arguments);
