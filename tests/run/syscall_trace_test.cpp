// The reading of strace's record, on which the soak's file checks rest.
#include "syscall_trace.h"

#include <gtest/gtest.h>

// Each line starts with its thread's id; a call left unfinished on one line is joined to its
// resumed line, with other threads' lines between them.
TEST(SyscallTraceTest, CallsKeepTheirPlaceAcrossThreads) {
  const SyscallTrace trace = parseSyscallTrace(
      "41 openat(AT_FDCWD, \"/tmp/x/deck.dat\", O_RDONLY|O_CLOEXEC) = 3\n"
      "41 pwrite64(4, \" 100.0) = 2\\r\", 12, 83 <unfinished ...>\n"
      "42 write(2, \"runerr: error (200): x\\n\", 23) = 23\n"
      "41 <... pwrite64 resumed>)            = 12\n"
      "42 --- SIGINT {si_signo=SIGINT, si_code=SI_USER} ---\n"
      "42 close(3)                           = -1 EBADF (Bad file descriptor)\n"
      "42 +++ exited with 130 +++\n");
  // Four calls: the pwrite64 keeps its place before the write, though it finished after it; the
  // signal and exit lines add no call.
  ASSERT_EQ(trace.calls.size(), 4u);
  EXPECT_EQ(trace.mainThread, 41);
  EXPECT_FALSE(trace.ended);
  EXPECT_EQ(trace.calls[0].name, "openat");
  EXPECT_EQ(trace.calls[0].result, 3);
  EXPECT_EQ(trace.calls[1].thread, 41);
  EXPECT_EQ(trace.calls[1].name, "pwrite64");
  // The quoted text's own ") = " and escapes stay in the arguments, which end before "<unfinished
  // ...>".
  EXPECT_EQ(trace.calls[1].args, "4, \" 100.0) = 2\\r\", 12, 83");
  EXPECT_EQ(trace.calls[1].result, 12);
  EXPECT_EQ(firstArgumentFd(trace.calls[1]), 4);
  EXPECT_EQ(trace.calls[2].thread, 42);
  EXPECT_EQ(trace.calls[3].name, "close");
  EXPECT_EQ(trace.calls[3].args, "3");
  // A failing call's result is -1; its error name is not part of it.
  EXPECT_EQ(trace.calls[3].result, -1);
  // AT_FDCWD as the first argument gives no descriptor, so -1.
  EXPECT_EQ(firstArgumentFd(trace.calls[0]), -1);

  EXPECT_TRUE(parseSyscallTrace("41 close(3) = 0\n41 +++ killed by SIGKILL +++\n").ended);
}
