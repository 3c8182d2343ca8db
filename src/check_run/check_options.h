// The command line of signfound-check.
#pragma once

#include <string>
#include <vector>

#include "sheet/sheet_parts.h"
#include "sheet/sign_design.h"
#include "sheet/title_block.h"

struct CheckFormatEntry;

struct CheckOptions {
  const CheckFormatEntry* format = nullptr;  // null: the first of checkFormats(), text
  bool listCards = false;
  std::string outputPath;  // empty: standard output
  std::vector<std::string> decks;  // "-" for standard input
  TitleBlock titleBlock;  // --agency, --project, --structure, --prepared-by, --checked-by, --revision
  double buildStep = kDefaultBuildStep;  // --build-step, feet
  LineRange lines;  // --lines: the part of each deck the sheet shows
  bool compare = false;  // --compare OLD NEW: what changed between two revisions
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
