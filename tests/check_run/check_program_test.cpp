// signfound-check as a user runs it: statuses, messages on standard error,
// standard input, several decks, hostile names and titles, and the tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "check_run/check_formats.h"
#include "check_runs.h"
#include "program_runner.h"

namespace {

// Every number in this deck carries its decimal point and its sign card asks for no target base
// (0.00). The only thing the checker prints for it is the trial-base note, and the exit status is
// 0.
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

// The status ranks 0 for clean, 1 for a warning, 2 for an error and 3 for a deck that cannot be
// read. A run over several decks takes the highest of these: warning, missing and error together
// give 3, not 2.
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
    // A run ended by a signal has no status worth comparing, so the loop stops there instead of
    // reporting a misleading mismatch.
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, c.status) << c.decks.front();
  }
  // A clean deck says nothing but its notes.
  const ProgramResult clean = check(folder, {"clean.dat"});
  // The clean deck's output must hold no warning, must hold its note, and must leave standard
  // error empty.
  EXPECT_EQ(clean.out.find("warning"), std::string::npos);
  EXPECT_NE(clean.out.find("[trial-base]"), std::string::npos);
  EXPECT_EQ(clean.err, "");
  // Each deck is checked, in the order given.
  const ProgramResult both = check(folder, {"warning.dat", "error.dat"});
  // Offset 0 proves the warning deck's line comes first, so decks are reported in argument order.
  // The error is searched for after a newline, so it must start a line of its own.
  EXPECT_EQ(both.out.find("warning.dat:2:1: warning:"), 0u) << both.out;
  EXPECT_NE(both.out.find("\nerror.dat:3:41: error:"), std::string::npos) << both.out;
}

// Anything the program cannot read, and any command line it cannot make sense of, gives status 3
// and exactly one line on standard error, prefixed with the program's name.
TEST(CheckProgram, WhatCannotBeReadOrIsCalledWronglyEndsWithThree) {
  TempFolder folder;
  folder.write("clean.dat", kCleanDeck);
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // The --build-step cases reject 0 and -1, which are below 0.01, and 1e2, which is 100 and above
  // 10. The --lines cases reject "9-2", whose first line is after its last, and "0", which is
  // below 1. --lines is refused without --format=html whichever order the options come in. A name
  // holding an escape byte is echoed with that byte written as \x1B.
  const Case cases[] = {
      {{"missing.dat"}, "signfound-check: missing.dat: No such file or directory\n"},
      {{"."}, "signfound-check: .: is a folder, not a deck\n"},
      {{}, "signfound-check: no deck named (see signfound-check --help)\n"},
      {{"--colour", "clean.dat"}, "signfound-check: unknown option '--colour' (see signfound-check --help)\n"},
      {{"--format=xml", "clean.dat"}, "signfound-check: unknown format 'xml' (choose " + checkFormatNames() + ")\n"},
      {{"-o"}, "signfound-check: option '-o' needs a value\n"},
      {{"clean.dat", "--checked-by"}, "signfound-check: option '--checked-by' needs a value\n"},
      {{"--projects=X", "clean.dat"}, "signfound-check: unknown option '--projects=X' (see signfound-check --help)\n"},
      {{"--build-step=0", "clean.dat"}, "signfound-check: --build-step '0' is not a step in feet from 0.01 to 10\n"},
      {{"--build-step", "-1", "clean.dat"}, "signfound-check: --build-step '-1' is not a step in feet from 0.01 to 10\n"},
      {{"--build-step=1e2", "clean.dat"}, "signfound-check: --build-step '1e2' is not a step in feet from 0.01 to 10\n"},
      {{"--format=html", "--lines=9-2", "clean.dat"},
       "signfound-check: --lines '9-2' is not a range of lines FIRST-LAST, FIRST- or LINE (from 1)\n"},
      {{"--format=html", "--lines", "0", "clean.dat"},
       "signfound-check: --lines '0' is not a range of lines FIRST-LAST, FIRST- or LINE (from 1)\n"},
      {{"--lines=1-5", "--format=csv", "clean.dat"},
       "signfound-check: --lines makes a part of the calculation sheet: use it with --format=html\n"},
      {{"--lines=1-5", "clean.dat"},
       "signfound-check: --lines makes a part of the calculation sheet: use it with --format=html\n"},
      {{"-o", "clean.dat", "clean.dat"}, "signfound-check: clean.dat: is also a deck to check; choose another output file\n"},
      {{"bad\x1b[31mname"}, "signfound-check: bad\\x1B[31mname: No such file or directory\n"},
  };
  // Each case must match standard error byte for byte, not just contain the message.
  for (const Case& c : cases) {
    const ProgramResult run = check(folder, c.arguments);
    ASSERT_TRUE(run.exited);
    EXPECT_EQ(run.status, 3) << c.message;
    EXPECT_EQ(run.err, c.message);
  }
  // The deck named as the output is left as it was.
  EXPECT_EQ(folder.read("clean.dat"), kCleanDeck);
}

// --help succeeds with status 0, and its text starts with the usage line.
TEST(CheckProgram, HelpAndVersion) {
  TempFolder folder;
  const ProgramResult help = check(folder, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("Usage: signfound-check [OPTION]... DECK..."), 0u);
  // Every format and every option of the sheet's title block is listed, and
  // the page that does the same in a browser is named.
  for (const char* line :
       {"\n  --format=text   diagnostics", "\n  --format=csv    one row", "\n  --format=json   one JSON",
        "\n  --format=html   a calculation sheet", "\n  --project=TEXT ", "\n  --structure=TEXT ",
        "\n  --prepared-by=NAME ", "\n  --checked-by=NAME ", "\n  --revision=TEXT ", "\n  --agency=TEXT ",
        "\n  --build-step=FEET ", "\n  --lines=FIRST-LAST ", "\nThe same in a browser, offline: signfound.html, installed"})
    EXPECT_NE(help.out.find(line), std::string::npos) << line;
  // --version prints a line beginning with the program's name and writes nothing on standard
  // error.
  const ProgramResult version = check(folder, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.find("signfound-check "), 0u);
  EXPECT_EQ(version.err, "");
}

TEST(CheckProgram, ReadsStandardInputAndWritesToAFile) {
  TempFolder folder;
  const ProgramResult run = check(folder, {"--format=csv", "-o", "rows.csv", "-"}, kCleanDeck);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  const std::string rows = folder.read("rows.csv");
  EXPECT_EQ(rows.find("deck,line,problem,title,area,"), 0u);
  EXPECT_NE(rows.find("\r\n<stdin>,3,0007,OVERHEAD SIGN SUPPORTS,100,20,5,30,3,0,30,0,120,2,"), std::string::npos) << rows;
  // Diagnostics for standard input use the same "<stdin>" name, here with the warning deck's
  // status 1.
  const ProgramResult diagnostics = check(folder, {"-"}, kWarningDeck);
  EXPECT_EQ(diagnostics.status, 1);
  EXPECT_EQ(diagnostics.out.find("<stdin>:2:1: warning:"), 0u) << diagnostics.out;
}

// Each row ends with the kinds of its card's warnings and errors; where
// signfound would stop, or a deck gives no row, standard error says so in
// every table format.
TEST(CheckProgram, TablesSayWhatWentWrong) {
  TempFolder folder;
  folder.write("slips.dat",
               "*K710007OVERHEAD SIGN SUPPORTS\n"
               "   30.0      0.0   120.0   2.0\n"
               "100.0  20.00   5.00    1.44   3.0   4.00\n"
               "100.0  20.00   5.00   30.00     3   0.00\n"
               "100.0  20.00   5.00   30.00   3.0   4.00\n");
  // Without a control card this file opens no problem, so it yields no row and only a note on
  // standard error.
  folder.write("note.dat", "A NOTE, NOT A DECK\n");
  // CSV and JSON must give identical standard error. Only the shape of each row's findings differs
  // between them: a trailing field in CSV, an array in JSON.
  for (const char* format : {"--format=csv", "--format=json"}) {
    SCOPED_TRACE(format);
    const bool csv = std::string_view(format) == "--format=csv";
    const ProgramResult run = check(folder, {format, "slips.dat", "note.dat"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.out.find(csv ? ",unit-slip\r\n" : ",\"findings\":[\"unit-slip\"]}\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(csv ? ",implied-decimals\r\n" : ",\"findings\":[\"implied-decimals\"]}\n"),
              std::string::npos)
        << run.out;
    // In CSV a sign card with no findings ends its row with an empty last field, ",\r\n". In JSON
    // it has an empty array.
    EXPECT_NE(run.out.find(csv ? ",\r\n" : ",\"findings\":[]}\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err,
              "slips.dat:5:41: error: the deck ends where a sign card or the \"99999\" sentinel card of problem 0007 is "
              "due: signfound stops with error 24 (end-of-file during read); the report keeps the lines before it and "
              "lacks the soil line of problem 0007 [run-ends]\n"
              "slips.dat:1:1: note: problem 0007 opens here [context]\n"
              "note.dat: note: no row: the deck holds no problem\n");
  }
}

// After a comma the listing shows each field to its comma: no two overlap.
TEST(CheckProgram, CardListingOfACommaCard) {
  // In a comma card each field's columns run up to and including its comma. In "30.,0.,120.," the
  // friction angle covers columns 1-4 and the cohesion starts at 5 and ends at 7, so no two spans
  // overlap.
  TempFolder folder;
  const ProgramResult run =
      check(folder, {"--cards", "-"}, "*K710007X\n30.,0.,120.,2.\n100.,20.,5.,30.,3.,4.\n99999\n");
  EXPECT_EQ(run.status, 0);
  for (const char* line : {"    friction angle  1-4    \"30.\"", "    cohesion        5-7    \"0.\"",
                           "    unit weight     8-12   \"120.\"", "    area            1-5    \"100.\"",
                           "    height          6-9    \"20.\""})
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
}

// The decks right but unusual, run as a user runs them: status 0, not a word.
TEST(CheckProgram, RightButUnusualDecksEndWithZero) {
  // Every file in the source tree's tests/check/unusual folder is checked in a single run.
  TempFolder folder;
  std::vector<std::string> decks;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(SIGNFOUND_SOURCE_DIR) / "tests/check/unusual"))
    decks.push_back(entry.path().string());
  // An empty folder would leave no deck named, which ends with status 3. The test stops here
  // instead of failing later for that unrelated reason.
  ASSERT_FALSE(decks.empty());
  const ProgramResult run = check(folder, decks);
  EXPECT_EQ(run.status, 0);
  // Nothing but the notes that set a clay design beside Broms' depth.
  for (size_t at = 0; at < run.out.size();) {
    const size_t end = run.out.find('\n', at);
    const std::string line = run.out.substr(at, end - at);
    EXPECT_NE(line.find(": note: the design's depth of "), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(" [broms-depth]")) << line;
    // A last line without a newline makes find return npos; jumping to the end stops the loop
    // instead of wrapping round.
    at = end == std::string::npos ? run.out.size() : end + 1;
  }
  EXPECT_EQ(run.err, "");
}

// Text from the deck reaches the terminal escaped and the tables quoted, so
// no title can move the cursor, break a row or start a spreadsheet formula.
TEST(CheckProgram, HostileTextStaysData) {
  // The title opens with "=", as a spreadsheet formula does, and holds quotes, a comma and a raw
  // escape byte.
  TempFolder folder;
  folder.write("hostile.dat",
               "*K710007=HYPERLINK(\"x\"),\x1b[2J\n"
               "     30      0.0   120.0   2.0\n"
               "100.0  20.00   5.00   30.00   3.0   0.00\n"
               "99999\n");
  const ProgramResult text = check(folder, {"--cards", "hostile.dat"});
  EXPECT_EQ(text.status, 1);
  // No raw escape byte may reach the text listing; it must appear as the four characters \x1B.
  EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
  EXPECT_NE(text.out.find("\\x1B[2J"), std::string::npos) << text.out;

  const ProgramResult csv = check(folder, {"--format=csv", "hostile.dat"});
  // CSV puts the title in quotes, doubles the quotes inside it and puts ' before the leading "=",
  // so the comma stays inside the field.
  EXPECT_NE(csv.out.find(",\"'=HYPERLINK(\"\"x\"\"),\\x1B[2J\","), std::string::npos) << csv.out;

  const ProgramResult json = check(folder, {"--format=json", "hostile.dat"});
  EXPECT_NE(json.out.find("\"title\":\"=HYPERLINK(\\\"x\\\"),\\u001b[2J\""), std::string::npos) << json.out;
  EXPECT_EQ(json.out.back(), '\n');
  // The only newline is the last character, so the JSON object is written on one line.
  EXPECT_EQ(json.out.find('\n'), json.out.size() - 1);  // one object, one line
}

// The card listing: every card, what the walk makes of it, and each field's
// columns, text and value.
TEST(CheckProgram, CardListing) {
  // A line before the first problem is listed as skipped. Each field is listed with its columns,
  // its raw text and its value with units. The sentinel "99999" is read with implied decimals as
  // 9999.9. With no target base, the trial is solved at the given 5 ft depth and gives a 25.15 ft
  // base, which draws the trial-base note.
  TempFolder folder;
  folder.write("deck.dat", "A NOTE\n" + kCleanDeck);
  const ProgramResult run = check(folder, {"--cards", "deck.dat"});
  EXPECT_EQ(run.status, 0);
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
      "deck.dat:4:1: note: a trial without a target base: at the depth of 5 ft it needs a base of 25.153551 ft, wider "
      "than the widest shafts and footings (about 12 ft) built for signs; a target base in columns 34-40 lets "
      "signfound find the depth for a base that can be built [trial-base]\n"
      "deck.dat:5: sentinel card, ends the problem's signs (problem 0007)\n"
      "    area            1-5    \"99999\"      9999.9 sq ft  (implied decimals)\n"
      "    height          6-12   \"\"           0 ft\n"
      "    depth           13-19  \"\"           0 ft\n"
      "    intensity       20-27  \"\"           0 psf\n"
      "    K               28-33  \"\"           0\n"
      "    target base     34-40  \"\"           0 ft\n";
  // The whole listing is compared exactly, so any change to spacing, column ranges or wording
  // fails here.
  EXPECT_EQ(run.out, expected);
}

}  // namespace
