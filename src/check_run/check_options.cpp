#include "check_run/check_options.h"

namespace {

bool setFormat(std::string_view name, CheckOptions& options) {
  if (name == "text")
    options.format = CheckFormat::Text;
  else if (name == "csv")
    options.format = CheckFormat::Csv;
  else if (name == "json")
    options.format = CheckFormat::Json;
  else if (name == "html")
    options.format = CheckFormat::Html;
  else
    return false;
  return true;
}

}  // namespace

ParsedOptions parseCheckOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  CheckOptions& options = parsed.options;
  bool optionsEnded = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      options.decks.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help" || argument == "-h") {
      options.help = true;
    } else if (argument == "--version") {
      options.version = true;
    } else if (argument == "--cards") {
      options.listCards = true;
    } else if (argument.rfind("--format=", 0) == 0) {
      if (!setFormat(std::string_view(argument).substr(9), options)) {
        parsed.error = "unknown format '" + argument.substr(9) + "' (choose text, csv, json or html)";
        return parsed;
      }
    } else if (argument == "--format" || argument == "-o" || argument == "--output") {
      if (i + 1 >= arguments.size()) {
        parsed.error = "option '" + argument + "' needs a value";
        return parsed;
      }
      const std::string& value = arguments[++i];
      if (argument == "--format") {
        if (!setFormat(value, options)) {
          parsed.error = "unknown format '" + value + "' (choose text, csv, json or html)";
          return parsed;
        }
      } else {
        options.outputPath = value;
      }
    } else if (argument.rfind("--output=", 0) == 0) {
      options.outputPath = argument.substr(9);
    } else if (argument.rfind("-o", 0) == 0) {
      options.outputPath = argument.substr(2);
    } else {
      parsed.error = "unknown option '" + argument + "' (see signfound-check --help)";
      return parsed;
    }
  }
  if (!options.help && !options.version && options.decks.empty())
    parsed.error = "no deck named (see signfound-check --help)";
  return parsed;
}

std::string checkUsageText() {
  return "Usage: signfound-check [OPTION]... DECK...\n"
         "Reads each DECK (- for standard input, shown as <stdin>) exactly as signfound reads\n"
         "it and says what it sees: keying mistakes, cards that will be skipped, the error\n"
         "signfound would stop with, and signs that are missed or end implausibly. It never\n"
         "writes a report and never changes a deck.\n"
         "\n"
         "  --format=text   diagnostics, one a line: DECK:LINE:COLUMN: error|warning|note: message\n"
         "  --format=csv    one row per sign card (RFC 4180, a header row)\n"
         "  --format=json   one JSON object per sign card, one a line\n"
         "  --format=html   a calculation sheet to review on screen and print\n"
         "  --cards         with text: every card, its fields, columns, text and value;\n"
         "                  with html: draw every card, not only those with findings\n"
         "  -o FILE         write to FILE instead of standard output (- for standard output);\n"
         "                  FILE is replaced only by a whole output, else left as it was\n"
         "  --help          show this text\n"
         "  --version       show the version\n"
         "\n"
         "Exit status: 0 nothing found; 1 warnings; 2 an error where signfound would stop;\n"
         "3 a deck could not be read, the output could not be written, or the command line\n"
         "is wrong.\n"
         "See signfound-check(1) and the user guide's chapter \"Checking a deck before the run\".\n";
}
