/*
 * Parses the signfound-check command line into CheckOptions, rebuilds a command line from those
 * options for the sheet and the manifest, and writes the usage text. Parsing has two stages. The
 * first takes words one at a time through OptionWords and stops at the first error. The second
 * fills in the default format and then checks combinations of options that no single word can
 * check alone. The title-block rows in kTitleOptions drive three things in one order: the parsing
 * of those options, the rebuilt command and the usage lines.
 */
#include "base/shell_words.h"
#include "check_run/check_options.h"

#include <algorithm>
#include <optional>

#include "check_run/check_formats.h"
#include "program_io/option_words.h"

namespace {

// On an unknown name this leaves format null, but the parse then fails, so no later step sees it.
bool setFormat(std::string_view name, CheckOptions& options) {
  options.format = findCheckFormat(name);
  return options.format != nullptr;
}

// The title block's options, --NAME=TEXT or --NAME TEXT.
struct TitleOption {
  std::string_view name;
  // A pointer to a member, so one loop can fill whichever field of the TitleBlock the row names.
  std::optional<std::string> TitleBlock::*field;
  std::string_view help;
};

// The order of these rows is the order of the usage lines and of the title options in a rebuilt
// command.
constexpr TitleOption kTitleOptions[] = {
    {"--agency", &TitleBlock::agency, "--agency=TEXT        the agency or firm whose sheet it is"},
    {"--project", &TitleBlock::project, "--project=TEXT       the project"},
    {"--structure", &TitleBlock::structure, "--structure=TEXT     the structure: a sign, a bridge, a station"},
    {"--prepared-by", &TitleBlock::preparedBy, "--prepared-by=NAME   who prepared the design"},
    {"--checked-by", &TitleBlock::checkedBy, "--checked-by=NAME    who checks it"},
    {"--revision", &TitleBlock::revision, "--revision=TEXT      the revision"},
};

// Tries each row until one takes the current word; false when none does, which the caller turns
// into "unknown option".
bool takeTitleOption(OptionWords& words, TitleBlock& titleBlock) {
  std::string value;
  for (const TitleOption& option : kTitleOptions) {
    if (!words.takes(option.name, value)) continue;
    // A repeated option overwrites the earlier value, so the last one given wins.
    titleBlock.*(option.field) = value;
    return true;
  }
  return false;
}

// --compare takes two decks and gives a table or text of the changes.
std::string compareOptionsError(const CheckOptions& options) {
  // This count is what lets runDeckComparison index decks[0] and decks[1] without a check of its
  // own.
  if (options.decks.size() != 2) return "--compare takes two decks, OLD and NEW (see signfound-check --help)";
  // format is never null here, because the parse gives it the default before it calls this.
  const std::string_view format = options.format->name;
  if (format != "text" && format != "csv" && format != "json")
    return "--compare gives text, csv or json, not " + std::string(format);
  // The remaining checks refuse options that have no meaning for a comparison, instead of ignoring
  // them silently.
  if (options.listCards) return "--compare lists changes, not cards: leave out --cards";
  if (!options.manifestPath.empty()) return "--manifest describes a check's output, not a comparison";
  if (!options.lines.whole()) return "--lines makes a part of the calculation sheet, not of a comparison";
  return {};
}

}  // namespace

namespace {

// The command that writes the same `format` again on standard output; decks
// by their file names where `byFileName`.
std::string commandFor(const CheckOptions& options, std::string_view format, bool byFileName,
                       std::string (*quoted)(std::string_view)) {
  // Each option is added only when it differs from the default, so the command stays as short as
  // the run allows.
  std::string command = "signfound-check --format=" + std::string(format);
  const auto add = [&command, quoted](std::string_view word) {
    command += ' ';
    command += quoted(word);
  };
  if (options.listCards) add("--cards");
  if (options.deckPaths) add("--deck-paths");
  // plainNumber writes the step, and the default of 0.5 is left out.
  if (options.buildStep != kDefaultBuildStep) add("--build-step=" + plainNumber(options.buildStep));
  if (!options.lines.whole()) {
    std::string range = "--lines=" + std::to_string(options.lines.first) + "-";
    // An open-ended range keeps LineRange's default last and is written without an end: first 5
    // gives "--lines=5-", while first 5 and last 20 give "--lines=5-20".
    if (options.lines.last != LineRange{}.last) range += std::to_string(options.lines.last);
    add(range);
  }
  // Only the title fields that were given appear, each as --NAME=VALUE in one quoted word.
  for (const TitleOption& option : kTitleOptions)
    if (const auto& value = options.titleBlock.*(option.field)) add(std::string(option.name) + "=" + *value);
  // The "--" makes every deck after it an operand, even one whose name begins with '-'.
  command += " --";
  for (const std::string& deck : options.decks) add(byFileName ? std::string(fileNameOf(deck)) : deck);
  return command;
}

}  // namespace

// Always html: decks by file name unless --deck-paths, each word quoted by shellQuoted.
std::string sheetCommand(const CheckOptions& options) {
  return commandFor(options, "html", !options.deckPaths, shellQuoted);
}

// Unlike the sheet, the tables and the text keep each deck's name as given, and single quotes keep
// the words literal in any POSIX shell.
std::string rerunCommand(const CheckOptions& options) {
  const std::string_view format = options.format->name;
  // The tables and the text name each deck as it was given; the sheet by its
  // file name unless --deck-paths.
  return commandFor(options, format, format == "html" && !options.deckPaths, shellSingleQuoted);
}

// Later words win for flags and values. Each deck operand is kept in order, and "-" is kept as a
// deck.
ParsedOptions parseCheckOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  CheckOptions& options = parsed.options;
  OptionWords words(arguments);
  std::string value;
  while (words.next()) {
    if (words.isOperand()) {
      options.decks.push_back(words.word());
    } else if (words.is("--help") || words.is("-h")) {
      options.help = true;
    } else if (words.is("--version")) {
      options.version = true;
    } else if (words.is("--compare")) {
      options.compare = true;
    } else if (words.is("--cards")) {
      options.listCards = true;
    } else if (words.is("--deck-paths")) {
      options.deckPaths = true;
    } else if (words.takes("--format", value)) {
      // The value is looked up only when taking it left no error, so a word without its value is
      // not reported a second time as an unknown format.
      if (words.error().empty() && !setFormat(value, options))
        words.fail("unknown format " + OptionWords::shown(value) + " (choose " + checkFormatNames() + ")");
    } else if (words.takes("--build-step", value)) {
      // parseBuildStep decides the accepted range. The message states it as 0.01 to 10 feet.
      if (words.error().empty() && !parseBuildStep(value, options.buildStep))
        words.fail("--build-step " + OptionWords::shown(value) + " is not a step in feet from 0.01 to 10");
    } else if (words.takes("--lines", value)) {
      if (words.error().empty() && !parseLineRange(value, options.lines))
        words.fail("--lines " + OptionWords::shown(value) +
                   " is not a range of lines FIRST-LAST, FIRST- or LINE (from 1)");
    } else if (words.takesFile("-o", value) || words.takesFile("--output", value)) {
      options.outputPath = value;
    } else if (words.takesFile("--manifest", value)) {
      options.manifestPath = value;
    } else if (!takeTitleOption(words, options.titleBlock)) {
      words.fail("unknown option " + OptionWords::shown(words.word()) + " (see signfound-check --help)");
    }
  }
  // The first error ends the parse, and none of the checks below runs.
  if (!words.error().empty()) {
    parsed.error = words.error();
    return parsed;
  }
  // The default is set before help and compare return, so every caller and compareOptionsError can
  // read format->name.
  if (options.format == nullptr) options.format = &checkFormats().front();
  // --help and --version need no decks, so the checks below are skipped.
  if (options.help || options.version) return parsed;
  // A part of a table or of the findings would look whole to whoever reads it.
  if (options.compare) {
    // A comparison returns here whether or not an error was found; an empty error means the
    // options are accepted.
    parsed.error = compareOptionsError(options);
    return parsed;
  }
  // "-" is refused because the manifest has to be a file of its own beside the output.
  if (options.manifestPath == "-")
    parsed.error = "--manifest writes a file beside the output: name one, not standard output";
  else if (!options.lines.whole() && std::string_view(options.format->name) != "html")
    parsed.error = "--lines makes a part of the calculation sheet: use it with --format=html";
  else if (options.decks.empty())
    parsed.error = "no deck named (see signfound-check --help)";
  return parsed;
}

// The format lines come from checkFormats(), so a new row there shows up here with no other
// change.
std::string checkUsageText() {
  std::string usage =
      "Usage: signfound-check [OPTION]... DECK...\n"
      "  or:  signfound-check --compare [--format=FORMAT] [-o FILE] OLD NEW\n"
      "Reads each DECK (- for standard input, shown as <stdin>) exactly as signfound reads\n"
      "it and says what it sees: keying mistakes, cards that will be skipped, the error\n"
      "signfound would stop with, and signs that are missed or end implausibly. It never\n"
      "writes a report and never changes a deck.\n"
      "\n";
  for (const CheckFormatEntry& format : checkFormats()) {
    std::string option = "  --format=" + std::string(format.name);
    // Pads the option to at least 18 columns and always leaves at least one space: "
    // --format=csv" has 14 characters and becomes 18, so its help starts in column 19.
    option.resize(std::max<size_t>(option.size() + 1, 18), ' ');
    usage += option + std::string(format.help) + "\n";
  }
  usage +=
      "  --compare OLD NEW  what changed from revision OLD of a deck to NEW: problems,\n"
      "                  cards and soils added, removed and changed, and every sign\n"
      "                  whose result moved, matched by problem and by place, not by\n"
      "                  line; as text (NEW:LINE: ...), csv or json. Exit status as\n"
      "                  diff: 0 every result the same, 1 some moved, 2 trouble\n"
      "  --cards         with text: every card, its fields, columns, text and value;\n"
      "                  with html: draw every card, not only those with findings\n"
      "  --build-step=FEET  with html: round depths and bases to build up to this step\n"
      "                  (default 0.5), beside the exact values\n"
      "  --lines=FIRST-LAST  with html: the sheet of those lines only, a part to print\n"
      "                  (FIRST- to the end); a sheet too long to print at once lists\n"
      "                  its parts\n"
      "  --deck-paths    with html: name each deck by its path, not its file name alone\n"
      "  --manifest=FILE  also write to FILE one JSON object that says what the output\n"
      "                  was made from: each deck's name as the rows give it, its\n"
      "                  file name, size and SHA-256 and its status, the version, and\n"
      "                  the command that writes the output again; the rows of csv\n"
      "                  and json are left as they are. Written only when every deck\n"
      "                  was read, else left as it was\n"
      "  -o FILE         write to FILE instead of standard output (- for standard output);\n"
      "                  FILE is replaced only by a whole output, else left as it was\n"
      "  --help          show this text\n"
      "  --version       show the version\n"
      "\n"
      "The calculation sheet's title block (html), on every printed page; a value not\n"
      "given is a blank line to fill in by hand (--NAME TEXT also works):\n";
  // The title options' help lines come from the same rows that parsing uses.
  for (const TitleOption& option : kTitleOptions) usage += "  " + std::string(option.help) + "\n";
  usage +=
      "\n"
      "Exit status: 0 nothing found; 1 warnings; 2 an error where signfound would stop;\n"
      "3 a deck could not be read, the output could not be written, or the command line\n"
      "is wrong.\n"
      "The same in a browser, offline: signfound.html, installed beside the user guide.\n"
      "See signfound-check(1) and the user guide's chapter \"Checking a deck before the run\".\n";
  return usage;
}
