// Tables that would have a number read two ways (the fixture
// hostile-tables/): each gives the one value it can mean, or an error that
// names the readings and how to say which; never status 0 with another value.
// signfound-deck runs on each, as a user runs it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_runner.h"

namespace {

const std::string kFolder = std::string(SIGNFOUND_SOURCE_DIR) + "/tests/keying/hostile-tables/";

struct Case {
  std::string file;
  std::string option;  // --decimal-mark=..., or empty
  std::string soil;    // the soil card written, or empty for an error
  std::string error;   // a part of the error message
};

const Case kCases[] = {
    // The faults once read as 1.5 with status 0.
    {"tab-1_comma_500.tsv", "", "", "\"1,500\" could be 1,5 (a decimal comma) or 1500 (a comma between thousands); say "
                                    "which: key 1,5 or 1500, or give the table's decimal mark with --decimal-mark="},
    {"semicolon-1_point_500.csv", "", "", "\"1.500\" could be 1.5 (a decimal point) or 1500 (a point between thousands)"},
    {"semicolon-12_comma_5-then-1_point_500.csv", "", "",
     "3:4: error: the cohesion \"1.500\" has a point where row 2 of the column (\"12,5\") has a decimal comma, so it "
     "would separate thousands"},
    {"nan-target-base.csv", "", "", "2:12: error: the target_base \"nan\" is no number"},
    // The readings said: by the option, or by the column's other rows.
    {"semicolon-1_point_500.csv", "--decimal-mark=point", "     0.      1.5    120.    2.", ""},
    {"semicolon-1_point_500.csv", "--decimal-mark=comma", "", "has a point where --decimal-mark=comma gives a decimal comma"},
    {"tab-1_comma_500.tsv", "--decimal-mark=comma", "     0.      1.5    120.    2.", ""},
    {"semicolon-1_point_500-then-12_comma_5.csv", "", "", "2:4: error: the cohesion \"1.500\" could be 1.5"},
    {"semicolon-12_comma_5-then-2_point_25.csv", "", "", "3:4: error: the cohesion \"2.25\" has a decimal point where "
                                                         "row 2 of the column (\"12,5\") has a decimal comma"},
    {"semicolon-minus-1_point_500.csv", "", "", "could be -1.5 (a decimal point) or -1500"},
    {"semicolon-1_point_234_comma_5.csv", "", "", "has more than one mark among its digits"},
    // One reading only: a lone 0 is no group of thousands, an exponent
    // never follows one, and a comma-separated table's decimals have points.
    {"semicolon-0_comma_500.csv", "", "     0.      0.5    120.    2.", ""},
    {"tab-1_comma_500E3.tsv", "", "     0.    1500.    120.    2.", ""},
    {"comma-1_point_500.csv", "", "     0.      1.5    120.    2.", ""},
    {"comma-1_point_500.csv", "--decimal-mark=comma", "", "1:1: error: --decimal-mark=comma is for a table separated by "
                                                          "semicolons or tabs"},
    {"comma-quoted-1_comma_500.csv", "", "", "could be 1500 (a comma between thousands) or 1.5 (a decimal comma); a "
                                             "comma-separated table takes neither"},
    {"comma-quoted-12_comma_5.csv", "", "", "has a decimal comma, which a comma-separated table does not take"},
    // The values that are no number.
    {"infinity-cohesion.csv", "", "", "the cohesion \"Infinity\" is no number"},
    {"minus-inf-target-base.csv", "", "", "the target_base \"-INF\" is no number"},
    // Tables in another encoding than UTF-8 name it.
    {"utf-16le-bom.csv", "", "", "1:1: error: the table is written in UTF-16 (little-endian, with a byte-order mark), "
                                 "and a table is read as UTF-8: save it as UTF-8"},
    {"utf-16le.csv", "", "", "1:1: error: the table is written in UTF-16 (little-endian), and"},
    {"utf-16be-bom.csv", "", "", "1:1: error: the table is written in UTF-16 (big-endian, with a byte-order mark)"},
};

TEST(HostileTables, EachNumberHasOneReadingOrIsAnError) {
  for (const Case& c : kCases) {
    ProgramOptions options;
    options.program = SIGNFOUND_DECK_EXE;
    if (!c.option.empty()) options.arguments.push_back(c.option);
    options.arguments.push_back(kFolder + c.file);
    const ProgramResult result = runProgram("", options);
    const std::string where = c.file + " " + c.option + ": " + result.err;
    ASSERT_TRUE(result.exited) << where;
    if (c.error.empty()) {
      EXPECT_EQ(result.status, 0) << where;
      EXPECT_NE(result.out.find("\n" + c.soil + "\n"), std::string::npos) << where << result.out;
    } else {
      EXPECT_EQ(result.status, 2) << where;
      EXPECT_EQ(result.out, "") << where;
      EXPECT_NE(result.err.find(c.error), std::string::npos) << where;
    }
  }
}

// Every file of the fixture is among the cases above: none is kept unread.
TEST(HostileTables, EveryFixtureFileIsTried) {
  for (const auto& entry : std::filesystem::directory_iterator(kFolder)) {
    bool tried = false;
    for (const Case& c : kCases) tried = tried || c.file == entry.path().filename();
    EXPECT_TRUE(tried) << entry.path();
  }
}

}  // namespace
