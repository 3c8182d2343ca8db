// Reads the file that the system call tracer writes for a run traced with
// -f (one line per call, each prefixed with its thread id), so that tests can
// check the order of the program's writes and closes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TracedCall {
  int thread = 0;
  std::string name;  // "write", "pwrite64", "close", ...
  std::string args;  // the text between the parentheses, as printed
  long result = -1;  // the value returned; -1 on failure or when not printed
};

struct SyscallTrace {
  // In the order the calls began: a call cut by another thread's line
  // ("<unfinished ...>") keeps its place and gets its end from the
  // "<... resumed>" line.
  std::vector<TracedCall> calls;
  // The thread of the first line: the program's main thread.
  int mainThread = 0;
  // The exit line of the main thread was seen ("+++ exited with" or "+++ killed by").
  bool ended = false;
};

SyscallTrace parseSyscallTrace(std::string_view text);

// The file descriptor a call's arguments begin with, or -1.
int firstArgumentFd(const TracedCall& call);
