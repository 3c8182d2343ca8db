// The checker's tables: every column holds what its name says, in CSV and in
// JSON, with the names written here by hand rather than taken from the
// column table, so that a name moved to another column's value is caught.
#include "check/table_sinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/text_forms.h"
#include "checked_deck.h"
#include "design/soil_coefficients.h"
#include "program_runner.h"
#include "table/csv_reader.h"

namespace {

class TextOut : public OutputStream {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

std::string tableOf(std::string_view deck, TableFormat format) {
  TextOut out;
  TableSink sink(out, format);
  sink.deckStarted(DeckInfo{"deck.dat", -1, ""});
  checkDeckInto(deck, sink);
  return out.text;
}

// The rows of the checker's CSV, each cell by its header's name.
std::vector<std::map<std::string, std::string>> csvRows(const std::string& csv) {
  struct Source : ByteSource {
    explicit Source(std::string_view text) : text(text) {}
    size_t read(char* to, size_t most) override {
      const size_t count = std::min(most, text.size() - at);
      std::copy_n(text.data() + at, count, to);
      at += count;
      return count;
    }
    std::string_view text;
    size_t at = 0;
  } source(csv);
  CsvRecordReader reader(source);
  CsvRecord header, record;
  EXPECT_TRUE(reader.next(header));
  std::vector<std::map<std::string, std::string>> rows;
  while (reader.next(record)) {
    EXPECT_EQ(record.fields.size(), header.fields.size());
    std::map<std::string, std::string>& row = rows.emplace_back();
    for (size_t i = 0; i < header.fields.size() && i < record.fields.size(); ++i)
      row[header.fields[i]] = record.fields[i];
  }
  return rows;
}

// The rows of the checker's JSON Lines, each value's JSON text by its key.
std::vector<std::map<std::string, std::string>> jsonRows(const std::string& json) {
  std::vector<std::map<std::string, std::string>> rows;
  for (size_t at = 0; at < json.size();) {
    const size_t end = json.find('\n', at);
    const std::string line = json.substr(at, end - at);
    at = end + 1;
    std::map<std::string, std::string>& row = rows.emplace_back();
    size_t i = 1;
    while (i < line.size() && line[i] == '"') {
      const size_t keyEnd = line.find('"', i + 1);
      const std::string key = line.substr(i + 1, keyEnd - i - 1);
      size_t j = keyEnd + 2;  // past the colon
      const size_t start = j;
      int depth = 0;
      bool inString = false;
      for (; j < line.size(); ++j) {
        const char c = line[j];
        if (inString) {
          if (c == '\\') ++j;
          else if (c == '"') inString = false;
        } else if (c == '"') {
          inString = true;
        } else if (c == '[') {
          ++depth;
        } else if (c == ']') {
          --depth;
        } else if ((c == ',' || c == '}') && depth == 0) {
          break;
        }
      }
      row[key] = line.substr(start, j - start);
      i = j + 1;
    }
  }
  return rows;
}

std::string jsonText(std::string_view text) {
  std::string out;
  appendJsonString(out, text);
  return out;
}

TEST(TableColumns, EveryColumnHoldsWhatItsNameSays) {
  // Every input distinct, so that no two columns can stand for each other;
  // a sign solved, one missed, and a soil card with a finding that its
  // signs' rows carry.
  const std::string deck =
      "*K710007SIGNS, A \"Q\"\n"
      "   75.0    150.0   120.0   2.5\n"
      "100.0  21.00   5.50   31.00   3.5   6.25\n"
      " 40.0  12.00   4.00   27.00   0.0   0.00\n"
      "99999\n";
  const KeepingSink kept = checkDeck(deck);
  std::vector<const KeptCard*> signs;
  for (const KeptCard& card : kept.cards)
    if (card.hasRow) signs.push_back(&card);
  ASSERT_EQ(signs.size(), 2u);
  // The kinds of the warnings and errors of the control card (line 1), the
  // soil card (line 2) and the sign's own card, each once.
  const auto kindsOf = [&](long line, const std::string& mark) {
    std::vector<std::string> kinds;
    for (const Finding& finding : kept.findings) {
      const std::string kind = mark + std::string(kindEntry(finding.kind).name);
      if (finding.line == line && finding.severity != Severity::Note &&
          std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
        kinds.push_back(kind);
    }
    return kinds;
  };
  std::vector<std::string> problemKinds = kindsOf(1, "control:");
  const std::vector<std::string> soilKinds = kindsOf(2, "soil:");
  ASSERT_FALSE(soilKinds.empty()) << "a friction angle of 75 degrees is no soil's";
  problemKinds.insert(problemKinds.end(), soilKinds.begin(), soilKinds.end());
  const SoilCoefficients terms = deriveSoilCoefficients(SoilParameters{75.0f, 150.0f, 120.0f, 2.5f});
  const std::vector<std::map<std::string, std::string>> csv = csvRows(tableOf(deck, TableFormat::Csv));
  const std::vector<std::map<std::string, std::string>> json = jsonRows(tableOf(deck, TableFormat::Json));
  ASSERT_EQ(csv.size(), 2u);
  ASSERT_EQ(json.size(), 2u);
  for (size_t r = 0; r < 2; ++r) {
    const SignRow& row = signs[r]->row;
    const bool solved = r == 0;
    ASSERT_EQ(row.outcome.status == SolveStatus::Solved, solved);
    std::vector<std::string> kinds = problemKinds;
    for (const std::string& own : kindsOf(signs[r]->line, "")) kinds.push_back(own);
    std::string findingsText, findingsJson = "[";
    for (const std::string& kind : kinds) {
      if (!findingsText.empty()) findingsText += ' ';
      findingsText += kind;
      if (findingsJson.size() > 1) findingsJson += ',';
      appendJsonString(findingsJson, kind);
    }
    findingsJson += "]";
    const auto number = [](float value) { return shortestDecimal(value); };
    const auto result = [&](float value) { return solved ? number(value) : std::string(); };
    struct Column {
      std::string name;
      std::string csv;
      std::string json;  // when not the CSV text
    };
    const std::vector<Column> columns{
        {"deck", "deck.dat", jsonText("deck.dat")},
        {"line", solved ? "3" : "4", ""},
        {"problem", "0007", jsonText("0007")},
        {"title", "SIGNS, A \"Q\"", jsonText("SIGNS, A \"Q\"")},
        {"area", solved ? "100" : "40", ""},
        {"height", solved ? "21" : "12", ""},
        {"start_depth", solved ? "5.5" : "4", ""},
        {"intensity", solved ? "31" : "27", ""},
        {"k", solved ? "3.5" : "0", ""},
        {"target_base", solved ? "6.25" : "0", ""},
        {"friction_angle", "75", ""},
        {"cohesion", "150", ""},
        {"unit_weight", "120", ""},
        {"safety_factor", "2.5", ""},
        {"cohesion_term", number(terms.cohesionTerm), ""},
        {"friction_term", number(terms.frictionTerm), ""},
        {"reported_friction_angle", number(terms.reportedFrictionAngle), ""},
        {"outcome", solved ? "solved" : "missed", jsonText(solved ? "solved" : "missed")},
        {"miss_reason", solved ? "" : "k-zero", solved ? "null" : jsonText("k-zero")},
        {"depth", result(row.outcome.result.depth), solved ? "" : "null"},
        {"flange", result(row.outcome.result.flange), solved ? "" : "null"},
        {"base", result(row.outcome.result.base), solved ? "" : "null"},
        // A soil with both friction and cohesion: no figure of Broms' method.
        {"broms_depth", "", "null"},
        {"depth_increases", std::to_string(row.outcome.depthIncreases), ""},
        {"target_moves", std::to_string(row.outcome.targetMoves), ""},
        {"newton_steps", std::to_string(row.outcome.newtonSteps), ""},
        {"report_line", row.reportLine, jsonText(row.reportLine)},
        {"findings", findingsText, findingsJson},
    };
    // The result's depth is not the starting one, so neither stands for the other.
    if (solved) {
      EXPECT_NE(row.outcome.result.depth, row.sign.depth);
    }
    EXPECT_EQ(csv[r].size(), columns.size());
    EXPECT_EQ(json[r].size(), columns.size());
    for (const Column& column : columns) {
      ASSERT_EQ(csv[r].count(column.name), 1u) << column.name;
      EXPECT_EQ(csv[r].at(column.name), column.csv) << column.name << " row " << r;
      ASSERT_EQ(json[r].count(column.name), 1u) << column.name;
      EXPECT_EQ(json[r].at(column.name), column.json.empty() ? column.csv : column.json) << column.name << " row " << r;
    }
  }
}

// broms_depth holds the depth Broms' method gives each design, worked here
// from the published formulas with the row's own base, and nothing for a
// trial.
TEST(TableColumns, BromsDepthHoldsTheMethodsFigureForEachDesign) {
  const std::string deck =
      "*K710001CLAY\n"
      "    0.0   1500.0   125.0   2.0\n"
      "100.0  20.00   5.00   30.00   3.0   4.00\n"
      "100.0  20.00   5.00   30.00   3.0   0.00\n"
      "99999\n"
      "*K710002SAND\n"
      "   30.0      0.0   120.0   2.0\n"
      "100.0  20.00   5.00   30.00   3.0   4.00\n"
      "99999\n";
  const KeepingSink kept = checkDeck(deck);
  std::vector<const KeptCard*> signs;
  for (const KeptCard& card : kept.cards)
    if (card.hasRow) signs.push_back(&card);
  ASSERT_EQ(signs.size(), 3u);
  const std::vector<std::map<std::string, std::string>> csv = csvRows(tableOf(deck, TableFormat::Csv));
  const std::vector<std::map<std::string, std::string>> json = jsonRows(tableOf(deck, TableFormat::Json));
  ASSERT_EQ(csv.size(), 3u);
  ASSERT_EQ(json.size(), 3u);
  const double h = 100.0 * 30.0 * 2.0, e = 20.0;
  // Clay: f = H / (9 su b); M = H (e + 1.5 b + 0.5 f); g = sqrt(M / (2.25 b su)); L = 1.5 b + f + g.
  const double b = signs[0]->row.outcome.result.base, su = 1500.0;
  const double f = h / (9.0 * su * b), m = h * (e + 1.5 * b + 0.5 * f);
  const double clay = 1.5 * b + f + std::sqrt(m / (2.25 * b * su));
  // Sand: 0.5 gamma b Kp L^3 = H (e + L), Kp = tan^2(60 deg) = 3; by bisection.
  const double bs = signs[2]->row.outcome.result.base, a = 0.5 * 120.0 * bs * 3.0;
  double low = 0.0, high = 100.0;
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    (a * mid * mid * mid < h * (e + mid) ? low : high) = mid;
  }
  const std::string expected[] = {shortestDecimal(signs[0]->row.broms.depth), "",
                                  shortestDecimal(signs[2]->row.broms.depth)};
  EXPECT_NEAR(signs[0]->row.broms.depth, clay, 1e-5 * clay);
  EXPECT_NEAR(signs[2]->row.broms.depth, low, 2e-4 * low);  // the deck's angle is 29.9995 deg, not 30
  for (size_t r = 0; r < 3; ++r) {
    EXPECT_EQ(csv[r].at("broms_depth"), expected[r]) << r;
    EXPECT_EQ(json[r].at("broms_depth"), expected[r].empty() ? "null" : expected[r]) << r;
  }
}

TEST(TableColumns, TheSheetCarriesTheRowsFindingsToo) {
  // The sheet's rows of a sign name the kinds its table rows carry, its
  // soil card's among them.
  const std::string deck =
      "*K710007T\n"
      "   75.0    150.0   120.0   2.5\n"
      "100.0  21.00   5.50   31.00   3.5   6.25\n"
      "99999\n";
  const std::vector<std::map<std::string, std::string>> csv = csvRows(tableOf(deck, TableFormat::Csv));
  ASSERT_EQ(csv.size(), 1u);
  const std::string kinds = csv[0].at("findings");
  EXPECT_EQ(kinds.rfind("soil:", 0), 0u) << kinds;
  TempFolder folder;
  folder.write("deck.dat", deck);
  ProgramOptions options;
  options.program = SIGNFOUND_CHECK_EXE;
  options.workDir = folder.path();
  options.arguments = {"--format=html", "deck.dat"};
  const ProgramResult sheet = runProgram("", options);
  EXPECT_NE(sheet.out.find("-L3\" data-findings=\"" + kinds + "\""), std::string::npos);
}

}  // namespace
