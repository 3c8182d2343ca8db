// The reading of strace's record and the checks of a run's end made on it,
// on which the interrupt soak rests.
#include "syscall_trace.h"

#include <gtest/gtest.h>

#include <string>

#include "run_end_trace.h"

// Thread 41's first line makes it the main thread, so thread 42's exit leaves ended false, and the
// signal and exit lines add no call, giving four. The pwrite64 cut by thread 42 keeps index 1, its
// quoted ") = 2" stays in the arguments, and its resumed line supplies the result 12.
TEST(SyscallTraceTest, CallsKeepTheirPlaceAcrossThreads) {
  const SyscallTrace trace = parseSyscallTrace(
      "41 openat(AT_FDCWD, \"/tmp/x/deck.dat\", O_RDONLY|O_CLOEXEC) = 3\n"
      "41 pwrite64(4, \" 100.0) = 2\\r\", 12, 83 <unfinished ...>\n"
      "42 write(2, \"runerr: error (200): x\\n\", 23) = 23\n"
      "41 <... pwrite64 resumed>)            = 12\n"
      "42 --- SIGINT {si_signo=SIGINT, si_code=SI_USER} ---\n"
      "42 close(3)                           = -1 EBADF (Bad file descriptor)\n"
      "42 +++ exited with 130 +++\n");
  ASSERT_EQ(trace.calls.size(), 4u);
  EXPECT_EQ(trace.mainThread, 41);
  EXPECT_FALSE(trace.ended);
  EXPECT_EQ(trace.calls[0].name, "openat");
  EXPECT_EQ(trace.calls[0].result, 3);
  EXPECT_EQ(trace.calls[1].thread, 41);
  EXPECT_EQ(trace.calls[1].name, "pwrite64");
  EXPECT_EQ(trace.calls[1].args, "4, \" 100.0) = 2\\r\", 12, 83");
  EXPECT_EQ(trace.calls[1].result, 12);
  EXPECT_EQ(firstArgumentFd(trace.calls[1]), 4);
  EXPECT_EQ(trace.calls[2].thread, 42);
  EXPECT_EQ(trace.calls[3].name, "close");
  EXPECT_EQ(trace.calls[3].args, "3");
  // This -1 is parsed from "= -1 EBADF", not left as the default.
  EXPECT_EQ(trace.calls[3].result, -1);
  // The openat's arguments begin with AT_FDCWD, so it has no descriptor.
  EXPECT_EQ(firstArgumentFd(trace.calls[0]), -1);

  // An exit by a kill also counts as an end when it is the main thread's.
  EXPECT_TRUE(parseSyscallTrace("41 close(3) = 0\n41 +++ killed by SIGKILL +++\n").ended);
}

TEST(RunEndTraceTest, FindsEveryWayTheEndCanGoWrong) {
  // Main thread 10 opens the deck as 3 and the report as 4 and writes a 19-byte header, so the
  // closing line feed lands at offset 19.
  const std::string opens =
      "10 openat(AT_FDCWD, \"/d/deck.dat\", O_RDONLY|O_CLOEXEC) = 3\n"
      "10 openat(AT_FDCWD, \"/d/out.rpt\", O_WRONLY|O_CREAT|O_EXCL, 0666) = 4\n"
      "10 pwrite64(4, \"\\n14-MAR-08 HEADER\\r\", 19, 0) = 19\n"
      "10 ftruncate(4, 19) = 0\n";
  const std::string interrupt = "runerr: error (200): program aborting due to control-C event\n";
  // The interrupt line comes from another thread, 11, and its count of 61 equals the length of
  // interrupt.
  const std::string report =
      "11 write(2, \"runerr: error (200): program aborting due to control-C event\\n\", 61) = 61\n";
  const std::string lineFeed = "11 pwrite64(4, \"\\n\", 1, 19) = 1\n";
  const std::string closes = "11 close(3) = 0\n11 close(4) = 0\n";
  const std::string exit = "10 +++ exited with 130 +++\n";
  // A case with an empty interrupt is a finished run. In "deck opened, not yet connected" no
  // main-thread call follows the deck's open, so leaving it open is no fault. In "interrupt line
  // in two writes" no write matches, so both closes also count as before the line and the missing
  // line feed is reported too.
  struct Case {
    const char* name;
    std::string trace;
    std::string interrupt;
    const char* fault;  // a part of the fault expected; empty for none
  } cases[] = {
      {"interrupted mid-deck", opens + report + lineFeed + closes + exit, interrupt, ""},
      {"finished", opens + "10 pwrite64(4, \"\\n\", 1, 19) = 1\n10 close(3) = 0\n10 close(4) = 0\n" + exit, "", ""},
      {"deck opened, not yet connected",
       "10 openat(AT_FDCWD, \"/d/deck.dat\", O_RDONLY) = 3\n" + report + exit, interrupt, ""},
      {"report closed twice",
       opens + report + lineFeed + closes + "11 close(4) = -1 EBADF (Bad file descriptor)\n" + exit, interrupt,
       "report closed 2 times"},
      {"deck left open", opens + report + lineFeed + "11 close(4) = 0\n" + exit, interrupt, "deck closed 0 times"},
      {"report closed before the interrupt line", opens + "11 close(4) = 0\n" + report + "11 close(3) = 0\n" + exit,
       interrupt, "report closed before the interrupt report"},
      {"record after the interrupt line",
       opens + report + "10 pwrite64(4, \"\\n 100.0\\r\", 8, 19) = 8\n" + lineFeed + closes + exit, interrupt,
       "after the interrupt report: pwrite64"},
      {"console after the interrupt line", opens + report + "10 write(1, \"\\n\", 1) = 1\n" + lineFeed + closes + exit,
       interrupt, "after the interrupt report: write(1"},
      {"no closing line feed", opens + report + closes + exit, interrupt, "0 closing line feeds"},
      {"two closing line feeds", opens + report + lineFeed + lineFeed + closes + exit, interrupt,
       "2 closing line feeds"},
      {"interrupt line in two writes",
       opens + "11 write(2, \"runerr: \", 8) = 8\n11 write(2, \"error (200)\\n\", 12) = 12\n" + closes + exit,
       interrupt, "2 writes to standard error"},
      {"trace cut short", opens + report, interrupt, "no end of the program"},
      // A sanitizer build tests memory by writing it to a pipe of its own.
      {"a sanitizer's probe pipe after the interrupt line",
       opens + report + "10 pipe2([6, 7], 0) = 0\n10 write(7, \"\\0\\0\", 2) = 2\n10 close(6) = 0\n10 close(7) = 0\n" +
           lineFeed + closes + exit,
       interrupt, ""},
      {"a file written after the interrupt line on a closed pipe's number",
       opens + "10 pipe2([6, 7], 0) = 0\n10 close(6) = 0\n10 close(7) = 0\n" + report +
           "10 write(7, \"\\0\\0\", 2) = 2\n" + lineFeed + closes + exit,
       interrupt, "after the interrupt report: write(7"},
  };
  for (const Case& c : cases) {
    const std::string faults = runEndFaults(parseSyscallTrace(c.trace), "/d/deck.dat", "/d/out.rpt", c.interrupt);
    // One trace can raise several faults, so an expected fault is looked for as a part of the
    // text, while a case expecting none needs the text empty.
    if (*c.fault == '\0') {
      EXPECT_EQ(faults, "") << c.name;
    } else {
      EXPECT_NE(faults.find(c.fault), std::string::npos) << c.name << ": " << faults;
    }
  }
}
