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
const std::string kHostile = kSource + "/tests/check/sheet/hostile-mistakes.dat";
const std::string kRoute9 = kSource + "/examples/route-9.dat";
// Target bases met, one the solver gives up on after its last move, and a
// negative start raised 1 ft at a time until the checks pass.
const std::string kTargets = kSource + "/tests/check/sheet/targets.dat";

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
    // A trial's note is about its result; its card is drawn for other findings only.
    if (d.kind != "[trial-base]" || cells != nullptr) {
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
    EXPECT_EQ(at.rfind("column " + std::to_string(d.column), 0), 0u) << at;
  }
  // And no finding the text format does not give.
  EXPECT_EQ(dom.all([](const DomNode& node) {
                 return node.hasClass("finding") && node.first("span", "msg") != nullptr;
               }).size(),
            diagnostics.size());
}

INSTANTIATE_TEST_SUITE_P(Decks, SheetOfDeck, testing::Values(kRoute9, kMistakes, kSource + "/examples/number-forms.dat"),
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

// Each sign's drawing is labelled with its report line's values; the plot's
// marked point is the result, placed on its axes; the target base is OK or
// NOT MET as the solver decided.
TEST(SignDesignInBrowser, DrawingPlotAndTargetAgreeWithTheRowsAndTheReport) {
  for (const std::string& deck : {kRoute9, kTargets, kMistakes}) {
    SCOPED_TRACE(deck);
    const auto sheet = browse(deck);
    const DomNode& dom = *sheet->dom;
    const auto csv = parseCsv(checkOutput({"--format=csv", deck}));
    int drawn = 0, words = 0, verdicts = 0;
    for (const auto& row : csv) {
      SCOPED_TRACE("line " + row.at("line"));
      const DomNode* sign = dom.byId("d1-L" + row.at("line"));
      ASSERT_NE(sign, nullptr);
      const DomNode* drawing = sign->first("figure", "foundation");
      ASSERT_NE(drawing, nullptr);
      const DomNode* plot = sign->first("figure", "plot");
      ASSERT_NE(plot, nullptr);
      const float target = std::stof(row.at("target_base"));
      const DomNode* verdict = sign->first("p", "target");
      EXPECT_EQ(verdict != nullptr, target > 0);

      if (row.at("outcome") != "solved") {
        EXPECT_NE(firstText(*drawing, "p", "nodraw").find("missed"), std::string::npos);
        EXPECT_TRUE(plot->byTag("svg").empty());
        if (verdict != nullptr) {
          EXPECT_NE(verdict->textContent().find("NOT MET"), std::string::npos);
        }
        continue;
      }
      const std::vector<std::string> printed = reportFields(row.at("report_line"));
      ASSERT_EQ(printed.size(), 7u);
      const std::map<std::string, std::string> expected{
          {"height", printed[1]}, {"depth", printed[2]}, {"flange", printed[5]}, {"base", printed[6]}};
      for (const auto& [key, value] : expected) EXPECT_EQ(firstText(*drawing, "", "v-" + key), value) << key;
      if (drawing->byTag("svg").empty()) {
        ++words;
      } else {
        ++drawn;
        // Every number on the drawing is one of the report's.
        EXPECT_EQ(drawing->byClass("dim").size(), 4u);
      }

      // The marked point: the solver's result, where the axes put it.
      const DomNode* svg = plot->first("svg", "baseplot");
      ASSERT_NE(svg, nullptr);
      const DomNode* point = svg->first("circle", "accepted");
      ASSERT_NE(point, nullptr);
      EXPECT_EQ(point->attribute("data-depth"), row.at("depth"));
      EXPECT_EQ(point->attribute("data-base"), row.at("base"));
      const double from = std::stod(svg->attribute("data-depth-from"));
      const double to = std::stod(svg->attribute("data-depth-to"));
      const double top = std::stod(svg->attribute("data-base-to"));
      const double depth = std::stod(row.at("depth"));
      const double base = std::clamp(std::stod(row.at("base")), 0.0, top);
      EXPECT_NEAR(std::stod(point->attribute("cx")), 40 + (depth - from) / (to - from) * 250, 0.06);
      EXPECT_NEAR(std::stod(point->attribute("cy")), 160 - base / top * 146, 0.06);
      EXPECT_FALSE(svg->byClass("curve").empty());

      if (verdict != nullptr) {
        ++verdicts;
        // Within 0.1 ft, as the solver tests it in single precision.
        const float reached = std::stof(row.at("base"));
        const float off = static_cast<float>(std::fabs(double{target} - double{reached}) - double{0.1f});
        const bool met = off <= 0;
        EXPECT_EQ(firstText(*verdict, "b", "verdict"), met ? "OK" : "NOT MET");
        EXPECT_EQ(verdict->hasClass("met"), met);
        if (!met) {
          EXPECT_EQ(row.at("target_moves"), "1000");
          EXPECT_NE(verdict->textContent().find("limit of 1000 moves"), std::string::npos);
        }
        EXPECT_NE(verdict->textContent().find(printed[6] + " ft"), std::string::npos);
      }
      // The working at the accepted depth: its root and base are the row's,
      // and its path the solver's counts.
      const DomNode* working = sign->first("details", "working");
      ASSERT_NE(working, nullptr);
      const std::string path = firstText(*working, "p", "path");
      const auto counted = [](const std::string& count) { return count == "1" ? "once" : count + " times"; };
      EXPECT_EQ(path.find("raised 1 ft " + counted(row.at("depth_increases"))) != std::string::npos,
                row.at("depth_increases") != "0")
          << path;
      EXPECT_EQ(path.find("moved 0.1 ft " + counted(row.at("target_moves"))) != std::string::npos,
                row.at("target_moves") != "0")
          << path;
      EXPECT_NE(path.find("Newton's method took " + row.at("newton_steps") + " steps"), std::string::npos) << path;
      EXPECT_EQ(firstText(*working->first("tr", "root"), "td", "v"), row.at("flange"));
      EXPECT_EQ(firstText(*working->first("tr", "base"), "td", "v"), row.at("base"));
    }
    if (deck == kRoute9) {
      EXPECT_GT(drawn, 5);
    }
    if (deck == kTargets) {
      EXPECT_EQ(verdicts, 4);
      EXPECT_GE(words, 1) << "the base of 1054.84 ft is told in words";
      EXPECT_EQ(dom.byClass("notmet").size(), 1u);
    }
  }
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
  const auto sheet = browse(kRoute9, {"--project=" + project, "--checked-by", checker, "--revision=B"});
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
}

// The printed sheet, read back from the PDF.
struct PrintedPage {
  std::vector<std::string> lines;  // as laid out, blanks collapsed, none empty
};

struct Printed {
  double width = 0;
  double height = 0;
  std::vector<PrintedPage> pages;
  std::vector<std::array<double, 4>> words;  // xMin yMin xMax yMax of every word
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
  for (size_t at = boxes.out.find("<word "); at != std::string::npos; at = boxes.out.find("<word ", at + 1)) {
    std::array<double, 4> box{};
    std::sscanf(boxes.out.c_str() + at, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &box[0], &box[1],
                &box[2], &box[3]);
    printed.words.push_back(box);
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

  // Nothing printed past the margins, left or right.
  const double margin = 11.0 / 25.4 * 72.0;
  for (const auto& box : printed.words) {
    EXPECT_GE(box[0], margin - 2.0);
    EXPECT_LE(box[2], printed.width - margin + 2.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Paper, PrintedSheet, testing::Values("A4", "letter"),
                         [](const testing::TestParamInfo<std::string_view>& info) { return std::string(info.param); });

}  // namespace
