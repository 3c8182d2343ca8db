// The ends of a run through the real program: the error report's bytes on
// standard error, and the console interrupts.
#include <gtest/gtest.h>
#include <signal.h>

#include <sstream>
#include <string>
#include <vector>

#include "dialogue_texts.h"
#include "program_runner.h"

namespace {

// Splits on '\n'. A final line end yields no empty last line: "a\nb\n" gives {"a","b"}.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// An empty text is false, and lowercase digits fail. For example, "00401A2F" is true and
// "00401a2f" is false.
bool isUpperHex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

// A missing deck yields the error line, a header, and trace rows in fixed columns. The columns
// are: image 0–16, PC as 8 uppercase hex digits at 19–26, routine 29–45, line number right-aligned
// in 48–57, and source from 60, with two spaces between each field.
TEST(RunEndProgramTest, FailureReportLayout) {
  TempFolder folder;
  ProgramOptions options;
  options.workDir = folder.path();
  ProgramResult run = runProgram("DECK.DAT\nout.rpt\n", options);
  ASSERT_EQ(run.status, 29);
  EXPECT_EQ(run.out, kBothPrompts);
  // The report must end with a line end, so the last trace row is whole.
  ASSERT_EQ(run.err.back(), '\n');
  std::vector<std::string> lines = linesOf(run.err);
  ASSERT_GE(lines.size(), 3u) << run.err;
  EXPECT_EQ(lines[0], "runerr: severe (29): file not found, unit 5, file " + folder.file("DECK.DAT"));
  EXPECT_EQ(lines[1], "Image              PC        Routine            Line        Source             ");
  std::string routines;
  // Starts at index 2 to skip the error line and the header row.
  for (size_t i = 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // At least 61 characters, so that column 60 holds the start of the source name.
    ASSERT_GE(line.size(), 61u) << line;
    EXPECT_NE(line[0], ' ') << line;
    EXPECT_EQ(line.substr(17, 2), "  ") << line;
    EXPECT_TRUE(isUpperHex(line.substr(19, 8))) << line;
    EXPECT_EQ(line.substr(27, 2), "  ") << line;
    EXPECT_EQ(line.substr(46, 2), "  ") << line;
    std::string number = line.substr(48, 10);
    size_t start = number.find_first_not_of(' ');
    // A line-number field of only spaces fails here.
    ASSERT_NE(start, std::string::npos) << line;
    std::string value = number.substr(start);
    EXPECT_TRUE(value == "Unknown" || value.find_first_not_of("0123456789") == std::string::npos) << line;
    EXPECT_EQ(line.substr(58, 2), "  ") << line;
    EXPECT_NE(line[60], ' ') << line;
    // The routine columns are joined with '|' for the checks that follow the loop.
    routines += line.substr(29, 17) + "|";
  }
  // The innermost level belongs to the program itself.
  EXPECT_EQ(lines[2].substr(0, 17), "signfound        ");
#ifdef SIGNFOUND_TRACE_KNOWS_ROUTINES
  // The trace shows where the failure was raised, not where it was reported.
  EXPECT_NE(routines.find("openDeck"), std::string::npos) << run.err;
  EXPECT_NE(routines.find("startRun"), std::string::npos) << run.err;
#endif
}

// `errWrites` holds each write to standard error apart. A count of one shows the whole report,
// trace and all (over 200 bytes), went out in a single write. The same holds for the interrupt
// message.
TEST(RunEndProgramTest, ReportsReachStandardErrorInOnePiece) {
  TempFolder folder;
  ProgramOptions options;
  options.workDir = folder.path();
  options.errorAsPackets = true;
  ProgramResult failed = runProgram("DECK.DAT\nout.rpt\n", options);
  EXPECT_EQ(failed.status, 29);
  ASSERT_EQ(failed.errWrites.size(), 1u) << failed.err;
  EXPECT_GT(failed.errWrites[0].size(), 200u);

  ProgramSession session(options);
  ASSERT_TRUE(session.waitForOutput(kInputPrompt));
  session.sendSignal(SIGTERM);
  ProgramResult interrupted = session.finish();
  ASSERT_EQ(interrupted.errWrites.size(), 1u);
  EXPECT_EQ(interrupted.errWrites[0], "runerr: error (200): program aborting due to window-CLOSE event\n");
}

// SIGINT ends with 130 and SIGQUIT with 1. SIGHUP and SIGTERM share the window-CLOSE event and
// status 2.
TEST(RunEndProgramTest, ConsoleInterruptsAtThePrompt) {
  struct Case {
    int signal;
    int status;
    const char* event;
  } cases[] = {
      {SIGINT, 130, "control-C"},
      {SIGQUIT, 1, "control-BREAK"},
      {SIGHUP, 2, "window-CLOSE"},
      {SIGTERM, 2, "window-CLOSE"},
  };
  for (const Case& c : cases) {
    TempFolder folder;
    ProgramOptions options;
    options.workDir = folder.path();
    ProgramSession session(options);
    ASSERT_TRUE(session.waitForOutput(kInputPrompt)) << c.event;
    session.sendSignal(c.signal);
    ProgramResult run = session.finish();
    // `exited` means the program ended through exit rather than dying of the signal. `run.signal`
    // is printed to show which signal it was when it did die.
    EXPECT_TRUE(run.exited) << c.event << " signal " << run.signal;
    EXPECT_EQ(run.status, c.status) << c.event;
    EXPECT_EQ(run.err, std::string("runerr: error (200): program aborting due to ") + c.event + " event\n");
    EXPECT_EQ(run.out, kInputPrompt) << c.event;
  }
}

// SIGINT while the overwrite question waits ends with 130, and neither file is touched.
TEST(RunEndProgramTest, InterruptAtTheQuestionLeavesTheFilesAlone) {
  TempFolder folder;
  folder.write("deck.dat", "*K71   1 TITLE\n");
  folder.write("out.rpt", "OLD");
  ProgramOptions options;
  options.workDir = folder.path();
  ProgramSession session(options);
  session.send("deck.dat\nout.rpt\n");
  ASSERT_TRUE(session.waitForOutput(kQuestion));
  session.sendSignal(SIGINT);
  ProgramResult run = session.finish();
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.err, "runerr: error (200): program aborting due to control-C event\n");
  EXPECT_EQ(run.out, kBothPrompts + kQuestion);
  EXPECT_EQ(folder.read("out.rpt"), "OLD");
  EXPECT_EQ(folder.read("deck.dat"), "*K71   1 TITLE\n");
}

TEST(RunEndProgramTest, SignalIgnoredAtStartStaysIgnored) {
  // Started under nohup, the run outlives the closing of its window.
  TempFolder folder;
  folder.write("deck.dat", "");
  ProgramOptions options;
  options.workDir = folder.path();
  options.launcher = {"nohup"};
  ProgramSession session(options);
  ASSERT_TRUE(session.waitForOutput(kInputPrompt));
  // Under nohup the hangup stays ignored, so the answers sent afterwards still run the dialogue to
  // status 0.
  session.sendSignal(SIGHUP);
  session.send("deck.dat\nout.rpt\n");
  session.closeInput();
  ProgramResult run = session.finish();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, kBothPrompts);
}
