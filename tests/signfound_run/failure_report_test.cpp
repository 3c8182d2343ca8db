/*
 * Pins the text of a run failure's report. It is a message line, then an 80-character heading,
 * then one fixed-column line per call level; a notice follows when the stack walk failed, and the
 * whole report is cut at kMaxReportLength. An error-severity failure prints the message line
 * alone. The file also checks that link names become short routine names, and that the trace shown
 * is the one captured where raiseRunError raised, handed over once per number.
 */
#include "signfound_run/failure_report.h"

#include <gtest/gtest.h>

#include "signfound_run/stack_trace.h"

namespace {

// Builds a trace from given levels and a walk flag, so the tests need no real stack walk.
CallTrace traceOf(std::vector<CallLevel> levels, bool walkFailed = false) {
  CallTrace trace;
  trace.levels = std::move(levels);
  trace.walkFailed = walkFailed;
  return trace;
}

}  // namespace

TEST(FailureReportTest, HeadingIsFiveColumnsOf79Characters) {
  std::string heading = formatTraceHeading();
  EXPECT_EQ(heading,
            "Image              PC        Routine            Line        Source             \n");
  // The heading is 79 characters wide; the newline makes it 80.
  EXPECT_EQ(heading.size(), 80u);
}

// Image and routine are cut to 17 columns. The PC is eight zero-padded uppercase hex digits, and
// the line number is right-justified in ten. Each field is followed by two spaces.
TEST(FailureReportTest, CallLinesKeepTheirColumns) {
  struct Case {
    CallLevel level;
    const char* line;
  } cases[] = {
      {{"signfound", 0x1A2B, "openDeck", 70, "start_up.cpp"},
       "signfound          00001A2B  openDeck                   70  start_up.cpp\n"},
      // Names longer than 17 are cut; the source is never cut.
      {{"an-image-name-of-22ch", 0xDEADBEEF, "__libc_start_call_main", 1234567890, "a_very_long_source_file_name.cpp"},
       "an-image-name-of-  DEADBEEF  __libc_start_call  1234567890  a_very_long_source_file_name.cpp\n"},
      // What is not known reads "Unknown", the line number right-justified.
      {{"signfound", 0, "", 0, ""}, "signfound          00000000  Unknown               Unknown  Unknown\n"},
      {{"", 0xF, "x", 7, "s.cpp"}, "Unknown            0000000F  x                           7  s.cpp\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatCallLine(c.level), c.line);
}

// The message reads "runerr: severe (n): text, unit u, file f", followed by the heading and then
// the levels in the order given.
TEST(FailureReportTest, SevereReportIsMessageHeadingAndCallLines) {
  RunError error = makeRunError(29, 5, "/work/DECK.DAT");
  CallTrace trace = traceOf({{"signfound", 0x10, "openDeckFile", 69, "file_opening.cpp"},
                             {"libc.so.6", 0x27305, "__libc_start_main", 360, "libc-start.c"}});
  EXPECT_EQ(formatFailureReport(error, trace),
            "runerr: severe (29): file not found, unit 5, file /work/DECK.DAT\n"
            "Image              PC        Routine            Line        Source             \n"
            "signfound          00000010  openDeckFile               69  file_opening.cpp\n"
            "libc.so.6          00027305  __libc_start_main         360  libc-start.c\n");
}

// When the walk failed, a blank line and the notice follow the levels that were found.
TEST(FailureReportTest, FailedWalkEndsWithEmptyLineAndNotice) {
  RunError error = makeRunError(24, -4, "CONIN$");
  std::string report = formatFailureReport(error, traceOf({{"signfound", 1, "f", 1, "f.cpp"}}, true));
  EXPECT_EQ(report,
            "runerr: severe (24): end-of-file during read, unit -4, file CONIN$\n"
            "Image              PC        Routine            Line        Source             \n"
            "signfound          00000001  f                           1  f.cpp\n"
            "\n"
            "Stack trace terminated abnormally.\n");
}

// Number 200 has error severity, so the trace passed in is not printed.
TEST(FailureReportTest, ErrorSeverityHasNoTrace) {
  RunError error = makeRunError(200, 0, "window-CLOSE");
  EXPECT_EQ(formatFailureReport(error, traceOf({{"signfound", 1, "f", 1, "f.cpp"}})),
            "runerr: error (200): program aborting due to window-CLOSE event\n");
}

TEST(FailureReportTest, ReportIsCutAt16383Characters) {
  // An over-long name is reported whole in the message line; the report as a
  // whole still stops at the limit.
  std::vector<CallLevel> levels(64, CallLevel{"signfound", 1, "routine", 1, std::string(300, 's')});
  // A 9000-character name plus 64 levels with 300-character sources runs past the limit. The
  // report is cut to exactly kMaxReportLength, but the message line is still printed whole.
  std::string longReport = formatFailureReport(makeRunError(43, 5, "/" + std::string(9000, 'n')), traceOf(levels));
  EXPECT_EQ(longReport.size(), kMaxReportLength);
  EXPECT_EQ(longReport.substr(0, 31), "runerr: severe (43): file name ");

  // With a 20000-character name, the message line alone exceeds the limit. The report is then that
  // line cut short, with no heading, which is the same text formatMessageLine gives.
  std::string huge = formatFailureReport(makeRunError(43, 5, "/" + std::string(20000, 'n')), traceOf(levels));
  EXPECT_EQ(huge.size(), kMaxReportLength);
  // The message line alone, written when memory is short, keeps the limit too.
  std::string line = formatMessageLine(makeRunError(43, 5, "/" + std::string(20000, 'n')));
  EXPECT_EQ(line, huge);

  // A report under the limit is kept whole.
  std::vector<CallLevel> few(3, CallLevel{"signfound", 1, "routine", 1, "s.cpp"});
  std::string small = formatFailureReport(makeRunError(29, 5, "/d"), traceOf(few, true));
  // The parts are the message line "runerr: severe (29): file not found, unit 5, file /d" with its
  // newline (53 characters), the heading (80), three call lines of 19+8+2+17+2+10+2+5+1 = 66
  // characters each, and the blank line plus notice (36).
  EXPECT_EQ(small.size(), 53u + 80u + 3 * 66u + 36u);
  EXPECT_TRUE(small.ends_with("\nStack trace terminated abnormally.\n"));
}

// Mangled names are shown qualified but without parameters, and anonymous-namespace and tag parts
// are dropped. The std::function call keeps its template argument. A text that is not mangled is
// shown unchanged.
TEST(StackTraceTest, RoutineNamesAreShortAndReadable) {
  struct Case {
    const char* linkName;
    const char* shown;
  } cases[] = {
      {"main", "main"},
      {"_Z8startRunv", "startRun"},
      {"_ZN10DeckDriver3runERK8RunStampR10DeckReaderR12ReportWriter", "DeckDriver::run"},
      {"_ZN12_GLOBAL__N_114raiseOpenErrorEiiRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
       "raiseOpenError"},
      {"_Z12readNameLineB5cxx11R10DeckReader", "readNameLine"},
      {"_ZNKSt8functionIFvvEEclEv", "std::function<void ()>::operator()"},
      {"not a mangled name", "not a mangled name"},
  };
  for (const Case& c : cases) EXPECT_EQ(shortRoutineName(c.linkName), c.shown) << c.linkName;
}

TEST(StackTraceTest, RaisePointIsReportedNotTheCatchSite) {
  // As a run sets it up: the library tells the trace where it raised.
  setRaiseObserver(rememberRaisePoint);
  CapturedTrace captured;
  try {
    raiseRunError(29, 5, "/x");
  } catch (const RunFailure& failure) {
    captured = takeRaisePoint(failure.error().number);
  }
  CallTrace trace = describeTrace(captured);
  ASSERT_FALSE(trace.levels.empty());
  EXPECT_EQ(trace.levels.front().routine, "raiseRunError");
  EXPECT_FALSE(trace.walkFailed);
  // Taken once: a second report of the same number captures afresh.
  CallTrace again = describeTrace(takeRaisePoint(29));
  ASSERT_FALSE(again.levels.empty());
  EXPECT_NE(again.levels.front().routine, "raiseRunError");
}
