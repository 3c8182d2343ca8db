// The ends of a run in a child process each (they never return): every unit
// is closed once, and a failing close becomes the run's error.
#include "signfound_run/run_end.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "report/report_writer.h"
#include "signfound_run/interrupts.h"
#include "base/run_error.h"
#include "signfound_run/unit_lock.h"
#include "signfound_run/unit_registry.h"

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

TEST(RunEndDeathTest, InterruptLeavesWholeRecordsOnly) {
  char path[] = "/tmp/signfound-interrupt-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  // The run keeps writing records while control-C arrives: the report must
  // hold whole records, each ended, and nothing after the interrupt began.
  EXPECT_EXIT(
      {
        startInterruptHandling();
        ReportWriter report(open(path, O_WRONLY), path, false, &unitLock());
        connectUnit(6, [&report] { report.close(); });
        for (long i = 0;; ++i) {
          report.writeRecord(" RECORD " + std::to_string(i) + std::string(static_cast<size_t>(i % 97), '.'));
          if (i == 500) kill(getpid(), SIGINT);
        }
      },
      testing::ExitedWithCode(130), "^runerr: error \\(200\\): program aborting due to control-C event\n$");
  std::ifstream stream(path, std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  unlink(path);
  std::string bytes = content.str();
  // Records numbered from 0 without a gap, each followed by its carriage
  // return and the line feed that the next record or the close wrote.
  long expected = 0;
  size_t at = 0;
  for (; at < bytes.size(); ++expected) {
    std::string whole =
        "RECORD " + std::to_string(expected) + std::string(static_cast<size_t>(expected % 97), '.') + "\r\n";
    ASSERT_EQ(bytes.substr(at, whole.size()), whole) << "record " << expected << " at byte " << at;
    at += whole.size();
  }
  EXPECT_GT(expected, 500);
}
