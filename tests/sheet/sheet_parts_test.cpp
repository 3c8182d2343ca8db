// A sheet printed in parts: where a deck is cut into parts, and that the
// sheets of the parts hold, together, every card, finding and sign of the
// whole sheet once each, with a problem cut in two headed again and its soil.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "check/deck_checker.h"
#include "check/checked_deck.h"
#include "sheet/html_sink.h"
#include "sheet/sheet_parts.h"
#include "command_runner.h"
#include "dom_tree.h"
#include "program_runner.h"

namespace {

const std::string kSoil = "   34.0      0.0   115.0   2.0\n";
const std::string kSign = "100.0  20.00   5.00   30.00   3.0   0.00\n";

// A deck of problems of the given sizes, a comment card between each two.
std::string deckOfProblems(const std::vector<int>& sizes) {
  std::string deck;
  for (size_t p = 0; p < sizes.size(); ++p) {
    if (p > 0) deck += "COMMENT BETWEEN PROBLEMS\n";
    deck += "*K71" + std::to_string(1000 + p) + "PROBLEM\n" + kSoil;
    for (int s = 0; s < sizes[p]; ++s) deck += kSign;
    deck += "99999\n";
  }
  return deck;
}

// Walks the deck's text into `sink`, as the run does, the deck named deck.dat.
void walk(std::string_view deck, CheckSink& sink) {
  sink.deckStarted(DeckInfo{"deck.dat", -1, ""});
  checkDeckInto(deck, sink);
}

class PartsOf : public CheckSink {
 public:
  explicit PartsOf(int signsPerPart) : parts_(signsPerPart) {}
  void deckStarted(const DeckInfo&) override {}
  void cardChecked(const CheckedCard& card) override {
    parts_.cardChecked(card);
    if (card.view.role == CardRole::Control) controlLines.push_back(card.view.line);
  }
  void deckFinding(const Finding&) override {}
  void deckFinished(const DeckSummary&) override {
    parts = parts_.finish();
    lines = parts_.lastLine();
  }

  std::vector<SheetPart> parts;
  std::vector<long> controlLines;
  long lines = 0;

 private:
  SheetParts parts_;
};

TEST(SheetParts, CutAtAProblemWhenThatLeavesAPartHalfFullElseAtASign) {
  struct Case {
    std::string_view name;
    std::vector<int> problems;
    std::vector<int> signs;          // of each part
    std::vector<bool> atProblem;     // whether each part after the first starts at a control card
  };
  const Case cases[] = {
      {"small problems, whole ones a part", {5, 5, 5, 5, 5}, {10, 10, 5}, {true, true}},
      {"a problem of many signs, cut inside", {25}, {10, 10, 5}, {false, false}},
      {"a small problem, then a large one", {3, 25}, {10, 10, 8}, {false, false}},
      {"problems of more than half a part", {6, 6, 6}, {6, 6, 6}, {true, true}},
      {"exactly a part", {10}, {10}, {}},
      {"no sign", {0, 0}, {0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PartsOf sink(10);
    walk(deckOfProblems(c.problems), sink);
    std::vector<int> signs;
    std::vector<bool> atProblem;
    for (const SheetPart& part : sink.parts) {
      signs.push_back(part.signs);
      if (&part != &sink.parts.front())
        atProblem.push_back(std::count(sink.controlLines.begin(), sink.controlLines.end(), part.firstLine) == 1);
    }
    EXPECT_EQ(signs, c.signs);
    EXPECT_EQ(atProblem, c.atProblem);
    // The parts tile the deck's lines, in order.
    ASSERT_FALSE(sink.parts.empty());
    EXPECT_EQ(sink.parts.front().firstLine, 1);
    EXPECT_EQ(sink.parts.back().lastLine, sink.lines);
    for (size_t i = 1; i < sink.parts.size(); ++i)
      EXPECT_EQ(sink.parts[i].firstLine, sink.parts[i - 1].lastLine + 1);
  }
}

TEST(SheetParts, NameTheProblemsTheyOpenOrContinue) {
  PartsOf sink(10);
  walk(deckOfProblems({3, 25, 4}), sink);
  std::vector<std::pair<int, int>> problems;
  for (const SheetPart& part : sink.parts) problems.emplace_back(part.firstProblem, part.lastProblem);
  EXPECT_EQ(problems, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}, {2, 2}, {3, 3}}));
}

TEST(SheetParts, ALineRangeIsReadAsTheOptionWritesIt) {
  struct Case {
    std::string_view text;
    bool ok;
    long first, last;
  };
  const long end = LineRange{}.last;
  const Case cases[] = {
      {"1-540", true, 1, 540}, {"541-", true, 541, end}, {"7", true, 7, 7},    {"3-3", true, 3, 3},
      {"0-5", false, 0, 0},    {"5-3", false, 0, 0},     {"-5", false, 0, 0},  {"", false, 0, 0},
      {"1-x", false, 0, 0},    {"+1-2", false, 0, 0},    {"1 -2", false, 0, 0}, {"99999999999999999999", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LineRange range{2, 9};
    EXPECT_EQ(parseLineRange(c.text, range), c.ok);
    if (c.ok) {
      EXPECT_EQ(range.first, c.first);
      EXPECT_EQ(range.last, c.last);
    } else {
      EXPECT_EQ(range.first, 2);  // left as it was
    }
  }
}

struct RecordingStream : OutputStream {
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

std::string sheetOf(std::string_view deck, LineRange lines) {
  PreviewSink preview(lines);
  walk(deck, preview);
  RecordingStream out;
  HtmlSink sheet(out, SheetStamp{"test", "now"}, true, TitleBlock{}, kDefaultBuildStep, lines);
  const std::vector<std::string> names{"deck.dat"};
  sheet.runStarted(names);
  sheet.previewFinished(preview.preview());
  walk(deck, sheet);
  sheet.runFinished();
  return out.text;
}

// What a sheet shows of the deck's cards, each a text that names its line:
// the signs' blocks, the cards drawn, and every finding.
std::vector<std::string> cardsShown(const DomNode& sheet) {
  std::vector<std::string> shown;
  for (const DomNode* sign : sheet.all([](const DomNode& n) { return n.tag == "tbody" && n.hasClass("sign"); }))
    shown.push_back("sign " + sign->attribute("id"));
  for (const DomNode* caption : sheet.byTag("figcaption")) shown.push_back(collapsed(caption->textContent()));
  for (const DomNode* finding : sheet.byClass("finding")) {
    if (finding->tag == "tr" && finding->parent != nullptr && finding->parent->tag == "tbody" &&
        finding->parent->parent != nullptr && finding->parent->parent->hasClass("kinds"))
      continue;  // the summary's count of a kind
    shown.push_back(collapsed(finding->textContent()));
  }
  std::sort(shown.begin(), shown.end());
  return shown;
}

TEST(SheetParts, TheSheetsOfTwoPartsHoldTheWholeSheetsCardsOnceWhereverTheCut) {
  struct Case {
    std::string_view name;
    std::string deck;
  };
  const Case cases[] = {
      {"problems with comments between", "A COMMENT FIRST\n" + deckOfProblems({3, 2, 0})},
      {"a stop at a sign card, a problem after it never reached",
       "*K7101  FIRST\n" + kSoil + kSign + "1X0.0\n" + kSign + "99999\n*K7102  SECOND\n" + kSoil + kSign + "99999\n"},
      {"no sentinel at the end", "*K7101  FIRST\n" + kSoil + kSign + kSign},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto whole = parseDom(sheetOf(c.deck, LineRange{}));
    const std::vector<std::string> wholeShown = cardsShown(*whole);
    const long lines = std::count(c.deck.begin(), c.deck.end(), '\n');
    for (long cut = 1; cut < lines; ++cut) {
      SCOPED_TRACE("cut after line " + std::to_string(cut));
      const auto first = parseDom(sheetOf(c.deck, LineRange{1, cut}));
      const auto second = parseDom(sheetOf(c.deck, LineRange{cut + 1, lines}));
      std::vector<std::string> both = cardsShown(*first);
      const std::vector<std::string> more = cardsShown(*second);
      both.insert(both.end(), more.begin(), more.end());
      std::sort(both.begin(), both.end());
      EXPECT_EQ(both, wholeShown);
      // Each problem on the second sheet has a heading of its own, and one
      // cut inside it says so, with the soil every working there starts from.
      for (const DomNode* problem : second->all([](const DomNode& n) { return n.tag == "section" && n.hasClass("problem"); })) {
        const DomNode* same = whole->byId(problem->attribute("id"));
        ASSERT_NE(same, nullptr);
        const std::string heading = collapsed(problem->first("h2", "")->textContent());
        EXPECT_EQ(heading, collapsed(same->first("h2", "")->textContent()) +
                               (problem->first("small", "continued") != nullptr ? " continued" : ""));
        const DomNode* terms = problem->first("table", "derived");
        const DomNode* wholeTerms = same->first("table", "derived");
        if (terms != nullptr && wholeTerms != nullptr) {
          EXPECT_EQ(collapsed(terms->textContent()), collapsed(wholeTerms->textContent()));
        }
        if (!problem->byClass("sign").empty() && !problem->hasClass("notdesigned")) {
          EXPECT_NE(terms, nullptr) << heading << ": a part's signs without their soil";
        }
      }
    }
  }
}

TEST(SheetParts, APartSaysWhichLinesItHoldsOnScreenAndOnEveryPrintedPage) {
  TempFolder folder;
  const std::string path = folder.write("deck.dat", deckOfProblems({3, 4}));
  const std::string html = checkOutput({"--format=html", "--lines=5-9", path});
  const auto dom = parseDom(html);
  // The deck by its file name; its folder only with --deck-paths.
  EXPECT_EQ(collapsed(dom->first("title", "")->textContent()), "Calculation sheet: deck.dat, lines 5\xE2\x80\x93" "9");
  EXPECT_NE(html.find("deck.dat, lines 5\xE2\x80\x93" "9\"; white-space"), std::string::npos) << "the page footer";
  EXPECT_EQ(collapsed(dom->first("h1", "")->textContent()), "Calculation sheet: deck.dat, lines 5\xE2\x80\x93" "9");
  EXPECT_EQ(html.find(folder.file("")), std::string::npos);
  const std::string withPath = checkOutput({"--format=html", "--deck-paths", "--lines=5-9", path});
  EXPECT_NE(withPath.find(path + ", lines 5\xE2\x80\x93" "9\"; white-space"), std::string::npos) << "the page footer";
  EXPECT_EQ(collapsed(dom->first("p", "part")->textContent()),
            "This sheet is a part: lines 5\xE2\x80\x93" "9 of the deck's 14, problems 1\xE2\x80\x93" "2 in deck order, "
            "1 sign. The summary counts the whole deck; the contents and the pages, this part.");
  // The summary is the whole deck's; the contents, this part's.
  std::vector<std::string> counts;
  for (const DomNode* cell : dom->first("table", "counts")->byTag("td")) counts.push_back(collapsed(cell->textContent()));
  EXPECT_EQ(counts, (std::vector<std::string>{"14", "2", "7", "0", "0", "0", "7"}));
  EXPECT_EQ(dom->first("nav", "contents")->first("tbody", "")->byTag("tr").size(), 2u);
  EXPECT_EQ(dom->first("section", "printparts"), nullptr);
}

TEST(SheetParts, AWholeSheetTooLongToPrintListsThePartsThatTileIt) {
  TempFolder folder;
  const std::string small = folder.write("small.dat", deckOfProblems({40, 40}));
  EXPECT_EQ(parseDom(checkOutput({"--format=html", small}))->first("section", "printparts"), nullptr);

  // The same deck whole, and stopped at an unreadable sign card on line 400:
  // the cards after the stop are on the sheet, so in its parts too.
  const std::string whole = deckOfProblems({300, 300, 700, 5});
  std::string stopped = whole;
  size_t at = 0;
  for (int line = 1; line < 400; ++line) at = stopped.find('\n', at) + 1;
  stopped.replace(at, 5, "1X0.0");
  for (const std::string& deck : {whole, stopped}) {
    const std::string path = folder.write("big.dat", deck);
    const auto dom = parseDom(checkOutput({"--format=html", path}));
    const DomNode* parts = dom->first("section", "printparts");
    ASSERT_NE(parts, nullptr);
    long next = 1;
    int signs = 0;
    std::string lastOption;
    for (const DomNode* row : parts->first("tbody", "")->byTag("tr")) {
      const auto tds = row->byTag("td");
      ASSERT_EQ(tds.size(), 5u);
      lastOption = collapsed(tds[4]->textContent());
      LineRange range;
      ASSERT_EQ(lastOption.rfind("--lines=", 0), 0u);
      ASSERT_TRUE(parseLineRange(lastOption.substr(8), range)) << lastOption;
      EXPECT_EQ(range.first, next);
      next = range.last + 1;
      const int partSigns = std::stoi(collapsed(tds[3]->textContent()));
      EXPECT_LE(partSigns, kSignsPerPart);
      signs += partSigns;
    }
    EXPECT_EQ(next - 1, 1305 + 4 * 3 + 3);  // every line: signs, control, soil and sentinel cards, comments
    EXPECT_EQ(signs, 1305);
    // The last part is a sheet, its signs those after the stop too.
    const auto last = parseDom(checkOutput({"--format=html", lastOption, path}));
    EXPECT_FALSE(last->byClass("sign").empty() && last->byTag("figure").empty());
  }
}

}  // namespace
