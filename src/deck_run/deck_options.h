// The command line of signfound-deck.
#pragma once

#include <string>
#include <vector>

#include "table/decimal_marks.h"

enum class TableInput { FromName, Csv, Json };

struct DeckOptions {
  TableInput from = TableInput::FromName;
  bool rekey = false;
  bool round = false;
  DecimalMark decimalMark = DecimalMark::Unsaid;  // --decimal-mark: the mark of the tables' decimals
  bool keepWarnings = false;        // re-key a deck the checker warns of, and repeat the warnings
  std::string outputPath;           // empty: standard output
  std::vector<std::string> inputs;  // tables, or the deck to re-key; "-" for standard input
  bool help = false;
  bool version = false;
};

struct ParsedDeckOptions {
  DeckOptions options;
  std::string error;  // a one-line message when the command line is wrong
};

// Reads the arguments after the program name. "--" ends the options; "-"
// alone is standard input.
ParsedDeckOptions parseDeckOptions(const std::vector<std::string>& arguments);

// The format of a table: --from, else its name's extension (.json, .jsonl
// and .ndjson are JSON Lines; anything else, standard input included, CSV).
TableInput tableFormatOf(const DeckOptions& options, const std::string& name);

// The usage text of --help.
std::string deckUsageText();
