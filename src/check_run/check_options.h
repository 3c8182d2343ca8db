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
  bool deckPaths = false;  // --deck-paths: the sheet names decks by their paths
  std::string outputPath;  // empty: standard output
  std::string manifestPath;  // --manifest: empty for none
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

// The command that makes the same sheet again, each word quoted for a POSIX
// shell; decks by their file names unless --deck-paths.
std::string sheetCommand(const CheckOptions& options);

// The command that writes the same output again on standard output, in the
// options' format, each word single-quoted for any POSIX shell (the
// manifest's, which JSON escapes).
std::string rerunCommand(const CheckOptions& options);

// The usage text of --help.
std::string checkUsageText();
