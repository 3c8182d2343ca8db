// The start-up dialogue driven through the real program: what the console
// shows, the exit status, and what happens to the files.
#include <gtest/gtest.h>

#include <string>

#include "dialogue_texts.h"
#include "program_runner.h"

namespace {

ProgramResult runIn(const TempFolder& folder, const std::string& input) {
  ProgramOptions options;
  options.workDir = folder.path();
  return runProgram(input, options);
}

}  // namespace

TEST(StartUpProgramTest, NormalEndCreatesTheReport) {
  TempFolder folder;
  folder.write("DECK.DAT", "");
  // Relative names, typed with leading and trailing blanks.
  ProgramResult run = runIn(folder, "  DECK.DAT  \n OUT.RPT\n");
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, kBothPrompts);
  EXPECT_EQ(run.err, "");
  ASSERT_TRUE(folder.exists("OUT.RPT"));
  EXPECT_EQ(folder.read("OUT.RPT"), "");
  EXPECT_FALSE(folder.exists(" OUT.RPT"));
}

TEST(StartUpProgramTest, OverwriteReplies) {
  struct Case {
    const char* reply;
    bool yes;
  } cases[] = {
      {"n", false}, {"N", false}, {"", false},   {" y", false},        {" Y", false},
      {"x", false}, {"y", true},  {"Y", true},   {"yes", true},        {"Yes, delete it", true},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.write("deck.dat", "");
    const std::string old = "OLD REPORT\r\n";
    folder.write("out.rpt", old);
    ProgramResult run = runIn(folder, std::string("deck.dat\nout.rpt\n") + c.reply + "\n");
    EXPECT_EQ(run.status, 0) << c.reply;
    EXPECT_EQ(run.err, "") << c.reply;
    EXPECT_EQ(run.out, kBothPrompts + kQuestion + (c.yes ? "" : kExiting)) << c.reply;
    // A yes with a deck that holds no problem writes nothing either.
    EXPECT_EQ(folder.read("out.rpt"), old) << c.reply;
  }
}

TEST(StartUpProgramTest, EndOfInputAtEachConsoleRead) {
  struct Case {
    const char* input;
    bool reportExists;
    int unit;
    std::string out;
  } cases[] = {
      {"", false, 5, kInputPrompt},
      {"deck.dat\n", false, 5, kInputPrompt + "\n" + kOutputPrompt},
      {"deck.dat\nout.rpt\n", true, -4, kBothPrompts + kQuestion},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    folder.write("deck.dat", "");
    if (c.reportExists) folder.write("out.rpt", "KEEP");
    ProgramResult run = runIn(folder, c.input);
    EXPECT_EQ(run.status, 24) << c.input;
    EXPECT_EQ(run.out, c.out) << c.input;
    EXPECT_EQ(firstLine(run.err),
              severeLine(24, "end-of-file during read, unit " + std::to_string(c.unit) + ", file CONIN$"))
        << c.input;
    if (c.reportExists)
      EXPECT_EQ(folder.read("out.rpt"), "KEEP");
    else
      EXPECT_FALSE(folder.exists("out.rpt"));
  }
}

TEST(StartUpProgramTest, ClosedConsoleOutputIsAWriteError) {
  TempFolder folder;
  folder.write("deck.dat", "");
  ProgramOptions options;
  options.workDir = folder.path();
  options.outputClosed = true;
  ProgramResult run = runProgram("deck.dat\nout.rpt\n", options);
  EXPECT_TRUE(run.exited) << "killed by signal " << run.signal;
  EXPECT_EQ(run.status, 38);
  EXPECT_EQ(firstLine(run.err), severeLine(38, "error during write, unit 6, file CONOUT$"));
  EXPECT_FALSE(folder.exists("out.rpt"));
}

TEST(StartUpProgramTest, NamesAreNeverCut) {
  TempFolder folder;
  // Both names are longer than 42 characters; a cut name would open a
  // different deck and write the report elsewhere.
  const std::string deck = "a-deck-whose-name-is-well-over-forty-two-characters.dat";
  const std::string report = "a-report-whose-name-is-well-over-forty-two-characters.rpt";
  folder.write(deck, "");
  folder.write(deck.substr(0, 42), "A DIFFERENT DECK");
  ProgramResult run = runIn(folder, deck + "\n" + report + "\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(folder.exists(report));
  EXPECT_FALSE(folder.exists(report.substr(0, 42)));

  // Exactly 42 characters (absolute) behaves as any short name.
  std::string exact = folder.file("");
  exact += std::string(42 - exact.size(), 'x');
  ASSERT_EQ(exact.size(), 42u);
  folder.write(exact.substr(exact.rfind('/') + 1), "");
  run = runIn(folder, exact + "\nr\n");
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(StartUpProgramTest, MalformedNamesAreRefusedWhole) {
  TempFolder folder;
  struct Case {
    std::string input;
    int unit;
    std::string name;
  } cases[] = {
      // One component too long for the file system.
      {std::string(300, 'd') + "\nr\n", 5, folder.file(std::string(300, 'd'))},
      // A path too long for the system as a whole.
      {"deck\n" + std::string(5000, 'r') + "\n", 6, folder.file(std::string(5000, 'r'))},
      // A NUL byte would end the name early and open the file "deck".
      {std::string("deck\0.dat\nr\n", 12), 5, folder.file(std::string("deck\0.dat", 9))},
  };
  folder.write("deck", "");
  for (const Case& c : cases) {
    ProgramResult run = runIn(folder, c.input);
    EXPECT_EQ(run.status, 43);
    EXPECT_EQ(firstLine(run.err),
              severeLine(43, "file name specification error, unit " + std::to_string(c.unit) + ", file " + c.name));
  }
}
