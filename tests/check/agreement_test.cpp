// The checker and signfound never disagree: on every example deck, the
// checker's rows hold the report's sign lines in order, and it finds an
// error exactly when signfound ends with one, with the same number.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "program_runner.h"

namespace {

namespace fs = std::filesystem;

// The printed text of the report's sign lines: the records between each
// problem's headings and its soil line (or the report's end).
std::vector<std::string> reportSignLines(const std::string& report) {
  std::vector<std::string> lines;
  bool inSigns = false;
  size_t at = 0;
  while (at < report.size()) {
    // Every record ends with a carriage return; what follows the last is
    // the line feed the close owes.
    const size_t end = report.find('\r', at);
    if (end == std::string::npos) break;
    std::string body = report.substr(at, end - at);
    body.erase(0, body.find_first_not_of("\n\f"));
    at = end + 1;
    if (body.rfind(" AREA", 0) == 0) {
      inSigns = true;
    } else if (body.rfind("ANG. I.F.=", 0) == 0) {
      inSigns = false;
    } else if (inSigns) {
      lines.push_back(body);
    }
  }
  return lines;
}

std::vector<std::string> rowReportLines(const std::string& json) {
  std::vector<std::string> lines;
  const std::string key = "\"report_line\":\"";
  for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
    at += key.size();
    lines.push_back(json.substr(at, json.find('"', at) - at));
  }
  return lines;
}

TEST(Agreement, EveryExampleDeckGivesTheReportsLinesAndEnd) {
  const fs::path examples = fs::path(SIGNFOUND_SOURCE_DIR) / "examples";
  int decks = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(examples)) {
    if (entry.path().extension() != ".dat") continue;
    ++decks;
    const std::string deck = entry.path().string();
    TempFolder folder;
    ProgramOptions options;
    options.workDir = folder.path();
    const ProgramResult run = runProgram(deck + "\nreport.rpt\n", options);
    ASSERT_TRUE(run.exited) << deck;

    ProgramOptions checkOptions;
    checkOptions.program = SIGNFOUND_CHECK_EXE;
    checkOptions.workDir = folder.path();
    checkOptions.arguments = {"--format=json", deck};
    const ProgramResult rows = runProgram("", checkOptions);
    checkOptions.arguments = {deck};
    const ProgramResult diagnostics = runProgram("", checkOptions);

    EXPECT_EQ(rowReportLines(rows.out), reportSignLines(folder.read("report.rpt"))) << deck;
    if (run.status == 0) {
      EXPECT_EQ(diagnostics.out.find(": error: "), std::string::npos) << deck << "\n" << diagnostics.out;
      EXPECT_LE(diagnostics.status, 1) << deck;
    } else {
      EXPECT_EQ(diagnostics.status, 2) << deck;
      EXPECT_NE(diagnostics.out.find(" with error " + std::to_string(run.status) + " ("), std::string::npos)
          << deck << "\n" << diagnostics.out;
    }
  }
  EXPECT_GE(decks, 7);
}

}  // namespace
