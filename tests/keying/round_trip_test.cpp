// The round trips, on every example deck and every deck of the fuzz corpus
// that signfound reads to its end: the re-keyed deck gives signfound's report
// byte for byte; the checker's table made a deck again gives the report of
// every problem with signs (a table holding NaN or Infinity is refused), and
// the checker's rows of that deck carry the table's values. A deck signfound stops on is not re-keyed.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

ProgramResult runTool(const char* program, const TempFolder& folder, std::vector<std::string> arguments) {
  ProgramOptions options;
  options.program = program;
  options.workDir = folder.path();
  options.arguments = std::move(arguments);
  return runProgram("", options);
}

// signfound's report of `deck`, its run stamp blanked; the status in *status.
std::string reportOf(const TempFolder& folder, const std::string& deck, int* status) {
  ProgramOptions options;
  options.workDir = folder.path();
  std::filesystem::remove(folder.file("round.rpt"));
  const ProgramResult run = runProgram(deck + "\nround.rpt\nY\n", options);
  *status = run.exited ? run.status : -1;
  // The date begins the header's first line, the time its second.
  std::string report = folder.read("round.rpt");
  for (const auto& [mark, width] : {std::pair<std::string, size_t>{"VANTREL DEPARTMENT", 9}, {"KELMSWORTHIANS DIVISION", 8}})
    for (size_t at = report.find(mark); at != std::string::npos; at = report.find(mark, at + 1)) {
      const size_t start = report.rfind('\n', at) + 1;
      if (at - start > width) report.replace(start, width, "STAMP" + std::string(width - 5, ' '));
    }
  return report;
}

// The report's problems (from one header block to the next) that hold a
// sign line or a YOU MISSED IT.
std::vector<std::string> problemsWithSigns(const std::string& report) {
  std::vector<std::string> problems;
  size_t at = report.find("STAMP");
  while (at != std::string::npos) {
    const size_t next = report.find("STAMP", report.find("STAMP", at + 5) + 5);
    // Each header has two stamps; the next problem's starts two stamps on.
    const size_t end = next == std::string::npos ? report.size() : report.rfind('\n', next) + 1;
    // The line feeds after the soil line belong to what follows it.
    std::string problem = report.substr(at, end - at);
    while (!problem.empty() && problem.back() == '\n') problem.pop_back();
    const size_t headings = problem.find(" AREA ");
    const size_t firstLine = problem.find('\n', headings);
    const size_t soil = problem.find("ANG. I.F.=");
    const std::string signs = problem.substr(firstLine + 1, (soil == std::string::npos ? problem.size() : soil) - firstLine - 1);
    if (signs.find_first_not_of("\r\n") != std::string::npos) problems.push_back(problem);
    at = next;
  }
  return problems;
}

// The cells of the ten input columns of every row of a checker CSV.
std::vector<std::vector<float>> inputValues(const std::string& csv) {
  std::vector<std::vector<float>> rows;
  size_t at = csv.find("\r\n");
  while (at != std::string::npos && at + 2 < csv.size()) {
    at += 2;
    const size_t end = csv.find("\r\n", at);
    // Skip deck, line, problem and title: the title may hold commas and quotes.
    std::string line = csv.substr(at, end - at);
    size_t field = 0;
    bool quoted = false;
    std::vector<float> values;
    std::string cell;
    for (size_t i = 0; i <= line.size(); ++i) {
      const char c = i < line.size() ? line[i] : ',';
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) {
        if (field >= 4 && field < 14) values.push_back(std::strtof(cell.c_str(), nullptr));
        cell.clear();
        ++field;
      } else {
        cell += c;
      }
    }
    rows.push_back(values);
    at = end;
  }
  return rows;
}

// The lines of the findings of keying (a missing point, a number over a
// field's edge) in the checker's diagnostics, or of the lines with `marker`.
std::set<long> keyingFindingLines(const std::string& text, const std::string& marker = {}) {
  std::set<long> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    at = end == std::string::npos ? text.size() : end + 1;
    const bool wanted = marker.empty() ? (line.find("[implied-decimals]") != std::string::npos ||
                                          line.find("[cut-number]") != std::string::npos)
                                       : line.find(marker) != std::string::npos;
    if (!wanted) continue;
    // NAME:LINE:COLUMN: the line is the number before the last two colons.
    const size_t colon = line.find(": ");
    const size_t columnColon = line.rfind(':', colon - 1);
    const size_t lineColon = line.rfind(':', columnColon - 1);
    lines.insert(std::stol(line.substr(lineColon + 1, columnColon - lineColon - 1)));
  }
  return lines;
}

std::vector<fs::path> decks() {
  std::vector<fs::path> found;
  for (const char* folder : {"examples", "fuzz/corpus/deck_fuzzer"})
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(SIGNFOUND_SOURCE_DIR) / folder))
      if (folder[0] != 'e' || entry.path().extension() == ".dat") found.push_back(entry.path());
  return found;
}

TEST(RoundTrip, EveryDeckRekeyedGivesTheSameReport) {
  int roundTrips = 0;
  for (const fs::path& path : decks()) {
    TempFolder folder;
    const std::string deck = path.string();
    int status = 0;
    const std::string original = reportOf(folder, deck, &status);
    // Slips the checker warns of are kept as they read: the report stays.
    const ProgramResult rekey =
        runTool(SIGNFOUND_DECK_EXE, folder, {"--rekey", "--keep-warnings", deck, "-o", "rekeyed.dat"});
    ASSERT_TRUE(rekey.exited) << deck;
    if (status != 0) {
      EXPECT_EQ(rekey.status, 2) << deck << "\n" << rekey.err;
      EXPECT_FALSE(fs::exists(folder.file("rekeyed.dat"))) << deck;
      continue;
    }
    ASSERT_LE(rekey.status, 1) << deck << "\n" << rekey.err;
    int rekeyedStatus = 0;
    EXPECT_EQ(reportOf(folder, "rekeyed.dat", &rekeyedStatus), original) << deck;
    EXPECT_EQ(rekeyedStatus, 0) << deck;
    // The re-keyed deck draws a keying finding only where the original drew
    // it too (text kept past a card's last field) or where a value keeps its
    // text for want of room.
    const std::set<long> before = keyingFindingLines(runTool(SIGNFOUND_CHECK_EXE, folder, {deck}).out);
    const std::set<long> noted = keyingFindingLines(rekey.err, ": note: ");
    for (long line : keyingFindingLines(runTool(SIGNFOUND_CHECK_EXE, folder, {"rekeyed.dat"}).out))
      EXPECT_TRUE(before.count(line) > 0 || noted.count(line) > 0) << deck << " line " << line;
    ++roundTrips;
  }
  EXPECT_GT(roundTrips, 10);
}

TEST(RoundTrip, EveryDecksTableMadeADeckAgainGivesItsProblemsAndValues) {
  size_t problems = 0;
  for (const fs::path& path : decks()) {
    TempFolder folder;
    const std::string deck = path.string();
    int status = 0;
    const std::string original = reportOf(folder, deck, &status);
    if (status != 0) continue;
    const ProgramResult table = runTool(SIGNFOUND_CHECK_EXE, folder, {"--format=csv", deck});
    folder.write("table.csv", table.out);
    const ProgramResult written = runTool(SIGNFOUND_DECK_EXE, folder, {"table.csv", "-o", "table.dat"});
    ASSERT_TRUE(written.exited) << deck;
    if (problemsWithSigns(original).empty()) {
      // A table of no row makes no deck: it is refused, not written empty.
      EXPECT_EQ(written.status, 2) << deck << "\n" << written.err;
      EXPECT_NE(written.err.find("no row"), std::string::npos) << written.err;
      continue;
    }
    const std::vector<std::vector<float>> before = inputValues(table.out);
    bool noNumber = false;
    for (const std::vector<float>& row : before)
      for (const float value : row) noNumber = noNumber || !std::isfinite(value);
    if (noNumber) {
      // A card's INF or NAN is NaN or Infinity in the table, which no card
      // written from a table may hold: an error, not a deck.
      EXPECT_EQ(written.status, 2) << deck << "\n" << written.err;
      EXPECT_NE(written.err.find("is no number"), std::string::npos) << written.err;
      continue;
    }
    ASSERT_EQ(written.status, 0) << deck << "\n" << written.err;
    int writtenStatus = 0;
    const std::string report = reportOf(folder, "table.dat", &writtenStatus);
    EXPECT_EQ(writtenStatus, 0) << deck;
    EXPECT_EQ(problemsWithSigns(report), problemsWithSigns(original)) << deck;
    problems += problemsWithSigns(original).size();
    const ProgramResult again = runTool(SIGNFOUND_CHECK_EXE, folder, {"--format=csv", "table.dat"});
    const std::vector<std::vector<float>> after = inputValues(again.out);
    ASSERT_EQ(before.size(), after.size()) << deck;
    for (size_t i = 0; i < before.size(); ++i) {
      ASSERT_EQ(before[i].size(), 10u) << deck << " row " << i + 1;
      for (size_t j = 0; j < before[i].size(); ++j)
        EXPECT_EQ(before[i][j], after[i][j]) << deck << " row " << i + 1 << " value " << j + 1;
    }
  }
  EXPECT_GT(problems, 20u);
}

// A deck as a person keys one: problem numbers blank, padded or repeated
// with another title or soil, titles with commas, quotes, apostrophes and
// formula marks, numbers with and without their points. Every problem has
// a sign, and two problems in a row differ in number, title or soil, as a
// table cannot tell them apart otherwise.
std::string randomDeck(std::mt19937& random) {
  const auto pick = [&](const auto& choices) { return choices[random() % std::size(choices)]; };
  const auto field = [&](const std::string& text, size_t width) {
    return std::string(width - std::min(width, text.size()), ' ') + text.substr(0, width);
  };
  static const std::string numbers[] = {"", "   7", "12", "0101", "  A1", " 7", "9999"};
  static const std::string titles[] = {"GUIDE SIGNS, RAMP B",        "'=X, Y",       "\"QUOTED\" TITLE",
                                       "-5 FT CLEARANCE",            "@HOME; 'TEST'", "",
                                       "  LEADING BLANKS AND TRAILING  ", "''=TWICE",    "+1, =2"};
  static const std::string angles[] = {"30.0", "   32", "0.0", "34.5", "28.", "20"};
  static const std::string cohesions[] = {"0.0", "1500.0", "250.", "400", "0.00"};
  static const std::string weights[] = {"120.0", "115.", "125.5", "110"};
  static const std::string factors[] = {"2.0", "1.5", "2.5", "3."};
  std::string deck;
  std::string number, title, soil;
  const int problems = 1 + static_cast<int>(random() % 4);
  for (int p = 0; p < problems; ++p) {
    const std::string before = number + "|" + title + "|" + soil;
    if (p == 0 || random() % 3 != 0) number = pick(numbers);  // else the number before again
    if (p == 0 || random() % 2 != 0) title = pick(titles);
    do {
      soil = field(pick(angles), 7) + field(pick(cohesions), 9) + field(pick(weights), 8) + field(pick(factors), 6);
    } while (number + "|" + title + "|" + soil == before);
    std::string padded = number;
    padded.resize(4, ' ');
    if (random() % 4 == 0) deck += "C COMMENT BETWEEN PROBLEMS\n";
    deck += "*K71" + padded + title + "\n" + soil + "\n";
    const int signs = 1 + static_cast<int>(random() % 3);
    for (int s = 0; s < signs; ++s) {
      const auto decimal = [&](int low, int high, int places) {
        const int value = low + static_cast<int>(random() % static_cast<unsigned>(high - low));
        std::string text = std::to_string(value);
        if (places > 0) text += "." + std::to_string(random() % 10);
        else text += ".";
        return text;
      };
      deck += field(decimal(10, 300, random() % 2), 5) + field(decimal(8, 40, 1), 7) + field(decimal(2, 9, 1), 7) +
              field(decimal(15, 60, 1), 8) + field(random() % 8 == 0 ? "0." : pick(std::array<std::string, 3>{"3.0", "2.5", "4"}), 6) +
              field(random() % 3 == 0 ? decimal(3, 20, 1) : "0.0", 7) + "\n";
    }
    deck += "99999\n";
  }
  return deck;
}

TEST(RoundTrip, RandomDecksComeBackFromTheirTablesWithTheSameReport) {
  // The checker's CSV and JSON of a deck, written back as a deck, give
  // signfound's report of the deck byte for byte but for its date and time.
  std::mt19937 random(2027);
  int roundTrips = 0;
  for (int d = 0; d < 40; ++d) {
    TempFolder folder;
    const std::string deck = randomDeck(random);
    folder.write("random.dat", deck);
    int status = 0;
    const std::string original = reportOf(folder, "random.dat", &status);
    if (status != 0) continue;
    for (const std::string format : {"csv", "json"}) {
      const ProgramResult table = runTool(SIGNFOUND_CHECK_EXE, folder, {"--format=" + format, "random.dat"});
      folder.write("table." + format, table.out);
      const ProgramResult written = runTool(SIGNFOUND_DECK_EXE, folder, {"table." + format, "-o", "table.dat"});
      ASSERT_TRUE(written.exited);
      ASSERT_EQ(written.status, 0) << deck << written.err;
      int writtenStatus = 0;
      EXPECT_EQ(reportOf(folder, "table.dat", &writtenStatus), original) << deck << format << "\n" << folder.read("table.dat");
      EXPECT_EQ(writtenStatus, 0);
    }
    ++roundTrips;
  }
  EXPECT_GT(roundTrips, 30);
}

TEST(RoundTrip, TitlesComeBackByteForByteOrAreRefused) {
  // A title the checker guards, or one holding a control byte that a table
  // cannot carry as itself: the deck it comes back as holds the same title,
  // or signfound-deck refuses the table and writes nothing.
  struct Case {
    std::string title;
    bool back;
  };
  const Case cases[] = {
      {"'=X, Y", true}, {"''@A", true}, {"=SUM(A1:A2)", true}, {"C:\\TEMP, \\XREF", true},
      {"TAB\tHERE", false}, {"ESC\x1B[2J", false}, {"BELL\x07", false},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.write("title.dat", "*K710001" + c.title + "\n    30.       0.    120.    2.\n 100.    20.     5.     30.    3.     0.\n99999\n");
    for (const std::string format : {"csv", "json"}) {
      const ProgramResult table = runTool(SIGNFOUND_CHECK_EXE, folder, {"--format=" + format, "title.dat"});
      folder.write("table." + format, table.out);
      std::filesystem::remove(folder.file("table.dat"));
      const ProgramResult written = runTool(SIGNFOUND_DECK_EXE, folder, {"table." + format, "-o", "table.dat"});
      ASSERT_TRUE(written.exited);
      if (c.back) {
        EXPECT_EQ(written.status, 0) << c.title << " " << format << written.err;
        EXPECT_EQ(folder.read("table.dat").substr(0, 8 + c.title.size() + 1), "*K710001" + c.title + "\n") << format;
      } else {
        EXPECT_EQ(written.status, 2) << c.title << " " << format << written.err;
        EXPECT_NE(written.err.find("title"), std::string::npos) << written.err;
        EXPECT_FALSE(std::filesystem::exists(folder.file("table.dat"))) << c.title << " " << format;
      }
    }
  }
}

}  // namespace
