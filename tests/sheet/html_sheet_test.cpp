// The sheet's structure as signfound-check writes it, read without a
// browser: the summary above the cards it counts, which cards are drawn, a
// deck on standard input, a deck that cannot be read, and a page that is
// streamed rather than held.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "base/logical_unit.h"
#include "check/deck_checker.h"
#include "sheet/html_sink.h"
#include "command_runner.h"
#include "deck/deck_driver.h"
#include "deck/deck_reader.h"
#include "dom_tree.h"

namespace {

const std::string kExamples = std::string(SIGNFOUND_SOURCE_DIR) + "/examples/";

std::unique_ptr<DomNode> sheetOf(const std::vector<std::string>& arguments) {
  std::vector<std::string> all{"--format=html"};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return parseDom(checkOutput(all));
}

// The texts of a table row's cells.
std::vector<std::string> cells(const DomNode& row) {
  std::vector<std::string> texts;
  for (const DomNode* cell : row.all([](const DomNode& node) { return node.tag == "td" || node.tag == "th"; }))
    texts.push_back(collapsed(cell->textContent()));
  return texts;
}

// The cells of a table's rows, one text a row, the cells joined by " | ".
std::vector<std::string> rowTexts(const DomNode& table) {
  std::vector<std::string> rows;
  for (const DomNode* row : table.byTag("tr")) {
    std::string text;
    for (const std::string& cell : cells(*row)) text += (text.empty() ? "" : " | ") + cell;
    rows.push_back(text);
  }
  return rows;
}

// The position of an element in document order.
size_t orderOf(const DomNode& root, const DomNode* node) {
  const auto all = root.all([](const DomNode&) { return true; });
  return static_cast<size_t>(std::find(all.begin(), all.end(), node) - all.begin());
}

struct SummaryCase {
  std::string_view deck;
  std::string_view end;
  std::vector<std::string> counts;
};

TEST(HtmlSheet, TheSummaryAtTheTopSaysHowSignfoundWouldEnd) {
  const SummaryCase cases[] = {
      // Its notes: the trials' bases, and the clay design beside Broms' depth.
      {"route-9.dat", "signfound would end normally (exit status 0).", {"29 | 3 | 9 | 1 | 0 | 2 | 5"}},
      {"bad-card.dat",
       "signfound would stop with error 64 (input conversion error) at line 4, exit status 64; its report keeps the "
       "lines before that point.",
       {"4 | 1 | 1 | 0 | 1 | 0 | 1"}},
      {"missing-sentinel.dat",
       "signfound would stop with error 24 (end-of-file during read) at the end of the deck, after line 4, exit "
       "status 24; its report keeps the lines before that point.",
       {"4 | 1 | 2 | 0 | 1 | 0 | 3"}},
  };
  for (const SummaryCase& c : cases) {
    SCOPED_TRACE(c.deck);
    const auto dom = sheetOf({kExamples + std::string(c.deck)});
    const DomNode* summary = dom->first("section", "summary");
    const DomNode* problem = dom->first("section", "problem");
    ASSERT_NE(summary, nullptr);
    ASSERT_NE(problem, nullptr);
    EXPECT_LT(orderOf(*dom, summary), orderOf(*dom, problem));
    EXPECT_EQ(collapsed(summary->first("p", "end")->textContent()), c.end);
    auto counts = rowTexts(*summary->first("table", "counts"));
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0], "lines read | problems | signs solved | signs missed | errors | warnings | notes");
    counts.erase(counts.begin());
    EXPECT_EQ(counts, c.counts);
  }
}

// "Would end normally" is never alone over designs that cannot be built.
TEST(HtmlSheet, TheSummarySaysHowManyDesignsCannotBeBuilt) {
  const auto dom = sheetOf({kExamples + std::string("route-9.dat")});
  const DomNode* designs = dom->first("p", "designs");
  ASSERT_NE(designs, nullptr);
  EXPECT_EQ(collapsed(designs->textContent()),
            "Every sign designed for a target base can be built as it stands; 4 of the 5 trials without a target "
            "base give a base that cannot be built: a trial shows the base at its depth, not a design (see the "
            "findings).");
  // A design with a target base of 0.3 ft gets a base no post hole has.
  TempFolder folder;
  const std::string path = folder.write("narrow.dat",
                                        "*K710001NARROW\n   30.0      0.0   120.0   2.0\n"
                                        "100.0  20.00   5.00   30.00   3.0   0.30\n99999\n");
  const auto narrowSheet = sheetOf({path});
  const DomNode* narrow = narrowSheet->first("p", "designs");
  ASSERT_NE(narrow, nullptr);
  EXPECT_EQ(collapsed(narrow->textContent()),
            "1 sign designed for a target base cannot be built as it stands (see the findings).");
}

TEST(HtmlSheet, TheSummaryCountsFindingsByKind) {
  const auto dom = sheetOf({kExamples + "number-forms.dat"});
  const DomNode* kinds = dom->first("table", "kinds");
  ASSERT_NE(kinds, nullptr);
  EXPECT_EQ(rowTexts(*kinds), (std::vector<std::string>{
                                  "findings by kind | severity | count",
                                  "numbers keyed without a point [implied-decimals] | warning | 13",
                                  "numbers cut at a field's edge [cut-number] | warning | 1"}));
}

// The lines whose cards the sheet draws, from the captions of the images.
std::set<long> drawnLines(const DomNode& dom) {
  std::set<long> lines;
  for (const DomNode* figure : dom.byClass("card")) {
    const std::string caption = figure->first("figcaption", "")->textContent();
    lines.insert(std::stol(caption.substr(caption.find(' ') + 1)));
    EXPECT_NE(figure->first("div", "cardimg"), nullptr);
  }
  return lines;
}

TEST(HtmlSheet, DrawsTheCardsWithFindingsOrWithCardsEveryCard) {
  const std::string deck = kExamples + "route-9.dat";
  // The missed sign; not the trials, whose notes are about their results.
  EXPECT_EQ(drawnLines(*sheetOf({deck})), (std::set<long>{20}));
  std::set<long> every;
  for (long line = 1; line <= 29; ++line) every.insert(line);
  EXPECT_EQ(drawnLines(*sheetOf({"--cards", deck})), every);
}

// The problems as the sheet shows them, without the lines that say when
// and from what it was made.
std::string problemsText(const DomNode& dom) {
  std::string text;
  for (const DomNode* problem : dom.byClass("problem"))
    text += problem->textWithout([](const DomNode& node) { return node.hasClass("made"); });
  return text;
}

TEST(HtmlSheet, ADeckOnStandardInputIsReadTwiceFromACopy) {
  const std::string deck = kExamples + "number-forms.dat";
  CommandOptions options;
  options.input = readFile(deck);
  const CommandResult piped = runCommand({SIGNFOUND_CHECK_EXE, "--format=html", "--cards", "-"}, options);
  ASSERT_TRUE(piped.exited);
  EXPECT_EQ(piped.status, 1) << piped.err;
  const auto fromPipe = parseDom(piped.out);
  const auto fromFile = sheetOf({"--cards", deck});
  EXPECT_FALSE(problemsText(*fromPipe).empty());
  EXPECT_EQ(problemsText(*fromPipe), problemsText(*fromFile));
  // The copy knows the size a pipe does not tell.
  EXPECT_EQ(collapsed(fromPipe->first("p", "made")->textContent()).rfind(
                "Made from standard input, " + std::to_string(options.input.size()) + " bytes; by signfound-check ", 0),
            0u);
  EXPECT_EQ(collapsed(fromPipe->first("p", "end")->textContent()),
            collapsed(fromFile->first("p", "end")->textContent()));
}

TEST(HtmlSheet, ADeckThatCannotBeOpenedIsNamedOnTheSheetAndInTheStatus) {
  TempFolder folder;
  const CommandResult result =
      runCommand({SIGNFOUND_CHECK_EXE, "--format=html", folder.file("absent.dat"), kExamples + "route-9.dat"});
  ASSERT_TRUE(result.exited);
  EXPECT_EQ(result.status, 3);
  EXPECT_NE(result.err.find("absent.dat: No such file or directory"), std::string::npos) << result.err;
  const auto dom = parseDom(result.out);
  const auto decks = dom->byClass("deck");
  ASSERT_EQ(decks.size(), 2u);
  EXPECT_TRUE(decks[0]->hasClass("unread"));
  EXPECT_NE(decks[0]->textContent().find("could not be read: No such file or directory"), std::string::npos);
  EXPECT_EQ(decks[1]->byClass("problem").size(), 3u);
}

// Keeps what the sheet writes, and when.
class RecordingStream : public OutputStream {
 public:
  void write(std::string_view bytes) override {
    largest = std::max(largest, bytes.size());
    ++writes;
    total += bytes.size();
  }
  size_t largest = 0;
  size_t writes = 0;
  size_t total = 0;
};

// A deck of `signs` sign cards in problems of 50, each with a finding so
// that every card is drawn.
std::string bigDeck(int signs) {
  std::string deck;
  for (int i = 0; i < signs; ++i) {
    if (i % 50 == 0) deck += "*K71" + std::to_string(1000 + i / 50) + "A PROBLEM OF FIFTY SIGNS\n   34.0      0.0   115.0   2.0\n";
    deck += "  640  12.00   3.00   25.00   3.0   0.00\n";
    if (i % 50 == 49 || i + 1 == signs) deck += "99999\n";
  }
  return deck;
}

void walk(const std::string& path, CheckSink& sink) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  DeckReader reader(fd, DeckSource::File, unit::kDeck, path);
  sink.deckStarted(DeckInfo{path, -1, ""});
  DeckChecker checker(sink);
  DeckDriver::run(reader, checker);
  ::close(fd);
}

// Every problem of the deck stands on the sheet: when signfound stops at a
// card it cannot read, the rest of that problem's cards and every problem
// after it are shown as never reached, and nothing after the stop is solved.
TEST(HtmlSheet, CardsAfterTheStopStandAsNeverReached) {
  struct Case {
    std::string_view name;
    std::string deck;
    size_t notDesigned;            // problems after the stop
    std::vector<long> neverRead;   // lines of the stopped problem's cards after the stop
    long stop;                     // the line signfound stops at
    std::vector<long> noResult;    // lines of the sign cards it gives no result for
  };
  const std::string soil = "   34.0      0.0   115.0   2.0\n";
  const std::string sign = "100.0  20.00   5.00   30.00   3.0   0.00\n";
  const Case cases[] = {
      {"a soil card not read", "*K7101  FIRST\n   3A.0\n" + sign + sign + "99999\nA COMMENT\n*K7102  SECOND\n" + soil + sign +
                                   "99999\n*K7103  THIRD\n" + soil + "99999\n",
       2, {3, 4, 5}, 2, {3, 4}},
      {"a sign card not read", "*K7101  FIRST\n" + soil + sign + "1X0.0\n" + sign + "99999\n*K7102  SECOND\n" + soil + sign + "99999\n",
       1, {5, 6}, 4, {4, 5}},
      {"a control card where a sign is due", "*K7101  FIRST\n" + soil + sign + "*K7102  SECOND\n" + soil + sign + "99999\n", 1, {}, 4, {4}},
      {"the end of the deck", "*K7101  FIRST\n" + soil + sign, 0, {}, 4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.write("deck.dat", c.deck);
    const auto dom = sheetOf({path});
    const auto sections = dom->all([](const DomNode& node) { return node.tag == "section" && node.hasClass("problem"); });
    const auto notDesigned = dom->all([](const DomNode& node) { return node.tag == "section" && node.hasClass("notdesigned"); });
    EXPECT_EQ(notDesigned.size(), c.notDesigned);
    // Those come last, each with its control card drawn and its sign-off.
    for (size_t i = 0; i < notDesigned.size(); ++i) {
      EXPECT_EQ(notDesigned[i], sections[sections.size() - notDesigned.size() + i]);
      EXPECT_NE(collapsed(notDesigned[i]->textContent()).find("Not designed: signfound stops at line"), std::string::npos);
      EXPECT_TRUE(notDesigned[i]->byClass("sign").empty());
      EXPECT_EQ(notDesigned[i]->byClass("signoff").size(), 1u);
    }
    // The stopped problem keeps its rows, then the cards it never read.
    const DomNode& stopped = *sections[sections.size() - notDesigned.size() - 1];
    std::vector<long> never;
    for (const DomNode* caption : stopped.byTag("figcaption")) {
      const std::string text = collapsed(caption->textContent());
      if (text.find("never reached") != std::string::npos) never.push_back(std::stol(text.substr(5)));
    }
    EXPECT_EQ(never, c.neverRead);
    // Each sign card with no result has a verdict that says so in its own
    // block (its row, or its card drawn), and is never OK.
    std::vector<long> noResult;
    for (const DomNode* verdict : stopped.byClass("verdict")) {
      if (verdict->tag != "p" || !verdict->hasClass("noresult")) continue;
      const std::string text = collapsed(verdict->textContent());
      SCOPED_TRACE(text);
      const DomNode* block = verdict->parent;
      while (block != nullptr && block->tag != "tbody" && block->tag != "figure") block = block->parent;
      ASSERT_NE(block, nullptr);
      const long line = std::stol(text.substr(text.find("line ") + 5));
      EXPECT_EQ(block->tag == "tbody" ? block->attribute("id") : collapsed(block->first("figcaption", "")->textContent()),
                block->tag == "tbody" ? "d1-L" + std::to_string(line) : "Line " + std::to_string(line) + ", sign card, never reached");
      EXPECT_EQ(collapsed(verdict->first("b", "result")->textContent()), "NOT DESIGNED");
      EXPECT_FALSE(verdict->hasClass("ok"));
      EXPECT_NE(text.find(line == c.stop ? "could not be read, so signfound stops here"
                                         : "signfound stops at line " + std::to_string(c.stop) + ", before this card"),
                std::string::npos);
      noResult.push_back(line);
    }
    EXPECT_EQ(noResult, c.noResult);
    // The contents list every problem, and the summary says how many follow the stop.
    EXPECT_EQ(dom->first("nav", "contents")->first("tbody", "")->byTag("tr").size(), sections.size());
    EXPECT_EQ(collapsed(dom->first("section", "summary")->textContent()).find("that signfound never reaches") !=
                  std::string::npos,
              c.notDesigned > 0);
  }
}

TEST(HtmlSheet, ThePageIsStreamedInPiecesOfBoundedSize) {
  TempFolder folder;
  const std::string path = folder.write("big.dat", bigDeck(3000));
  PreviewSink preview;
  walk(path, preview);
  EXPECT_EQ(preview.preview().summary.signsSolved, 3000);
  EXPECT_EQ(preview.preview().problems.size(), 60u);

  RecordingStream out;
  HtmlSink sheet(out, SheetStamp{"test", "now"}, false, TitleBlock{});
  const std::vector<std::string> names{path};
  sheet.runStarted(names);
  sheet.previewFinished(preview.preview());
  walk(path, sheet);
  sheet.runFinished();
  EXPECT_TRUE(sheet.matchedPreview());
  // Some 3000 drawn cards, in pieces no larger than twice the buffer.
  EXPECT_GT(out.total, 3000u * 2000u);
  EXPECT_LE(out.largest, 128u * 1024u);
  EXPECT_GT(out.writes, out.total / (128u * 1024u));
}

TEST(HtmlSheet, TheContentsListABoundedNumberOfProblems) {
  TempFolder folder;
  std::string deck;
  for (size_t i = 0; i < kContentsLimit + 5; ++i) deck += "*K71    \n   34.0      0.0   115.0   2.0\n99999\n";
  const std::string path = folder.write("many.dat", deck);
  PreviewSink preview;
  walk(path, preview);
  EXPECT_EQ(preview.preview().problems.size(), kContentsLimit);
  EXPECT_EQ(preview.preview().problemsNotListed, 5);
  EXPECT_EQ(preview.preview().summary.problems, static_cast<int>(kContentsLimit + 5));
}

// The signs table is cut into groups of 20; a problem whose signs fill its
// last group whole still has signs, and only a problem without any says so.
TEST(HtmlSheet, OnlyAProblemWithoutSignsSaysItHasNoSignCard) {
  TempFolder folder;
  std::string deck;
  for (int signs : {20, 0, 40, 7}) {
    deck += "*K71" + std::to_string(1000 + signs) + "PROBLEM\n   34.0      0.0   115.0   2.0\n";
    for (int i = 0; i < signs; ++i) deck += "100.0  20.00   5.00   30.00   3.0   0.00\n";
    deck += "99999\n";
  }
  const auto dom = sheetOf({folder.write("deck.dat", deck)});
  std::vector<bool> saysNone;
  for (const DomNode* problem : dom->all([](const DomNode& n) { return n.tag == "section" && n.hasClass("problem"); }))
    saysNone.push_back(collapsed(problem->textContent()).find("No sign card") != std::string::npos);
  EXPECT_EQ(saysNone, (std::vector<bool>{false, true, false, false}));
}

}  // namespace
