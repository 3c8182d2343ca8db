// The command line of signfound-check.
#pragma once

#include <string>
#include <vector>

enum class CheckFormat { Text, Csv, Json, Html };

struct CheckOptions {
  CheckFormat format = CheckFormat::Text;
  bool listCards = false;
  std::string outputPath;  // empty: standard output
  std::vector<std::string> decks;  // "-" for standard input
  bool help = false;
  bool version = false;
};

struct ParsedOptions {
  CheckOptions options;
  std::string error;  // a one-line message when the command line is wrong
};

// Reads the arguments after the program name. "--" ends the options; "-"
// alone is a deck (standard input).
ParsedOptions parseCheckOptions(const std::vector<std::string>& arguments);

// The usage text of --help.
std::string checkUsageText();
