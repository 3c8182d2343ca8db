/*
 * Turns signfound-deck's arguments into DeckOptions, checks that they fit together, picks each
 * table's format and holds the help text. Any error comes back as one message in
 * ParsedDeckOptions.error, not by ending the process.
 */
#include "deck_run/deck_options.h"

#include "program_io/option_words.h"

namespace {

// Leaves options untouched and returns false for any name but the two, matched exactly, so "CSV"
// is refused.
bool setFrom(std::string_view name, DeckOptions& options) {
  if (name == "csv")
    options.from = TableInput::Csv;
  else if (name == "json")
    options.from = TableInput::Json;
  else
    return false;
  return true;
}

// The same rule as setFrom: exact lower-case names only, anything else false.
bool setDecimalMark(std::string_view name, DeckOptions& options) {
  if (name == "point")
    options.decimalMark = DecimalMark::Point;
  else if (name == "comma")
    options.decimalMark = DecimalMark::Comma;
  else
    return false;
  return true;
}

// The size check comes first so the start position cannot wrap below zero; "a.js" against ".json"
// is simply false.
bool endsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

ParsedDeckOptions parseDeckOptions(const std::vector<std::string>& arguments) {
  ParsedDeckOptions parsed;
  DeckOptions& options = parsed.options;
  OptionWords words(arguments);
  std::string value;
  // Options and operands may come in any order; each word goes to the first branch that claims it.
  while (words.next()) {
    if (words.isOperand()) {
      options.inputs.push_back(words.word());
    } else if (words.is("--help") || words.is("-h")) {
      options.help = true;
    } else if (words.is("--version")) {
      options.version = true;
    } else if (words.is("--rekey")) {
      options.rekey = true;
    } else if (words.is("--keep-warnings")) {
      options.keepWarnings = true;
    } else if (words.is("--round")) {
      options.round = true;
    } else if (words.takes("--from", value)) {
      // The value is judged only while no error is recorded, so a failure already recorded,
      // perhaps by takes() itself, is not followed by an unknown-format message.
      if (words.error().empty() && !setFrom(value, options))
        words.fail("unknown table format " + OptionWords::shown(value) + " (choose csv or json)");
    } else if (words.takes("--decimal-mark", value)) {
      if (words.error().empty() && !setDecimalMark(value, options))
        words.fail("unknown decimal mark " + OptionWords::shown(value) + " (choose point or comma)");
    } else if (words.takesFile("-o", value) || words.takesFile("--output", value)) {
      options.outputPath = value;
    } else {
      words.fail("unknown option " + OptionWords::shown(words.word()) + " (see signfound-deck --help)");
    }
  }
  // A word-level error wins over the checks below, which would otherwise judge half-read options.
  if (!words.error().empty()) {
    parsed.error = words.error();
    return parsed;
  }
  // Help and version need no inputs, so "signfound-deck --help" alone succeeds.
  if (options.help || options.version) return parsed;
  // Only the first conflict in this chain is reported: "--rekey --round a b" says two decks are
  // named, not that --round is out of place.
  if (options.inputs.empty())
    parsed.error = options.rekey ? "no deck named (see signfound-deck --help)" : "no table named (see signfound-deck --help)";
  else if (options.rekey && options.inputs.size() > 1)
    parsed.error = "--rekey takes one deck, " + std::to_string(options.inputs.size()) + " are named";
  else if (options.rekey && options.round)
    parsed.error = "--round is for tables: a deck's own text always fits its field";
  else if (options.keepWarnings && !options.rekey)
    parsed.error = "--keep-warnings is for --rekey: a table is not checked";
  else if (options.rekey && options.from != TableInput::FromName)
    parsed.error = "--from is for tables, not for --rekey";
  else if (options.rekey && options.decimalMark != DecimalMark::Unsaid)
    parsed.error = "--decimal-mark is for tables, not for --rekey";
  return parsed;
}

TableInput tableFormatOf(const DeckOptions& options, const std::string& name) {
  if (options.from != TableInput::FromName) return options.from;
  // Only all-lower or all-upper extensions count: "t.Json" is read as CSV, and so is "-", which
  // has no extension.
  for (std::string_view end : {".json", ".jsonl", ".ndjson", ".JSON", ".JSONL", ".NDJSON"})
    if (endsWith(name, end)) return TableInput::Json;
  return TableInput::Csv;
}

std::string deckUsageText() {
  // The limit of 100 messages is written out in this text, not taken from kShownMessages.
  return "Usage: signfound-deck [OPTION]... TABLE...\n"
         "  or:  signfound-deck --rekey [OPTION]... DECK\n"
         "Writes a signfound deck from tables of signs (CSV or JSON Lines, with the columns of\n"
         "signfound-check --format=csv|json), or re-keys a deck, so that every number has its\n"
         "decimal point and reads back in signfound as exactly the value meant. TABLE or DECK\n"
         "- is standard input. Nothing is written when there is an error.\n"
         "\n"
         "  --from=csv|json  the tables' format (default: from the name; .json, .jsonl and\n"
         "                   .ndjson are JSON Lines, anything else CSV)\n"
         "  --decimal-mark=point|comma  the mark of the decimals in a table separated by semicolons\n"
         "                   or tabs, where a number such as 1.500 or 1,500 could be read two ways\n"
         "                   (default: each column's other numbers say; a comma-separated table's\n"
         "                   is the point)\n"
         "  --round          key a value that does not fit its field as the nearest value that\n"
         "                   fits, with a warning, instead of stopping with an error\n"
         "  --rekey          re-key the soil and sign cards of DECK; every other card stays as it is.\n"
         "                   The deck is checked first as signfound-check checks it: where the\n"
         "                   checker warns, nothing is written and the warnings are listed\n"
         "  --keep-warnings  with --rekey: re-key a deck the checker warns of, and list the warnings\n"
         "  -o, --output=FILE  write the deck to FILE (put in place only when whole), not to\n"
         "                   standard output\n"
         "  -h, --help       show this text and exit\n"
         "      --version    show the version and exit\n"
         "\n"
         "Messages go to standard error as NAME:ROW:COLUMN: error|warning|note: message\n"
         "(for a CSV table the row counts the header as 1 and the column is the field's number;\n"
         "for JSON Lines they are the line and the value's byte column).\n"
         "At most 100 messages are shown; a last line counts the rest.\n"
         "Exit status: 0 done, 1 done with warnings, 2 errors or, for --rekey, warnings of the\n"
         "checker (nothing written),\n"
         "3 a table or deck that cannot be read, an output that cannot be written, or a wrong\n"
         "command line.\n"
         "The same in a browser, offline: signfound.html, installed beside the user guide.\n";
}
