// signfound-check as a user runs it: statuses, messages on standard error,
// standard input, several decks, hostile names and titles, and the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_runner.h"

namespace {

// The one problem keyed as it should be: every number carries its point and stands in its field's
// columns, and the sign's target base is 0.00. The tests expect status 0 and no output at all from
// it, so any finding it raised would break them.
const std::string kCleanDeck =
    "*K710007OVERHEAD SIGN SUPPORTS\n"
    "   30.0      0.0   120.0   2.0\n"
    "100.0  20.00   5.00   30.00   3.0   0.00\n"
    "99999\n";
const std::string kWarningDeck =
    "*K710007OVERHEAD SIGN SUPPORTS\n"
    "     30      0.0   120.0   2.0\n"
    "100.0  20.00   5.00   30.00   3.0   0.00\n"
    "99999\n";
const std::string kErrorDeck =
    "*K710007OVERHEAD SIGN SUPPORTS\n"
    "   30.0      0.0   120.0   2.0\n"
    "100.0  20.00   5.00   30.00   3.0   0.00\n";

// Runs the checker with the folder as its working directory, so bare deck and output names resolve
// inside it; `input` becomes standard input, which the argument "-" reads.
ProgramResult check(const TempFolder& folder, std::vector<std::string> arguments, std::string_view input = {}) {
  ProgramOptions options;
  options.program = SIGNFOUND_CHECK_EXE;
  options.workDir = folder.path();
  options.arguments = std::move(arguments);
  return runProgram(input, options);
}

// The cases rank 0 clean, 1 warning, 2 error and 3 a deck that cannot be read, and the status is
// the highest reached: with warning.dat, missing.dat and error.dat it is 3, though the error deck
// comes after the unreadable one.
TEST(CheckProgram, StatusIsTheWorstOverAllDecks) {
  TempFolder folder;
  folder.write("clean.dat", kCleanDeck);
  folder.write("warning.dat", kWarningDeck);
  folder.write("error.dat", kErrorDeck);
  struct Case {
    std::vector<std::string> decks;
    int status;
  };
  const Case cases[] = {
      {{"clean.dat"}, 0},
      {{"warning.dat"}, 1},
      {{"error.dat"}, 2},
      {{"clean.dat", "warning.dat"}, 1},
      {{"error.dat", "clean.dat", "warning.dat"}, 2},
      {{"warning.dat", "missing.dat", "error.dat"}, 3},
  };
  for (const Case& c : cases) {
    const ProgramResult run = check(folder, c.decks);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, c.status) << c.decks.front();
  }
  // A clean deck says nothing at all.
  const ProgramResult clean = check(folder, {"clean.dat"});
  EXPECT_EQ(clean.out, "");
  EXPECT_EQ(clean.err, "");
  // Each deck is checked, in the order given.
  const ProgramResult both = check(folder, {"warning.dat", "error.dat"});
  // Position 0 means the warning deck's finding is the first byte written; the error deck's line
  // follows a line break, so warning.dat was checked first.
  EXPECT_EQ(both.out.find("warning.dat:2:1: warning:"), 0u) << both.out;
  EXPECT_NE(both.out.find("\nerror.dat:3:41: error:"), std::string::npos) << both.out;
}

TEST(CheckProgram, WhatCannotBeReadOrIsCalledWronglyEndsWithThree) {
  TempFolder folder;
  folder.write("clean.dat", kCleanDeck);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Each call is refused with status 3 and one exact line on standard error. A deck name holding
  // an escape byte comes back with it spelled as the four characters \x1B, and a deck named as the
  // -o file is refused.
  const Case cases[] = {
      {{"missing.dat"}, "signfound-check: missing.dat: No such file or directory\n"},
      {{"."}, "signfound-check: .: is a folder, not a deck\n"},
      {{}, "signfound-check: no deck named (see signfound-check --help)\n"},
      {{"--colour", "clean.dat"}, "signfound-check: unknown option '--colour' (see signfound-check --help)\n"},
      {{"--format=xml", "clean.dat"}, "signfound-check: unknown format 'xml' (choose text, csv, json or html)\n"},
      {{"-o"}, "signfound-check: option '-o' needs a value\n"},
      {{"-o", "clean.dat", "clean.dat"}, "signfound-check: clean.dat: is also a deck to check; choose another output file\n"},
      {{"bad\x1b[31mname"}, "signfound-check: bad\\x1B[31mname: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = check(folder, c.arguments);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 3) << c.message;
    EXPECT_EQ(run.err, c.message);
  }
  // The deck named as the output is left as it was.
  EXPECT_EQ(folder.read("clean.dat"), kCleanDeck);
}

// Both print to standard output and end with status 0; the usage line must open the help text, and
// the program's name the version text.
TEST(CheckProgram, HelpAndVersion) {
  TempFolder folder;
  const ProgramResult help = check(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("Usage: signfound-check [OPTION]... DECK..."), 0u);
  const ProgramResult version = check(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.find("signfound-check "), 0u);
  EXPECT_EQ(version.err, "");
}

TEST(CheckProgram, ReadsStandardInputAndWritesToAFile) {
  TempFolder folder;
  // With -o the rows go to rows.csv and nothing to standard output; "-" reads kCleanDeck from
  // standard input, named "<stdin>" in the rows. Rows end in CR LF, and the expected row carries
  // the sign's six values before the soil's four, each in its shortest form ("100.0" as 100).
  const ProgramResult run = check(folder, {"--format=csv", "-o", "rows.csv", "-"}, kCleanDeck);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  const std::string rows = folder.read("rows.csv");
  EXPECT_EQ(rows.find("deck,line,problem,title,area,"), 0u);
  EXPECT_NE(rows.find("\r\n<stdin>,3,0007,OVERHEAD SIGN SUPPORTS,100,20,5,30,3,0,30,0,120,2,"), std::string::npos) << rows;
  const ProgramResult diagnostics = check(folder, {"-"}, kWarningDeck);
  EXPECT_EQ(diagnostics.status, 1);
  EXPECT_EQ(diagnostics.out.find("<stdin>:2:1: warning:"), 0u) << diagnostics.out;
}

// Text from the deck reaches the terminal escaped and the tables quoted, so
// no title can move the cursor, break a row or start a spreadsheet formula.
TEST(CheckProgram, HostileTextStaysData) {
  TempFolder folder;
  folder.write("hostile.dat",
               "*K710007=HYPERLINK(\"x\"),\x1b[2J\n"
               "     30      0.0   120.0   2.0\n"
               "100.0  20.00   5.00   30.00   3.0   0.00\n"
               "99999\n");
  // Status 1 comes from the friction angle keyed without its point; the title's escape byte may
  // appear only as the text \x1B.
  const ProgramResult text = check(folder, {"--cards", "hostile.dat"});
  EXPECT_EQ(text.status, 1);
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
  EXPECT_NE(text.out.find("\\x1B[2J"), std::string::npos) << text.out;

  const ProgramResult csv = check(folder, {"--format=csv", "hostile.dat"});
  // In CSV the title is quoted, its quotes doubled and its leading "=" preceded by an apostrophe,
  // so a spreadsheet takes it as text.
  EXPECT_NE(csv.out.find(",\"'=HYPERLINK(\"\"x\"\"),\\x1B[2J\","), std::string::npos) << csv.out;

  const ProgramResult json = check(folder, {"--format=json", "hostile.dat"});
  EXPECT_NE(json.out.find("\"title\":\"=HYPERLINK(\\\"x\\\"),\\u001b[2J\""), std::string::npos) << json.out;
  EXPECT_EQ(json.out.back(), '\n');
  EXPECT_EQ(json.out.find('\n'), json.out.size() - 1);  // one object, one line
}

// The card listing: every card, what the walk makes of it, and each field's
// columns, text and value.
TEST(CheckProgram, CardListing) {
  TempFolder folder;
  folder.write("deck.dat", "A NOTE\n" + kCleanDeck);
  const ProgramResult run = check(folder, {"--cards", "deck.dat"});
  EXPECT_EQ(run.status, 0);
  // Each field row gives its name, its card columns, the text as keyed and the value with its
  // unit. The sentinel's "99999" in the five-column area field has no point, so it reads as
  // 9999.9, and the empty fields after it read as 0.
  const std::string expected =
      "deck.dat:1: skipped, before the first problem\n"
      "    text                   \"A NOTE\"\n"
      "deck.dat:2: control card, opens a problem\n"
      "    marker          1-1    \"*\"\n"
      "    program code    2-4    \"K71\"\n"
      "    problem number  5-8    \"0007\"\n"
      "    title           9-80   \"OVERHEAD SIGN SUPPORTS\"\n"
      "deck.dat:3: soil card (problem 0007)\n"
      "    friction angle  1-7    \"   30.0\"    30 deg\n"
      "    cohesion        8-16   \"      0.0\"  0 psf\n"
      "    unit weight     17-24  \"   120.0\"   120 pcf\n"
      "    safety factor   25-30  \"   2.0\"     2\n"
      "deck.dat:4: sign card, solved (problem 0007)\n"
      "    area            1-5    \"100.0\"      100 sq ft\n"
      "    height          6-12   \"  20.00\"    20 ft\n"
      "    depth           13-19  \"   5.00\"    5 ft\n"
      "    intensity       20-27  \"   30.00\"   30 psf\n"
      "    K               28-33  \"   3.0\"     3\n"
      "    target base     34-40  \"   0.00\"    0 ft\n"
      "    report line         \"100.0       20.00         5.00        30.00       3.0        1.92        25.15\"\n"
      "deck.dat:5: sentinel card, ends the problem's signs (problem 0007)\n"
      "    area            1-5    \"99999\"      9999.9 sq ft  (implied decimals)\n"
      "    height          6-12   \"\"           0 ft\n"
      "    depth           13-19  \"\"           0 ft\n"
      "    intensity       20-27  \"\"           0 psf\n"
      "    K               28-33  \"\"           0\n"
      "    target base     34-40  \"\"           0 ft\n";
  // Compared whole, so any change to the listing's widths, wording or order fails here.
  EXPECT_EQ(run.out, expected);
}

}  // namespace
