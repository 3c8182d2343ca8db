// The ends of a run in a child process each (they never return): every unit
// is closed once, and a failing close becomes the run's error.
#include "run/run_end.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string_view>

#include "run/run_error.h"
#include "run/unit_registry.h"

namespace {

void say(std::string_view text) {
  if (::write(STDERR_FILENO, text.data(), text.size()) < 0) _exit(99);
}

void connectLoggingUnits() {
  connectUnit(5, [] { say("deck closed\n"); });
  connectUnit(6, [] { say("report closed\n"); });
}

}  // namespace

TEST(RunEndDeathTest, EveryUnitIsClosedOnceWhicheverEndComesFirst) {
  EXPECT_EXIT(
      {
        connectLoggingUnits();
        closeAllUnits();
        closeAllUnits();
        endRun();
      },
      testing::ExitedWithCode(0), "^deck closed\nreport closed\n$");
  EXPECT_EXIT(
      {
        connectLoggingUnits();
        stopRun();
      },
      testing::ExitedWithCode(0), "^deck closed\nreport closed\n$");
  EXPECT_EXIT(
      {
        connectLoggingUnits();
        failRun(makeRunError(64, 5, "/w/deck.dat"));
      },
      testing::ExitedWithCode(64),
      "^runerr: severe \\(64\\): input conversion error, unit 5, file /w/deck.dat\nImage .*\n"
      "deck closed\nreport closed\n$");
  EXPECT_EXIT(
      {
        connectLoggingUnits();
        abortRun(ConsoleEvent::ControlC);
      },
      testing::ExitedWithCode(130),
      "^runerr: error \\(200\\): program aborting due to control-C event\ndeck closed\nreport closed\n$");
}

TEST(RunEndDeathTest, CloseFailureIsReportedAndBecomesTheStatus) {
  // The deck's close fails; the report is closed all the same, then the close
  // error is reported in place of a normal end.
  EXPECT_EXIT(
      {
        connectUnit(5, [] { raiseRunError(28, 5, "/w/deck.dat"); });
        connectUnit(6, [] { say("report closed\n"); });
        endRun();
      },
      testing::ExitedWithCode(28),
      "^report closed\nrunerr: severe \\(28\\): CLOSE error, unit 5, file /w/deck.dat\nImage .*\n$");
  // After a severe error the close error's number replaces the first one.
  EXPECT_EXIT(
      {
        connectUnit(6, [] { raiseRunError(28, 6, "/w/out.rpt"); });
        failRun(makeRunError(24, 5, "/w/deck.dat"));
      },
      testing::ExitedWithCode(28),
      "^runerr: severe \\(24\\): end-of-file during read, unit 5, file /w/deck.dat\nImage .*\n"
      "runerr: severe \\(28\\): CLOSE error, unit 6, file /w/out.rpt\nImage .*\n$");
  EXPECT_EXIT(
      {
        connectUnit(6, [] { raiseRunError(28, 6, "/w/out.rpt"); });
        abortRun(ConsoleEvent::WindowClose);
      },
      testing::ExitedWithCode(28),
      "^runerr: error \\(200\\): program aborting due to window-CLOSE event\n"
      "runerr: severe \\(28\\): CLOSE error, unit 6, file /w/out.rpt\nImage .*\n$");
}
