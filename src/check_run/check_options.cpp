#include "check_run/check_options.h"

#include <algorithm>
#include <optional>

#include "check_run/check_formats.h"

namespace {

bool setFormat(std::string_view name, CheckOptions& options) {
  options.format = findCheckFormat(name);
  return options.format != nullptr;
}

// The title block's options, --NAME=TEXT or --NAME TEXT.
struct TitleOption {
  std::string_view name;
  std::optional<std::string> TitleBlock::*field;
  std::string_view help;
};

constexpr TitleOption kTitleOptions[] = {
    {"--project", &TitleBlock::project, "--project=TEXT       the project"},
    {"--structure", &TitleBlock::structure, "--structure=TEXT     the structure: a sign, a bridge, a station"},
    {"--prepared-by", &TitleBlock::preparedBy, "--prepared-by=NAME   who prepared the design"},
    {"--checked-by", &TitleBlock::checkedBy, "--checked-by=NAME    who checks it"},
    {"--revision", &TitleBlock::revision, "--revision=TEXT      the revision"},
};

const TitleOption* titleOption(std::string_view argument) {
  const std::string_view name = argument.substr(0, argument.find('='));
  for (const TitleOption& option : kTitleOptions)
    if (option.name == name) return &option;
  return nullptr;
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
    } else if (const TitleOption* title = titleOption(argument); title != nullptr) {
      const size_t equals = argument.find('=');
      if (equals == std::string::npos && i + 1 >= arguments.size()) {
        parsed.error = "option '" + argument + "' needs a value";
        return parsed;
      }
      options.titleBlock.*(title->field) = equals == std::string::npos ? arguments[++i] : argument.substr(equals + 1);
    } else if (argument.rfind("--format=", 0) == 0) {
      if (!setFormat(std::string_view(argument).substr(9), options)) {
        parsed.error = "unknown format '" + argument.substr(9) + "' (choose " + checkFormatNames() + ")";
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
          parsed.error = "unknown format '" + value + "' (choose " + checkFormatNames() + ")";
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
  if (options.format == nullptr) options.format = &checkFormats().front();
  if (!options.help && !options.version && options.decks.empty())
    parsed.error = "no deck named (see signfound-check --help)";
  return parsed;
}

std::string checkUsageText() {
  std::string usage =
      "Usage: signfound-check [OPTION]... DECK...\n"
      "Reads each DECK (- for standard input, shown as <stdin>) exactly as signfound reads\n"
      "it and says what it sees: keying mistakes, cards that will be skipped, the error\n"
      "signfound would stop with, and signs that are missed or end implausibly. It never\n"
      "writes a report and never changes a deck.\n"
      "\n";
  for (const CheckFormatEntry& format : checkFormats()) {
    std::string option = "  --format=" + std::string(format.name);
    option.resize(std::max<size_t>(option.size() + 1, 18), ' ');
    usage += option + std::string(format.help) + "\n";
  }
  usage +=
      "  --cards         with text: every card, its fields, columns, text and value;\n"
      "                  with html: draw every card, not only those with findings\n"
      "  -o FILE         write to FILE instead of standard output (- for standard output);\n"
      "                  FILE is replaced only by a whole output, else left as it was\n"
      "  --help          show this text\n"
      "  --version       show the version\n"
      "\n"
      "The calculation sheet's title block (html), on every printed page; a value not\n"
      "given is a blank line to fill in by hand (--NAME TEXT also works):\n";
  for (const TitleOption& option : kTitleOptions) usage += "  " + std::string(option.help) + "\n";
  usage +=
      "\n"
      "Exit status: 0 nothing found; 1 warnings; 2 an error where signfound would stop;\n"
      "3 a deck could not be read, the output could not be written, or the command line\n"
      "is wrong.\n"
      "See signfound-check(1) and the user guide's chapter \"Checking a deck before the run\".\n";
  return usage;
}
