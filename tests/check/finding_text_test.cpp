// The catalogue's message templates and their one formatter: arguments fill
// placeholders and nothing else, whatever text a deck puts in them; a call
// whose arguments are not its template's placeholders is refused; every text
// of the catalogue is raised somewhere.
#include "check/finding_text.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "checked_deck.h"

namespace {

std::string filled(std::string_view pattern, std::initializer_list<TextArg> args) {
  std::string out = "> ";  // appended to what stands before
  appendFilled(out, pattern, std::vector<TextArg>(args));
  return out;
}

TEST(FindingText, ArgumentsAreCopiedAsTheyStandAndNeverReadAgain) {
  struct Case {
    std::string_view pattern;
    std::initializer_list<TextArg> args;
    std::string_view expected;
  };
  const Case cases[] = {
      {"no placeholder", {}, "> no placeholder"},
      {"{a}", {{"a", "x"}}, "> x"},
      {"{a}{b}, {a}", {{"a", "1"}, {"b", "2"}}, "> 12, 1"},
      {"key {keyed} here", {{"keyed", ""}}, "> key  here"},
      // Deck text that looks like a placeholder, a printf format or markup.
      {"holds {keyed}", {{"keyed", "\"{0}\""}}, "> holds \"{0}\""},
      {"holds {keyed} in {field}", {{"keyed", "{field}"}, {"field", "F"}}, "> holds {field} in F"},
      {"of {problem}", {{"problem", "problem %s%n"}}, "> of problem %s%n"},
      {"the {x}", {{"x", "<b>&amp;</b>"}}, "> the <b>&amp;</b>"},
      {"{x}", {{"x", "{x}"}}, "> {x}"},
      {"{x}!", {{"x", "{"}}, "> {!"},
  };
  for (const Case& c : cases) EXPECT_EQ(filled(c.pattern, c.args), c.expected) << c.pattern;
}

TEST(FindingText, ATemplateTakesExactlyItsPlaceholders) {
  struct Case {
    std::string_view pattern;
    std::vector<std::string_view> names;
    bool takes;
  };
  const Case cases[] = {
      {"plain", {}, true},
      {"{a} and {b}", {"a", "b"}, true},
      {"{a} and {b}", {"b", "a"}, true},
      {"{a} twice {a}", {"a"}, true},
      {"{a} and {b}", {"a"}, false},  // a placeholder left unfilled
      {"{a}", {"a", "b"}, false},     // an argument no placeholder takes
      {"{a}", {"a", "a"}, false},     // an argument given twice
      {"{ab}", {"a"}, false},         // a name that only starts a placeholder
      {"{a}", {"ab"}, false},
      {"plain", {"a"}, false},
      {"a { b", {}, false},  // a brace that opens nothing
      {"a } b", {}, false},
      {"{}", {}, false},
      {"{a b}", {}, false},
      {"{a", {"a"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(templateTakes(c.pattern, c.names), c.takes) << c.pattern;
  // The same check refuses a call at compile time.
  static_assert(textTakesNames<FindingText::ProblemOpens, "problem">());
  static_assert(!textTakesNames<FindingText::ProblemOpens>());
  static_assert(!textTakesNames<FindingText::ProblemOpens, "problem", "line">());
  static_assert(!textTakesNames<FindingText::ProblemOpens, "label">());
}

TEST(FindingText, FillsATemplateOfTheCatalogue) {
  EXPECT_EQ(findingText<FindingText::EndsWithoutSign>(arg<"problem">("problem {0}"), arg<"line">(12L)),
            "problem {0} (line 12) ends here without a sign card: signfound prints its heading and soil line only");
  std::string out = "x";
  appendFindingText<FindingText::KeyWithPoint>(out);
  EXPECT_EQ(out, "x; key the value with its point");
}

std::string sourceText(const std::filesystem::path& folder) {
  std::string text;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    std::ostringstream file;
    file << in.rdbuf();
    text += file.str();
  }
  return text;
}

// A text nobody raises is a message the guide and the tests believe in but no
// deck ever gets.
TEST(FindingText, EveryTextOfTheCatalogueIsRaised) {
  const std::string sources = sourceText(std::filesystem::path(SIGNFOUND_SOURCE_DIR) / "src" / "check");
  ASSERT_FALSE(sources.empty());
  // The names of the texts, in the catalogue's order.
  std::ifstream in(std::string(SIGNFOUND_SOURCE_DIR) + "/src/check/finding_kinds.def");
  std::vector<std::string> names;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("FINDING_TEXT(")) continue;
    const size_t first = line.find(", ") + 2;
    names.push_back(line.substr(first, line.find(',', first) - first));
  }
  ASSERT_EQ(names.size(), std::size(kFindingTexts));
  for (const std::string& name : names)
    EXPECT_NE(sources.find("FindingText::" + name + ">"), std::string::npos) << name << " is raised nowhere";
}

// Card text that reaches a message is shown as keyed: a placeholder's name,
// a printf format or markup in a field or a problem number stays what it is.
TEST(FindingText, HostileCardTextReachesTheMessageAsKeyed) {
  const KeepingSink sink = checkDeck(
      "*K71%s%nTITLE <b>\n   30.0      0.0   120.0   2.0\n\n100.0  20.00   5.00   30.00   3.0   4.00\n99999\n"
      "*K71{0}\n{field}    0.0   120.0   2.0\n");
  std::vector<std::string> messages;
  for (const Finding& finding : sink.findings) messages.push_back(finding.message);
  ASSERT_EQ(messages.size(), 2u) << describe(sink);
  EXPECT_EQ(messages[0].substr(0, 61), "a blank line among the sign cards of problem %s%n: signfound ");
  EXPECT_NE(messages[1].find("the friction angle field (columns 1-7) of this soil card holds \"{field}\", which is "
                             "not a number; the report keeps the lines before it and lacks the soil line of "
                             "problem {0}"),
            std::string::npos)
      << messages[1];
}

}  // namespace
