// The sheet as a real browser builds, shows and prints it: the DOM holds the
// numbers of the CSV rows and of signfound's own report, every finding at
// its card, deck text as text; the printed pages keep each problem on pages
// of its own, each sign's rows whole, the headings and the footer on every
// page, on A4 and on US Letter.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "browser.h"
#include "command_runner.h"
#include "dom_tree.h"

namespace {

const std::string kSource = SIGNFOUND_SOURCE_DIR;
const std::string kMistakes = kSource + "/examples/mistakes.dat";
// Mistakes too, with a title and a comment that look like markup.
const std::string kHostile = kSource + "/tests/sheet/hostile-mistakes.dat";
const std::string kRoute9 = kSource + "/examples/route-9.dat";
// Target bases met, one the solver gives up on after its last move, and a
// negative start raised 1 ft at a time until the checks pass.
const std::string kTargets = kSource + "/tests/sheet/targets.dat";
// A sign bridge in soft clay: a design too deep to build, a design met but
// with a warning at its card, one OK, trials that can and cannot be built,
// and a design missed.
const std::string kVerdicts = kSource + "/tests/sheet/verdicts.dat";

// One sheet in a folder of its own, and the DOM the browser built from it.
struct Sheet {
  TempFolder folder;
  std::string html;
  std::unique_ptr<DomNode> dom;
};

std::unique_ptr<Sheet> browse(const std::string& deck, std::vector<std::string> options = {}) {
  auto sheet = std::make_unique<Sheet>();
  const std::string path = sheet->folder.file("sheet.html");
  options.insert(options.begin(), "--format=html");
  options.insert(options.end(), {"-o", path, deck});
  checkOutput(options);
  sheet->html = readFile(path);
  sheet->dom = parseDom(dumpDom(path));
  return sheet;
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = std::min(text.find('\n', at), text.size());
    lines.emplace_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The deck's records as signfound reads them: one carriage return before
// the line feed is not part of the record.
std::vector<std::string> deckRecords(const std::string& deck) {
  std::vector<std::string> records = linesOf(readFile(deck));
  for (std::string& record : records)
    if (!record.empty() && record.back() == '\r') record.pop_back();
  return records;
}

// CSV rows (RFC 4180) as maps from the header's names.
std::vector<std::map<std::string, std::string>> parseCsv(std::string_view text) {
  std::vector<std::vector<std::string>> rows(1);
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back().push_back(std::move(field));
      field.clear();
    } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.back().push_back(std::move(field));
      field.clear();
      rows.emplace_back();
      ++i;
    } else {
      field += c;
    }
  }
  rows.pop_back();  // after the last line end
  std::vector<std::map<std::string, std::string>> out;
  for (size_t r = 1; r < rows.size(); ++r) {
    std::map<std::string, std::string> row;
    for (size_t i = 0; i < rows[0].size(); ++i) row[rows[0][i]] = rows[r].at(i);
    out.push_back(std::move(row));
  }
  return out;
}

// The report signfound writes for the deck: its lines without their ends
// (the carriage control is written as line ends), blank ones left out.
std::vector<std::string> reportOf(const std::string& deck) {
  TempFolder folder;
  folder.write("deck.dat", readFile(deck));
  CommandOptions options;
  options.input = "deck.dat\ndeck.rpt\n";
  options.workDir = folder.path();
  const CommandResult run = runCommand({SIGNFOUND_EXE}, options);
  EXPECT_TRUE(run.exited) << run.err;
  std::vector<std::string> lines;
  for (std::string line : linesOf(folder.read("deck.rpt"))) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

bool isMark(const DomNode& node) { return node.hasClass("mark"); }

std::string cellText(const DomNode& row, std::string_view name) {
  const DomNode* cell = row.first("td", name);
  EXPECT_NE(cell, nullptr) << name;
  return cell == nullptr ? std::string() : collapsed(cell->textWithout(isMark));
}

class SheetOfDeck : public testing::TestWithParam<std::string> {};

TEST_P(SheetOfDeck, EveryRowHoldsTheNumbersOfTheCsvRowAndTheReport) {
  const std::string deck = GetParam();
  const auto sheet = browse(deck);
  const DomNode& dom = *sheet->dom;
  const auto csv = parseCsv(checkOutput({"--format=csv", deck}));
  const auto rows = dom.all([](const DomNode& node) {
    return node.tag == "tbody" && node.hasClass("sign") && !node.hasClass("notread");
  });
  ASSERT_FALSE(csv.empty());
  ASSERT_EQ(rows.size(), csv.size());
  for (size_t i = 0; i < csv.size(); ++i) {
    const auto& expected = csv[i];
    SCOPED_TRACE("line " + expected.at("line"));
    const DomNode* row = dom.byId("d1-L" + expected.at("line"));
    ASSERT_EQ(row, rows[i]) << "rows in deck order, each at its line";
    const DomNode& values = *row->first("tr", "values");
    EXPECT_EQ(cellText(values, "line"), expected.at("line"));
    for (const char* name : {"area", "height", "start_depth", "intensity", "k", "target_base"})
      EXPECT_EQ(cellText(values, name), expected.at(name)) << name;
    EXPECT_EQ(cellText(values, "outcome").substr(0, expected.at("outcome").size()), expected.at("outcome"));
    for (const char* name : {"depth", "flange", "base"})
      EXPECT_EQ(cellText(values, name), expected.at(name).empty() ? "\xE2\x80\x94" : expected.at(name)) << name;
    EXPECT_EQ(cellText(values, "steps"), expected.at("depth_increases") + " / " + expected.at("target_moves") +
                                             " / " + expected.at("newton_steps"));
    EXPECT_EQ(row->first("code", "rl")->textContent(), expected.at("report_line"));

    // The soil the row was solved with, in its problem's soil tables.
    const DomNode* problem = row;
    while (problem != nullptr && !problem->hasClass("problem")) problem = problem->parent;
    ASSERT_NE(problem, nullptr);
    for (const char* name : {"friction_angle", "cohesion", "unit_weight", "safety_factor", "cohesion_term",
                             "friction_term", "reported_friction_angle"}) {
      const DomNode* soilRow = problem->first("tr", name);
      ASSERT_NE(soilRow, nullptr) << name;
      const std::string shown = cellText(*soilRow, "v");
      const std::string number = shown.substr(0, shown.find_first_of(" \xC2"));
      EXPECT_EQ(number, expected.at(name)) << name << ": " << shown;
    }
  }

  // The report's lines, problem by problem: its signs', then its soil line
  // unless the run stops before the report prints it.
  const auto report = reportOf(deck);
  size_t at = 0;
  for (const DomNode* problem : dom.byClass("problem")) {
    // A problem after signfound's stop has no line in the report.
    if (problem->hasClass("notdesigned")) continue;
    std::vector<const DomNode*> lines;
    for (const DomNode* sign : problem->byClass("sign"))
      if (const DomNode* line = sign->first("code", "rl"); line != nullptr) lines.push_back(line);
    const DomNode* soil = problem->first("p", "reportline");
    ASSERT_NE(soil, nullptr);
    const std::string soilLine = soil->first("code", "rl")->textContent();
    if (soil->hasClass("unprinted"))
      EXPECT_EQ(std::count(report.begin(), report.end(), soilLine), 0) << soilLine;
    else
      lines.push_back(soil->first("code", "rl"));
    for (const DomNode* line : lines) {
      const std::string text = line->textContent();
      const auto found = std::find(report.begin() + static_cast<long>(at), report.end(), text);
      ASSERT_NE(found, report.end()) << "not in the report after its line " << at << ": \"" << text << "\"";
      at = static_cast<size_t>(found - report.begin()) + 1;
    }
  }
  EXPECT_EQ(dom.byClass("unprinted").size(), deck == kMistakes ? 1u : 0u);
}

// The text of a card's cells, a byte the sheet marks counted as one `?`.
void cellsText(const DomNode& node, std::string& out) {
  for (const auto& child : node.children) {
    if (child->tag.empty())
      out += child->text;
    else if (child->hasClass("nb"))
      out += '?';
    else if (!child->hasClass("box") && !child->hasClass("spill") && !child->hasClass("unread"))
      cellsText(*child, out);
  }
}

struct Diagnostic {
  long line = 0;
  long column = 0;
  std::string severity;
  std::string message;
  std::string kind;
};

// The findings as the text format gives them, one a line:
//   DECK:LINE:COLUMN: SEVERITY: MESSAGE [KIND]
// with the message's backslashes doubled.
std::vector<Diagnostic> diagnosticsOf(const std::string& deck) {
  std::vector<Diagnostic> out;
  for (const std::string& line : linesOf(checkOutput({deck}))) {
    Diagnostic d;
    size_t at = deck.size() + 1;
    const size_t colon = line.find(':', at);
    d.line = std::stol(line.substr(at, colon - at));
    at = colon + 1;
    const size_t colon2 = line.find(':', at);
    d.column = std::stol(line.substr(at, colon2 - at));
    at = colon2 + 2;
    const size_t colon3 = line.find(':', at);
    d.severity = line.substr(at, colon3 - at);
    const size_t open = line.rfind(" [");
    d.kind = line.substr(open + 1);
    for (size_t i = colon3 + 2; i < open; ++i) {
      d.message += line[i];
      if (line[i] == '\\') ++i;
    }
    out.push_back(std::move(d));
  }
  return out;
}

TEST_P(SheetOfDeck, EveryFindingIsShownAtItsCardAndTheCardAsKeyed) {
  const std::string deck = GetParam();
  const auto sheet = browse(deck);
  const DomNode& dom = *sheet->dom;
  const auto diagnostics = diagnosticsOf(deck);
  ASSERT_FALSE(diagnostics.empty());
  const auto records = deckRecords(deck);
  for (const Diagnostic& d : diagnostics) {
    SCOPED_TRACE("line " + std::to_string(d.line) + ": " + d.message);
    const DomNode* card = dom.byId("d1-L" + std::to_string(d.line));
    ASSERT_NE(card, nullptr);
    const DomNode* cells = card->first("div", "cells");
    // A trial's note and the note of Broms' depth are about the result; their
    // card is drawn for other findings only.
    if ((d.kind != "[trial-base]" && d.kind != "[broms-depth]") || cells != nullptr) {
      ASSERT_NE(cells, nullptr) << "the card is drawn";
      std::string keyed;
      cellsText(*cells, keyed);
      std::string expected = records.at(static_cast<size_t>(d.line - 1)).substr(0, 80);
      for (char& c : expected)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '?';
      EXPECT_EQ(keyed, expected);
    }
    const auto shown = card->all([&](const DomNode& node) {
      return node.hasClass("finding") && node.first("span", "msg") != nullptr &&
             node.first("span", "msg")->textContent() == d.message;
    });
    ASSERT_EQ(shown.size(), 1u) << "the finding at its card";
    EXPECT_EQ(shown[0]->first("span", "sev")->textContent(), d.severity);
    EXPECT_EQ(shown[0]->first("span", "kind")->textContent(), d.kind);
    const std::string at = shown[0]->first("span", "at")->textContent();
    EXPECT_EQ(at.rfind("line " + std::to_string(d.line) + ", column " + std::to_string(d.column), 0), 0u) << at;
    // A sign's finding stands in its own block, under its verdict and
    // before its card, drawing and working; a card signfound stops at has
    // its verdict too, that it is not designed.
    if (card->tag == "tbody") {
      const DomNode* row = shown[0];
      const auto& rows = card->children;
      const auto index = [&](const DomNode* node) {
        for (size_t i = 0; i < rows.size(); ++i)
          if (rows[i].get() == node) return static_cast<long>(i);
        return -1L;
      };
      const DomNode* verdict = card->first("tr", "verdict");
      ASSERT_NE(verdict, nullptr);
      EXPECT_LT(index(verdict), index(row));
      if (const DomNode* design = card->first("tr", "design"); design != nullptr) {
        EXPECT_LT(index(row), index(design));
      }
    }
  }
  // And no finding the text format does not give.
  EXPECT_EQ(dom.all([](const DomNode& node) {
                 return node.hasClass("finding") && node.first("span", "msg") != nullptr;
               }).size(),
            diagnostics.size());
}

INSTANTIATE_TEST_SUITE_P(Decks, SheetOfDeck,
                         testing::Values(kRoute9, kMistakes, kSource + "/examples/number-forms.dat", kVerdicts),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param.substr(info.param.rfind('/') + 1);
                           name = name.substr(0, name.find('.'));
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

bool containsNoCase(std::string text, std::string_view what) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text.find(what) != std::string::npos;
}

TEST(SheetInBrowser, DeckTextAndTheDecksNameAreShownAsTextAndRunNothing) {
  TempFolder folder;
  const std::string name = "<em onmouseover=alert(3)>&amp;\"'.dat";
  const std::string deck = folder.write(name, readFile(kHostile));
  const auto sheet = browse(deck, {"--cards"});
  for (std::string_view markup : {"<script", "<img", "<em"})
    EXPECT_FALSE(containsNoCase(sheet->html, markup)) << markup;
  const DomNode& dom = *sheet->dom;
  for (std::string_view tag : {"script", "img", "em", "iframe", "object"}) EXPECT_TRUE(dom.byTag(tag).empty()) << tag;
  EXPECT_EQ(dom.byTag("style").size(), 1u);

  EXPECT_EQ(dom.first("h2", "")->parent->attribute("class"), "summary");
  const DomNode* problem = dom.byId("d1-p1");
  ASSERT_NE(problem, nullptr);
  EXPECT_EQ(problem->first("span", "title")->textContent(), "MISTAKES <script>alert(1)</script> &lt; \"Q\" 'A' & CO.");
  std::string comment;
  cellsText(*dom.byId("d1-L2")->first("div", "cells"), comment);
  EXPECT_EQ(comment, "<img src=x onerror=alert(2)> A COMMENT THAT LOOKS LIKE MARKUP.");
  EXPECT_NE(dom.byTag("title").at(0)->textContent().find(deck), std::string::npos);
  EXPECT_NE(dom.byTag("h1").at(0)->textContent().find(deck), std::string::npos);
  EXPECT_NE(problem->first("p", "made")->textContent().find(deck), std::string::npos);
}


// The fields of a report line (area, height, depth, intensity, K, flange,
// base), as the report prints them.
std::vector<std::string> reportFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
    const size_t end = std::min(line.find(' ', at), line.size());
    fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

std::string firstText(const DomNode& node, std::string_view tag, std::string_view name) {
  const DomNode* found = node.first(tag, name);
  EXPECT_NE(found, nullptr) << tag << "." << name;
  return found == nullptr ? std::string() : collapsed(found->textContent());
}

// The warnings and errors the checker gives, by line.
std::map<long, int> warningsByLine(const std::string& deck) {
  std::map<long, int> warned;
  for (const Diagnostic& d : diagnosticsOf(deck))
    if (d.severity != "note") ++warned[d.line];
  return warned;
}

// Within 0.1 ft, as the solver tests it in single precision.
bool targetMet(const std::map<std::string, std::string>& row) {
  const float target = std::stof(row.at("target_base"));
  const float reached = std::stof(row.at("base"));
  return static_cast<float>(std::fabs(double{target} - double{reached}) - double{0.1f}) <= 0;
}

// Each sign's verdict: DESIGN with a target, TRIAL without; OK only where
// the target is met and no warning stands at the card (a design that cannot
// be built has its warning); never OK beside a warning.
TEST(SignDesignInBrowser, OkOnlyForADesignMetAndFreeOfWarningsAndNeverBesideOne) {
  int ok = 0, notOk = 0, trials = 0;
  for (const std::string& deck : {kRoute9, kTargets, kMistakes, kVerdicts}) {
    SCOPED_TRACE(deck);
    const auto sheet = browse(deck);
    const DomNode& dom = *sheet->dom;
    const auto csv = parseCsv(checkOutput({"--format=csv", deck}));
    const auto warned = warningsByLine(deck);
    for (const auto& row : csv) {
      SCOPED_TRACE("line " + row.at("line"));
      const DomNode* sign = dom.byId("d1-L" + row.at("line"));
      ASSERT_NE(sign, nullptr);
      const DomNode* verdict = sign->first("p", "verdict");
      ASSERT_NE(verdict, nullptr);
      const bool design = std::stof(row.at("target_base")) > 0;
      EXPECT_EQ(firstText(*verdict, "b", "kind"), design ? "DESIGN" : "TRIAL");
      const bool expectOk =
          design && row.at("outcome") == "solved" && targetMet(row) && warned.count(std::stol(row.at("line"))) == 0;
      const std::string result = firstText(*verdict, "b", "result");
      EXPECT_EQ(result == "OK", expectOk) << collapsed(verdict->textContent());
      EXPECT_EQ(verdict->hasClass("ok"), expectOk);
      if (expectOk) {
        ++ok;
        // A dimension to build, rounded up to the default step, beside the exact value.
        const double depth = std::stod(row.at("depth"));
        const double built = std::stod(firstText(*verdict, "b", "build-depth"));
        EXPECT_GE(built, depth);
        EXPECT_LT(built - depth, 0.5);
        EXPECT_DOUBLE_EQ(std::fmod(built, 0.5), 0.0);
        EXPECT_NE(verdict->textContent().find(row.at("depth")), std::string::npos);
      } else if (design) {
        ++notOk;
        EXPECT_EQ(result, "NOT OK");
      } else {
        ++trials;
        if (row.at("outcome") != "solved") {
          EXPECT_EQ(result, "MISSED");
        }
      }
    }
    // Never OK in a block that holds a warning or an error.
    for (const DomNode* block : dom.byClass("sign")) {
      const DomNode* verdict = block->first("p", "verdict");
      if (verdict == nullptr || firstText(*verdict, "b", "result") != "OK") continue;
      EXPECT_TRUE(block->byClass("warning").empty() && block->byClass("error").empty()) << block->attribute("id");
    }
  }
  EXPECT_GE(ok, 3);
  EXPECT_GE(notOk, 4);
  EXPECT_GE(trials, 5);
}

// Each sign's drawing is labelled with its report line's values and claims
// no panel; a trial is drawn smaller and marked, or not at all when its base
// cannot be built; the plot's axes start at 0 and its marked point is the
// result.
TEST(SignDesignInBrowser, DrawingAndPlotAgreeWithTheRowsAndTheReport) {
  for (const std::string& deck : {kRoute9, kTargets, kMistakes, kVerdicts}) {
    SCOPED_TRACE(deck);
    const auto sheet = browse(deck);
    const DomNode& dom = *sheet->dom;
    const auto csv = parseCsv(checkOutput({"--format=csv", deck}));
    std::map<long, bool> trialNote;
    for (const Diagnostic& d : diagnosticsOf(deck))
      if (d.kind == "[trial-base]") trialNote[d.line] = true;
    int drawn = 0, words = 0, trialsDrawn = 0;
    for (const auto& row : csv) {
      SCOPED_TRACE("line " + row.at("line"));
      const DomNode* sign = dom.byId("d1-L" + row.at("line"));
      ASSERT_NE(sign, nullptr);
      const DomNode* drawing = sign->first("figure", "foundation");
      ASSERT_NE(drawing, nullptr);
      EXPECT_TRUE(drawing->byClass("panel").empty() && drawing->byClass("post").empty());
      const bool design = std::stof(row.at("target_base")) > 0;
      const DomNode* plot = sign->first("figure", "plot");
      if (row.at("outcome") != "solved") {
        EXPECT_NE(firstText(*drawing, "p", "nodraw").find("missed"), std::string::npos);
        ASSERT_NE(plot, nullptr);
        EXPECT_TRUE(plot->byTag("svg").empty());
        continue;
      }
      const std::vector<std::string> printed = reportFields(row.at("report_line"));
      ASSERT_EQ(printed.size(), 7u);
      const std::map<std::string, std::string> expected{
          {"height", printed[1]}, {"depth", printed[2]}, {"flange", printed[5]}, {"base", printed[6]}};
      for (const auto& [key, value] : expected) EXPECT_EQ(firstText(*drawing, "", "v-" + key), value) << key;
      if (!design) {
        EXPECT_TRUE(drawing->hasClass("trial"));
        EXPECT_EQ(plot, nullptr) << "a trial has no plot";
        EXPECT_EQ(sign->first("div", "working"), nullptr) << "a trial has no working";
        if (trialNote.count(std::stol(row.at("line")))) {
          EXPECT_TRUE(drawing->byTag("svg").empty()) << "a trial whose base cannot be built is not drawn";
        } else if (!drawing->byTag("svg").empty()) {
          ++trialsDrawn;
          const DomNode* svg = drawing->first("svg", "drawing");
          EXPECT_EQ(svg->attribute("width"), "180");
          EXPECT_EQ(firstText(*svg, "text", "trial"), "TRIAL");
        }
        continue;
      }
      if (drawing->byTag("svg").empty()) {
        ++words;
      } else {
        ++drawn;
        EXPECT_EQ(drawing->byClass("dim").size(), 4u) << "every number on the drawing is one of the report's";
      }
      ASSERT_NE(plot, nullptr);
      const DomNode* svg = plot->first("svg", "baseplot");
      ASSERT_NE(svg, nullptr);
      const DomNode* point = svg->first("circle", "accepted");
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->attribute("data-depth"), row.at("depth"));
      EXPECT_EQ(point->attribute("data-base"), row.at("base"));
      EXPECT_EQ(svg->attribute("data-depth-from"), "0");
      const double to = std::stod(svg->attribute("data-depth-to"));
      const double top = std::stod(svg->attribute("data-base-to"));
      const double depth = std::stod(row.at("depth"));
      const double base = std::clamp(std::stod(row.at("base")), 0.0, top);
      EXPECT_NEAR(std::stod(point->attribute("cx")), 40 + depth / to * 250, 0.06);
      EXPECT_NEAR(std::stod(point->attribute("cy")), 160 - base / top * 146, 0.06);
      EXPECT_FALSE(svg->byClass("curve").empty());
      for (const DomNode* tick : svg->byClass("tick")) EXPECT_NE(tick->textContent().rfind('-', 0), 0u);
    }
    if (deck == kRoute9) {
      EXPECT_GT(drawn, 2);
    }
    if (deck == kTargets) {
      EXPECT_GE(words, 1) << "the base of 1054.84 ft is told in words";
    }
    if (deck == kVerdicts) {
      EXPECT_EQ(trialsDrawn, 1);
    }
  }
}

// A number as the working puts it into a formula.
std::string put(const std::string& number) { return number[0] == '-' ? "(" + number + ")" : number; }

// The working of each design: every line's numbers are the CSV row's, its
// root and base the result, and the path in words the solver's counts.
TEST(SignDesignInBrowser, TheWorkingsLinesHoldTheNumbersOfTheCsvRow) {
  const std::string times = " \xC3\x97 ", over = " \xC3\xB7 ";
  int worked = 0;
  for (const std::string& deck : {kRoute9, kTargets, kVerdicts}) {
    SCOPED_TRACE(deck);
    const auto sheet = browse(deck);
    const DomNode& dom = *sheet->dom;
    for (const auto& row : parseCsv(checkOutput({"--format=csv", deck}))) {
      if (std::stof(row.at("target_base")) <= 0) continue;
      SCOPED_TRACE("line " + row.at("line"));
      const DomNode* working = dom.byId("d1-L" + row.at("line"))->first("div", "working");
      ASSERT_NE(working, nullptr);
      const std::string path = firstText(*working, "p", "path");
      const auto counted = [](const std::string& count) { return count == "1" ? "once" : count + " times"; };
      EXPECT_EQ(path.find("raised by 1 ft " + counted(row.at("depth_increases"))) != std::string::npos,
                row.at("depth_increases") != "0")
          << path;
      EXPECT_EQ(path.find("moved by 0.1 ft " + counted(row.at("target_moves"))) != std::string::npos,
                row.at("target_moves") != "0")
          << path;
      EXPECT_NE(path.find("Newton's method took " + row.at("newton_steps") + " steps"), std::string::npos) << path;
      if (row.at("outcome") != "solved") continue;
      ++worked;
      // The table is a row of its own below the figures, heading and path.
      const DomNode* table = dom.byId("d1-L" + row.at("line"))->first("table", "work");
      ASSERT_NE(table, nullptr);
      const auto cell = [&](const char* line, const char* column) {
        const DomNode* tr = table->first("tr", line);
        EXPECT_NE(tr, nullptr) << line;
        return tr == nullptr ? std::string() : firstText(*tr, "td", column);
      };
      const std::string d = put(row.at("depth")), k = put(row.at("k"));
      const std::string a = put(row.at("cohesion_term")), b = put(row.at("friction_term"));
      EXPECT_EQ(cell("a", "v"), "= " + row.at("cohesion_term"));
      EXPECT_EQ(cell("a", "n").rfind("= 4" + times + put(row.at("cohesion")) + over, 0), 0u);
      EXPECT_EQ(cell("b", "v"), "= " + row.at("friction_term"));
      EXPECT_EQ(cell("b", "n").rfind("= 4" + times + put(row.at("unit_weight")) + times, 0), 0u);
      EXPECT_EQ(cell("load", "n"),
                "= " + put(row.at("area")) + times + put(row.at("intensity")) + times + put(row.at("safety_factor")));
      EXPECT_EQ(cell("w", "n"), "= " + put(row.at("height")) + " + " + d);
      for (const char* c : {"c3", "c2", "c1", "c0"}) {
        EXPECT_NE(cell(c, "n").find(c == std::string("c3") ? b : d), std::string::npos) << c;
        EXPECT_NE(cell(c, "v"), "= -0") << c;
      }
      EXPECT_NE(cell("c2", "n").find(a), std::string::npos);
      EXPECT_EQ(cell("root", "v"), "= " + row.at("flange"));
      const std::string r = cell("r", "n");
      for (const std::string& number : {a, b, k, d, put(row.at("flange"))})
        EXPECT_NE(r.find(number), std::string::npos) << number << " in " << r;
      EXPECT_EQ(cell("base", "v"), "= " + row.at("base"));
      EXPECT_EQ(cell("base", "n").rfind(cell("load", "v") + over, 0), 0u) << "b = F / R(x), F as computed above";
      EXPECT_EQ(cell("base", "n"), "= " + cell("load", "v").substr(2) + over + put(cell("r", "v").substr(2)));
      EXPECT_EQ(cell("target", "v"), targetMet(row) ? "= met" : "= not met");
    }
  }
  EXPECT_GE(worked, 8);
}

// The method is stated once on the sheet, however many decks it holds.
TEST(SignDesignInBrowser, TheMethodIsStatedOncePerSheet) {
  const auto sheet = browse(kRoute9, {kTargets});
  const auto methods = sheet->dom->byClass("method");
  ASSERT_EQ(methods.size(), 1u);
  EXPECT_NE(collapsed(methods[0]->textContent()).find("user guide, chapter 1"), std::string::npos);
  EXPECT_EQ(sheet->dom->byClass("deck").size(), 2u);
}

// A problem after the line where signfound stops is on the sheet, not
// designed, with its cards; the contents list it too.
TEST(SignDesignInBrowser, AProblemAfterTheStopIsListedAsNotDesigned) {
  const auto sheet = browse(kMistakes);
  const DomNode& dom = *sheet->dom;
  const auto sections = dom.all([](const DomNode& node) { return node.hasClass("problem"); });
  const auto notDesigned = dom.all([](const DomNode& node) { return node.tag == "section" && node.hasClass("notdesigned"); });
  ASSERT_EQ(notDesigned.size(), 1u);
  EXPECT_EQ(notDesigned[0], sections.back());
  const std::string heading = collapsed(notDesigned[0]->first("h2", "")->textContent());
  EXPECT_EQ(heading.rfind("Problem 0204:", 0), 0u) << heading;
  // Where the checker says signfound stops.
  const std::string stopLine = [&] {
    for (const std::string& line : linesOf(checkOutput({kMistakes}))) {
      const size_t at = line.find(": error: signfound stops");
      if (at != std::string::npos) {
        const size_t first = line.find(':') + 1;
        return line.substr(first, line.find(':', first) - first);
      }
    }
    return std::string();
  }();
  ASSERT_FALSE(stopLine.empty());
  EXPECT_NE(firstText(*notDesigned[0], "p", "notdesigned").find("Not designed: signfound stops at line " + stopLine),
            std::string::npos);
  // Its control, soil, sign and sentinel cards, as keyed.
  const auto records = deckRecords(kMistakes);
  const auto cards = notDesigned[0]->all([](const DomNode& node) { return node.tag == "figure" && node.hasClass("card"); });
  ASSERT_EQ(cards.size(), 4u);
  std::string first;
  cellsText(*cards[0]->first("div", "cells"), first);
  EXPECT_EQ(first, records.at(std::stoul(stopLine) - 1).substr(0, 80));
  EXPECT_TRUE(notDesigned[0]->byClass("sign").empty()) << "nothing is solved after the stop";
  EXPECT_EQ(notDesigned[0]->byClass("signoff").size(), 1u);
  // The contents list every problem, this one marked.
  const DomNode* contents = dom.first("nav", "contents");
  ASSERT_NE(contents, nullptr);
  EXPECT_EQ(contents->first("tbody", "")->byTag("tr").size(), sections.size());
  EXPECT_EQ(contents->byClass("notdesigned").size(), 1u);
}

// Title block text from the options is data: escaped into the page, into
// the page margins' CSS, and never an element.
TEST(SignDesignInBrowser, TitleBlockOptionsAreShownAsTextAndMakeNoElement) {
  const std::string project = "<script>alert(1)</script> & \"Route 9\" </style><img src=x onerror=alert(2)>";
  const std::string checker = "Zo\xC3\xAB \xE2\x80\xAE\x1B[31m\\ O'Neil";
  const std::string agency = "State DOT <b>District 4</b> & \"Co\"";
  const auto sheet =
      browse(kRoute9, {"--project=" + project, "--checked-by", checker, "--revision=B", "--agency", agency});
  const DomNode& dom = *sheet->dom;
  for (std::string_view tag : {"script", "img"}) EXPECT_TRUE(dom.byTag(tag).empty()) << tag;
  EXPECT_EQ(dom.byTag("style").size(), 1u);
  const DomNode* block = dom.first("table", "titleblock");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(firstText(*block->first("tr", "project"), "td", ""), collapsed(project));
  // A letter of another script stays; a direction override and an escape
  // byte are shown, not obeyed.
  EXPECT_EQ(firstText(*block->first("tr", "checked"), "td", ""), "Zo\xC3\xAB \\u{202E}\\x1B[31m\\\\ O'Neil");
  EXPECT_EQ(firstText(*block->first("tr", "revision"), "td", ""), "B");
  for (const char* blank : {"structure", "prepared"}) {
    const DomNode* cell = block->first("tr", blank)->first("td", "");
    EXPECT_TRUE(cell->hasClass("blank")) << blank;
    EXPECT_EQ(collapsed(cell->textContent()), "") << blank;
  }
  // Each problem's page ends with the lines to sign, the checker named.
  const auto signoffs = dom.byClass("signoff");
  EXPECT_EQ(signoffs.size(), dom.byClass("problem").size());
  EXPECT_EQ(collapsed(signoffs.back()->byClass("name").at(1)->textContent()), "Zo\xC3\xAB \\u{202E}\\x1B[31m\\\\ O'Neil");
  // The agency in the title block and in the seal box beside the lines to sign.
  EXPECT_EQ(firstText(*block->first("tr", "agency"), "td", ""), agency);
  EXPECT_TRUE(dom.all([](const DomNode& node) {
                  return node.tag == "b" && collapsed(node.textContent()) == "District 4";
                }).empty());
  const DomNode* seal = signoffs.back()->first("div", "seal");
  ASSERT_NE(seal, nullptr);
  EXPECT_EQ(firstText(*seal, "span", "sealagency"), agency);
}

// The printed sheet, read back from the PDF.
struct PrintedPage {
  std::vector<std::string> lines;  // as laid out, blanks collapsed, none empty
};

struct PrintedWord {
  size_t page = 0;  // from 0
  std::array<double, 4> box{};  // xMin yMin xMax yMax
  std::string text;
};

struct Printed {
  double width = 0;
  double height = 0;
  std::vector<PrintedPage> pages;
  std::vector<PrintedWord> words;
};

Printed readPdf(const std::string& pdf) {
  Printed printed;
  const CommandResult info = runCommand({PDFINFO_EXE, pdf});
  const size_t size = info.out.find("Page size:");
  EXPECT_NE(size, std::string::npos) << info.err;
  std::sscanf(info.out.c_str() + size, "Page size: %lf x %lf", &printed.width, &printed.height);
  const CommandResult text = runCommand({PDFTOTEXT_EXE, "-layout", pdf, "-"});
  for (const std::string& chunk : [&] {
         std::vector<std::string> pages;
         size_t at = 0;
         while (at < text.out.size()) {
           const size_t end = std::min(text.out.find('\f', at), text.out.size());
           pages.push_back(text.out.substr(at, end - at));
           at = end + 1;
         }
         return pages;
       }()) {
    PrintedPage printedPage;
    for (const std::string& line : linesOf(chunk))
      if (!collapsed(line).empty()) printedPage.lines.push_back(collapsed(line));
    printed.pages.push_back(std::move(printedPage));
  }
  const CommandResult boxes = runCommand({PDFTOTEXT_EXE, "-bbox", pdf, "-"});
  // Words in order, each on the page whose element came last before it.
  size_t pagesSeen = 0;
  for (size_t at = boxes.out.find('<'); at != std::string::npos; at = boxes.out.find('<', at + 1)) {
    if (boxes.out.compare(at, 6, "<page ") == 0) ++pagesSeen;
    if (boxes.out.compare(at, 6, "<word ") != 0 || pagesSeen == 0) continue;
    PrintedWord word;
    word.page = pagesSeen - 1;
    std::array<double, 4>& box = word.box;
    std::sscanf(boxes.out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0], &box[1],
                &box[2], &box[3]);
    const size_t text = boxes.out.find('>', at) + 1;
    word.text = boxes.out.substr(text, boxes.out.find("</word>", text) - text);
    printed.words.push_back(word);
  }
  return printed;
}

// Returns the pages (from 0) whose lines hold `tokens` in a row.
std::vector<size_t> pagesHolding(const Printed& printed, const std::string& tokens, bool atLineStart) {
  std::vector<size_t> pages;
  for (size_t p = 0; p < printed.pages.size(); ++p)
    for (const std::string& line : printed.pages[p].lines) {
      const size_t at = line.find(tokens);
      const bool whole = at != std::string::npos && (at + tokens.size() == line.size() || line[at + tokens.size()] == ' ');
      if (whole && (!atLineStart || at == 0)) pages.push_back(p);
    }
  return pages;
}

// A deck whose tables run over several pages: three problems of 40, 3 and 60
// signs, every sixth sign with an implausible wind pressure, so that its card
// and finding stand in its rows too.
std::string longDeck() {
  std::string deck = "A DECK TO PRINT.\n";
  int sign = 0;
  for (int problem : {40, 3, 60}) {
    deck += "*K7108" + std::to_string(10 + problem) + "A PROBLEM OF " + std::to_string(problem) + " SIGNS\n";
    deck += "   34.0      0.0   115.0   2.0\n";
    for (int i = 0; i < problem; ++i, ++sign) {
      char card[64];
      std::snprintf(card, sizeof card, "%5.1f  12.00   3.00 %7.2f   3.0   0.00\n", 20.0 + 0.5 * sign,
                    sign % 6 == 5 ? 250.0 : 25.0);
      deck += card;
    }
    deck += "99999\n";
  }
  return deck;
}

class PrintedSheet : public testing::TestWithParam<std::string_view> {};

TEST_P(PrintedSheet, KeepsProblemsOnTheirOwnPagesAndRowsWholeWithHeadingsAndFooters) {
  TempFolder folder;
  const std::string name = "print \"<test>\".dat";
  const std::string deck = folder.write(name, longDeck());
  const std::string html = folder.file("sheet.html");
  const std::string project = "Route 9 <i>widening</i> & \"ramps\"";
  checkOutput({"--format=html", "--project=" + project, "--prepared-by=A. Engineer", "-o", html, deck});
  // The printer's paper, as a print dialog would choose it.
  std::string page = readFile(html);
  page.insert(page.find("</head>"), "<style>@page { size: " + std::string(GetParam()) + "; }</style>");
  const std::string paper = folder.write("paper.html", page);
  printToPdf(paper, folder.file("sheet.pdf"));
  const Printed printed = readPdf(folder.file("sheet.pdf"));

  if (GetParam() == "A4") {
    EXPECT_NEAR(printed.width, 595.3, 1.0);
    EXPECT_NEAR(printed.height, 841.9, 1.0);
  } else {
    EXPECT_NEAR(printed.width, 612.0, 1.0);
    EXPECT_NEAR(printed.height, 792.0, 1.0);
  }
  const size_t count = printed.pages.size();
  ASSERT_GE(count, 5u);

  // The header: what made the sheet; the footer: the deck's name and the
  // page's number, on every page.
  for (size_t p = 0; p < count; ++p) {
    ASSERT_GE(printed.pages[p].lines.size(), 2u);
    const std::string& header = printed.pages[p].lines.front();
    EXPECT_EQ(header.rfind("Calculation sheet signfound-check ", 0), 0u) << header;
    const std::string& footer = printed.pages[p].lines.back();
    EXPECT_NE(footer.find(deck), std::string::npos) << footer;
    EXPECT_NE(footer.find("page " + std::to_string(p + 1) + " of " + std::to_string(count)), std::string::npos)
        << footer;
    // The title block in the margins: what was given, and a line to fill
    // in for what was not.
    const auto& lines = printed.pages[p].lines;
    EXPECT_EQ(lines.at(1).rfind("Project: " + project + " Structure: ____________________ Rev. ____________________", 0),
              0u)
        << lines.at(1);
    EXPECT_EQ(lines.at(lines.size() - 2).rfind("Prepared by: A. Engineer Checked by: ____________________ Date: ", 0), 0u)
        << lines.at(lines.size() - 2);
  }

  // Each problem starts a page, and owns the pages up to the next.
  std::vector<size_t> starts;
  for (const char* heading : {"Problem 0850:", "Problem 0813:", "Problem 0870:"}) {
    const auto pages = pagesHolding(printed, heading, true);
    ASSERT_EQ(pages.size(), 1u) << heading;
    // Under the two lines of the page's header.
    EXPECT_EQ(printed.pages[pages[0]].lines.at(2).rfind(heading, 0), 0u) << heading << " starts its page";
    starts.push_back(pages[0]);
  }
  EXPECT_GT(starts[0], 0u) << "the summary has its page";
  EXPECT_LT(starts[0], starts[1]);
  EXPECT_LT(starts[1], starts[2]);
  EXPECT_LT(starts[2] + 1, count) << "the last problem runs over more than one page";

  // Each sign's values and its report line on one page, with the table's
  // headings above them there.
  const auto csv = parseCsv(checkOutput({"--format=csv", deck}));
  ASSERT_EQ(csv.size(), 103u);
  for (const auto& row : csv) {
    std::string values = row.at("line");
    for (const char* name : {"area", "height", "start_depth", "intensity", "k", "target_base"})
      values += " " + row.at(name);
    const auto valuePages = pagesHolding(printed, values, true);
    const auto reportPages = pagesHolding(printed, "report line " + collapsed(row.at("report_line")), true);
    ASSERT_EQ(valuePages.size(), 1u) << values;
    ASSERT_EQ(reportPages.size(), 1u) << row.at("report_line");
    EXPECT_EQ(valuePages[0], reportPages[0]) << "line " << row.at("line") << " is cut between pages";
    const auto& lines = printed.pages[valuePages[0]].lines;
    const auto heading = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& line) { return line.find("intensity") != std::string::npos; });
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [&](const std::string& line) { return line.rfind(values, 0) == 0; });
    EXPECT_LT(heading, first) << "no table heading above line " << row.at("line");
  }

  // No heading stands alone at the foot of a page, and no number prints as -0.
  for (size_t p = 0; p < count; ++p) {
    const auto& lines = printed.pages[p].lines;
    const std::string& last = lines.at(lines.size() - 3);  // above the footer's two lines
    for (const char* heading : {"Summary", "Words and letters on this sheet", "Method", "Problems", "Signs"})
      EXPECT_NE(last, heading) << "alone at the foot of page " << p + 1;
    EXPECT_NE(last.rfind("Soil (line", 0), 0u) << "alone at the foot of page " << p + 1;
    for (const std::string& line : lines) {
      const std::string padded = " " + line + " ";
      EXPECT_EQ(padded.find(" -0 "), std::string::npos) << line;
    }
  }

  // Every finding of a sign prints in its own block: after its values and
  // before the next sign's, with its line and column.
  std::vector<std::string> all;
  for (const PrintedPage& page : printed.pages) all.insert(all.end(), page.lines.begin(), page.lines.end());
  std::vector<std::pair<long, size_t>> signStarts;  // each sign's line and where its values print
  for (const auto& row : csv) {
    std::string values = row.at("line");
    for (const char* name : {"area", "height", "start_depth", "intensity", "k", "target_base"})
      values += " " + row.at(name);
    const auto at = std::find_if(all.begin(), all.end(), [&](const std::string& line) { return line.rfind(values + " ", 0) == 0; });
    ASSERT_NE(at, all.end()) << values;
    signStarts.emplace_back(std::stol(row.at("line")), static_cast<size_t>(at - all.begin()));
  }
  int placed = 0;
  for (const Diagnostic& d : diagnosticsOf(deck)) {
    const auto sign =
        std::find_if(signStarts.begin(), signStarts.end(), [&](const auto& start) { return start.first == d.line; });
    if (sign == signStarts.end()) continue;
    const size_t end = sign + 1 == signStarts.end() ? all.size() : (sign + 1)->second;
    const std::string mark = d.severity == "warning" ? "WARNING" : "NOTE";
    const std::string at = mark + " line " + std::to_string(d.line) + ", column " + std::to_string(d.column);
    const auto found = std::find_if(all.begin() + static_cast<long>(sign->second), all.begin() + static_cast<long>(end),
                                    [&](const std::string& line) { return line.find(at) != std::string::npos; });
    EXPECT_NE(found, all.begin() + static_cast<long>(end)) << at << " is not in its sign's block";
    ++placed;
  }
  EXPECT_GE(placed, 17);

  // Nothing printed past the margins, left or right.
  const double margin = 11.0 / 25.4 * 72.0;
  for (const PrintedWord& word : printed.words) {
    EXPECT_GE(word.box[0], margin - 2.0);
    EXPECT_LE(word.box[2], printed.width - margin + 2.0);
  }
}

// Printing lays out every sign, though the screen lays out only those in
// sight: each sign's values and each design's working are in the PDF.
TEST(PrintedSheetWhole, PrintsEverySignAndEveryDesignsWorking) {
  TempFolder folder;
  const std::string html = folder.file("sheet.html");
  checkOutput({"--format=html", "-o", html, kRoute9, kVerdicts});
  printToPdf(html, folder.file("sheet.pdf"));
  const Printed printed = readPdf(folder.file("sheet.pdf"));
  // A design has its working, and so has a missed sign, the path it took.
  size_t worked = 0;
  for (const std::string& deck : {kRoute9, kVerdicts}) {
    for (const auto& row : parseCsv(checkOutput({"--format=csv", deck}))) {
      std::string values = row.at("line");
      for (const char* name : {"area", "height", "start_depth", "intensity", "k", "target_base"})
        values += " " + row.at(name);
      EXPECT_EQ(pagesHolding(printed, values, true).size(), 1u) << deck << ": " << values;
      if (std::stof(row.at("target_base")) > 0 || row.at("outcome") != "solved") {
        ++worked;
        EXPECT_FALSE(pagesHolding(printed, "The working, line " + row.at("line"), true).empty())
            << deck << ": line " << row.at("line");
      }
    }
  }
  size_t printedWorkings = 0;
  for (const PrintedPage& page : printed.pages)
    for (const std::string& line : page.lines) printedWorkings += line.rfind("The working, line ", 0) == 0;
  EXPECT_EQ(printedWorkings, worked);
  EXPECT_GE(worked, 9u);
}

// A problem of designs among trials, some with a warning at the card (so
// their cards are drawn too), in enough signs that designs fall at every
// height of a page.
std::string designsAmongTrials() {
  std::string deck = "DESIGNS AMONG TRIALS.\n*K710860DESIGNS AMONG TRIALS\n   34.0      0.0   115.0   2.0\n";
  for (int sign = 0; sign < 60; ++sign) {
    char card[64];
    std::snprintf(card, sizeof card, "%5.1f  12.00   3.00 %7.2f   3.0 %6.2f\n", 20.0 + 0.5 * sign,
                  sign % 4 == 1 ? 250.0 : 25.0, sign % 3 == 0 ? 2.0 + 0.1 * sign : 0.0);
    deck += card;
  }
  return deck + "99999\n";
}

// Print takes each sign as little of a page as reads well: a trial prints as
// its rows, verdict and findings, with no drawing; a design's verdict prints
// on the page of its drawing, whose side carries the working's heading.
TEST(PrintedSheetWhole, KeepsEachDesignsVerdictWithItsDrawingAndPrintsTrialsWithoutOne) {
  TempFolder folder;
  const std::string deck = folder.write("mixed.dat", designsAmongTrials());
  const std::string html = folder.file("sheet.html");
  checkOutput({"--format=html", "-o", html, deck});
  printToPdf(html, folder.file("sheet.pdf"));
  const Printed printed = readPdf(folder.file("sheet.pdf"));
  // Every printed line with its page, in print order.
  std::vector<std::pair<size_t, std::string>> all;
  for (size_t p = 0; p < printed.pages.size(); ++p)
    for (const std::string& text : printed.pages[p].lines) all.emplace_back(p, text);
  const auto firstFrom = [&](size_t from, const std::string& text) {
    size_t at = from;
    while (at < all.size() && all[at].second.find(text) == std::string::npos) ++at;
    return at;
  };
  int designs = 0, trials = 0;
  for (const auto& row : parseCsv(checkOutput({"--format=csv", deck}))) {
    const std::string& line = row.at("line");
    SCOPED_TRACE("line " + line);
    std::string values = line;
    for (const char* name : {"area", "height", "start_depth", "intensity", "k", "target_base"})
      values += " " + row.at(name);
    const auto valuePages = pagesHolding(printed, values, true);
    ASSERT_EQ(valuePages.size(), 1u);
    if (std::stof(row.at("target_base")) > 0) {
      ++designs;
      // The plot's caption, beside the drawing, is the first after the
      // verdict (the drawing's own labels print twice over, as outlined).
      const size_t verdict = firstFrom(0, "DESIGN line " + line + ",");
      ASSERT_LT(verdict, all.size());
      const size_t drawing = firstFrom(verdict, "Base against depth");
      ASSERT_LT(drawing, all.size());
      EXPECT_EQ(all[verdict].first, all[drawing].first) << "a verdict stands apart from its drawing";
      EXPECT_EQ(all[drawing].first, pagesHolding(printed, "The working, line " + line, true).at(0))
          << "the working's heading beside the drawing";
    } else {
      ++trials;
      EXPECT_EQ(pagesHolding(printed, "TRIAL line " + line + ",", false), valuePages);
    }
  }
  EXPECT_EQ(designs, 20);
  EXPECT_EQ(trials, 40);
  // What the screen's trial drawing and its box say, the row and verdict say.
  for (const PrintedPage& page : printed.pages)
    for (const std::string& text : page.lines)
      for (const char* drawn : {"A trial, schematic", "Not drawn"})
        EXPECT_EQ(text.find(drawn), std::string::npos) << text;
}

// No printed word stands on another: labels of a drawing, its marks and its
// dimensions each clear of the rest, on both papers. (An outlined label
// prints twice at one place, as the same word.)
TEST_P(PrintedSheet, PrintsNoWordOverAnother) {
  TempFolder folder;
  std::string page = readFile(folder.write("sheet.html", checkOutput({"--format=html", kVerdicts})));
  page.insert(page.find("</head>"), "<style>@page { size: " + std::string(GetParam()) + "; }</style>");
  printToPdf(folder.write("paper.html", page), folder.file("sheet.pdf"));
  const Printed printed = readPdf(folder.file("sheet.pdf"));
  ASSERT_GT(printed.words.size(), 1000u);
  size_t marks = 0;
  for (size_t i = 0; i < printed.words.size(); ++i) {
    const PrintedWord& a = printed.words[i];
    marks += a.text == "CANNOT";
    for (size_t j = i + 1; j < printed.words.size() && printed.words[j].page == a.page; ++j) {
      const PrintedWord& b = printed.words[j];
      const double wide = std::min(a.box[2], b.box[2]) - std::max(a.box[0], b.box[0]);
      const double high = std::min(a.box[3], b.box[3]) - std::max(a.box[1], b.box[1]);
      const double lower = std::min(a.box[3] - a.box[1], b.box[3] - b.box[1]);
      const bool twice = a.text == b.text && std::abs(a.box[0] - b.box[0]) < 1.0;
      EXPECT_FALSE(wide > 0.3 && high > 0.3 * lower && !twice)
          << "page " << a.page + 1 << ": \"" << a.text << "\" and \"" << b.text << "\" at x " << a.box[0] << ", "
          << b.box[0] << " y " << a.box[1] << ", " << b.box[1];
    }
  }
  EXPECT_GE(marks, 2u);  // the unbuildable design's verdict and its drawing's mark
}

// A sheet printed in two parts, cut inside a problem: each sign's verdict
// prints once, in the part that holds its line; the second part heads the
// problem again with its soil, and its pages name their lines.
TEST(PrintedSheetInParts, PrintsEachSignOnceInItsPartWithTheContinuedProblemsSoil) {
  TempFolder folder;
  const std::string deck = folder.write("mixed.dat", designsAmongTrials());
  const std::pair<long, long> parts[] = {{1, 33}, {34, 64}};
  std::vector<Printed> printed;
  for (const auto& [first, last] : parts) {
    const std::string lines = std::to_string(first) + "-" + std::to_string(last);
    const std::string html = folder.file("part-" + lines + ".html");
    checkOutput({"--format=html", "--lines=" + lines, "-o", html, deck});
    printToPdf(html, folder.file("part-" + lines + ".pdf"));
    printed.push_back(readPdf(folder.file("part-" + lines + ".pdf")));
    // The foot of every page names the part's lines.
    const std::string foot = "mixed.dat, lines " + std::to_string(first) + "\xE2\x80\x93" + std::to_string(last);
    for (const PrintedPage& page : printed.back().pages)
      EXPECT_TRUE(std::any_of(page.lines.begin(), page.lines.end(),
                              [&](const std::string& line) { return line.find(foot) != std::string::npos; }))
          << foot;
  }
  int signs = 0;
  for (const auto& row : parseCsv(checkOutput({"--format=csv", deck}))) {
    const long line = std::stol(row.at("line"));
    const std::string verdict = (std::stof(row.at("target_base")) > 0 ? "DESIGN line " : "TRIAL line ") +
                                row.at("line") + ",";
    for (size_t part = 0; part < printed.size(); ++part) {
      const bool holds = parts[part].first <= line && line <= parts[part].second;
      EXPECT_EQ(pagesHolding(printed[part], verdict, false).size(), holds ? 1u : 0u) << verdict << " in part " << part + 1;
    }
    ++signs;
  }
  EXPECT_EQ(signs, 60);
  EXPECT_FALSE(pagesHolding(printed[1], "continued", false).empty());
  EXPECT_FALSE(pagesHolding(printed[1], "cohesion term A", false).empty());
  EXPECT_TRUE(pagesHolding(printed[0], "continued", false).empty());
}

INSTANTIATE_TEST_SUITE_P(Paper, PrintedSheet, testing::Values("A4", "letter"),
                         [](const testing::TestParamInfo<std::string_view>& info) { return std::string(info.param); });

}  // namespace
