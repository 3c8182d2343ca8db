// Both tools walk their command lines with one piece of code: the same words
// give the same files to read, the same output and the same mistakes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_run/check_formats.h"
#include "check_run/check_options.h"
#include "deck_run/deck_options.h"

namespace {

struct Case {
  std::vector<std::string> arguments;
  std::vector<std::string> operands;
  std::string output;
  std::string error;  // empty: accepted
};

const Case kCases[] = {
    {{"a", "-o", "out"}, {"a"}, "out", ""},
    {{"-oout", "a"}, {"a"}, "out", ""},
    {{"--output=out", "a"}, {"a"}, "out", ""},
    {{"--output", "out", "a"}, {"a"}, "out", ""},
    {{"-o", "-", "a"}, {"a"}, "-", ""},
    // After "--" every word is a file, even one that looks like an option.
    {{"--", "-o", "--help", "-"}, {"-o", "--help", "-"}, "", ""},
    {{"-", "", "a"}, {"-", "", "a"}, "", ""},
    // The value is the next word whatever it looks like.
    {{"-o", "--", "a"}, {"a"}, "--", ""},
    {{"a", "-o"}, {}, "", "option '-o' needs a value"},
    {{"a", "--output"}, {}, "", "option '--output' needs a value"},
    // An empty name (an unset shell variable) is not standard output.
    {{"-o", "", "a"}, {}, "", "option '-o' needs a file name"},
    {{"--output=", "a"}, {}, "", "option '--output' needs a file name"},
    {{"--outputs=x", "a"}, {}, "", "unknown option '--outputs=x' (see PROGRAM --help)"},
    {{"-x", "a"}, {}, "", "unknown option '-x' (see PROGRAM --help)"},
};

std::string forProgram(std::string text, const std::string& program) {
  const size_t at = text.find("PROGRAM");
  if (at != std::string::npos) text.replace(at, 7, program);
  return text;
}

TEST(CommandLine, BothToolsReadTheSameWordsAlike) {
  for (const Case& c : kCases) {
    std::string label;
    for (const std::string& word : c.arguments) label += "[" + word + "]";
    const ParsedOptions check = parseCheckOptions(c.arguments);
    EXPECT_EQ(check.error, forProgram(c.error, "signfound-check")) << label;
    const ParsedDeckOptions deck = parseDeckOptions(c.arguments);
    EXPECT_EQ(deck.error, forProgram(c.error, "signfound-deck")) << label;
    if (!c.error.empty()) continue;
    EXPECT_EQ(check.options.decks, c.operands) << label;
    EXPECT_EQ(check.options.outputPath, c.output) << label;
    EXPECT_EQ(deck.options.inputs, c.operands) << label;
    EXPECT_EQ(deck.options.outputPath, c.output) << label;
  }
}

TEST(CommandLine, EachToolsOwnOptionsWithTheirValues) {
  const ParsedOptions check =
      parseCheckOptions({"--format", "csv", "--project=Route 9", "--checked-by", "-o", "--cards", "a"});
  ASSERT_EQ(check.error, "");
  EXPECT_TRUE(check.options.listCards);
  EXPECT_EQ(check.options.titleBlock.project, "Route 9");
  EXPECT_EQ(check.options.titleBlock.checkedBy, "-o");
  EXPECT_EQ(check.options.decks, std::vector<std::string>{"a"});
  EXPECT_EQ(parseCheckOptions({"--format=xml", "a"}).error, "unknown format 'xml' (choose " + checkFormatNames() + ")");
  EXPECT_EQ(parseCheckOptions({"--format"}).error, "option '--format' needs a value");

  const ParsedDeckOptions deck = parseDeckOptions({"--from", "json", "--round", "t"});
  ASSERT_EQ(deck.error, "");
  EXPECT_EQ(deck.options.from, TableInput::Json);
  EXPECT_TRUE(deck.options.round);
  EXPECT_EQ(parseDeckOptions({"--from=xml", "t"}).error, "unknown table format 'xml' (choose csv or json)");
  EXPECT_EQ(parseDeckOptions({"--fromage", "t"}).error, "unknown option '--fromage' (see signfound-deck --help)");
}

}  // namespace
