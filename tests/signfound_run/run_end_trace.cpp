/*
 * Judges, from a parsed system call trace, how one run ended, and returns each fault as text. The
 * single write of the interrupt line to descriptor 2 splits the calls into before and after. The
 * deck and the report are found by their last successful openat. From the calls around that split
 * it decides whether each file was connected, how often and when it was closed, and what was
 * written after the line, leaving aside writes to pipes a sanitizer opened.
 */
#include "run_end_trace.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

bool isWrite(const TracedCall& call) { return call.name == "write" || call.name == "pwrite64"; }

bool isClosingLineFeed(const TracedCall& call, int fd) {
  // Matches only a one-byte line feed as the tracer prints it, either alone as in 4, "\n", 1 or
  // with an offset as in 4, "\n", 1, 19; a count of 10 does not match.
  const std::string start = std::to_string(fd) + ", \"\\n\", 1";
  return isWrite(call) && (call.args == start || call.args.rfind(start + ", ", 0) == 0);
}

struct OpenedFile {
  int fd = -1;
  size_t at = 0;  // index of its open among the calls
};

// The last successful openat naming the quoted path wins; fd stays -1 when the path was never
// opened, and the checks below then skip that file.
OpenedFile openedFile(const SyscallTrace& trace, const std::string& path) {
  OpenedFile file;
  for (size_t i = 0; i < trace.calls.size(); ++i) {
    const TracedCall& call = trace.calls[i];
    if (call.name == "openat" && call.result >= 0 && call.args.find("\"" + path + "\"") != std::string::npos)
      file = OpenedFile{static_cast<int>(call.result), i};
  }
  return file;
}

// The descriptors of the pipes open before each call. The program makes no
// pipe; a sanitizer build does, to test whether memory can be read (it
// writes the bytes to a pipe of its own), and its writes there are none of
// the run's.
std::vector<std::vector<int>> openPipesBefore(const std::vector<TracedCall>& calls) {
  std::vector<std::vector<int>> before(calls.size());
  std::vector<int> open;
  for (size_t i = 0; i < calls.size(); ++i) {
    // The entry is copied before the call is applied, so a pipe2's own entry lacks its pair and a
    // close's entry still lists the descriptor it closes.
    before[i] = open;
    const TracedCall& call = calls[i];
    if ((call.name == "pipe" || call.name == "pipe2") && call.result == 0) {
      int read = -1, write = -1;
      if (std::sscanf(call.args.c_str(), "[%d, %d]", &read, &write) == 2) {
        open.push_back(read);
        open.push_back(write);
      }
    } else if (call.name == "close") {
      open.erase(std::remove(open.begin(), open.end(), firstArgumentFd(call)), open.end());
    }
  }
  return before;
}

}  // namespace

std::string runEndFaults(const SyscallTrace& trace, const std::string& deckPath, const std::string& reportPath,
                         const std::string& interrupt) {
  std::ostringstream faults;
  if (!trace.ended) faults << "trace has no end of the program; ";
  const std::vector<TracedCall>& calls = trace.calls;

  size_t interruptAt = calls.size();
  int errorWrites = 0;
  std::string expectedArgs;
  // Rebuilds the write's arguments as printed: the trailing newline becomes the two characters \n
  // inside the quotes and the count is the line's length, so a 61-character line gives 2, "runerr:
  // ... event\n", 61.
  if (!interrupt.empty())
    expectedArgs = "2, \"" + interrupt.substr(0, interrupt.size() - 1) + "\\n\", " + std::to_string(interrupt.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    if (!isWrite(calls[i]) || firstArgumentFd(calls[i]) != 2) continue;
    ++errorWrites;
    if (calls[i].args == expectedArgs) interruptAt = std::min(interruptAt, i);
  }
  // A finished run must write nothing to standard error; an interrupted one must write exactly
  // once, and that write must be the interrupt line.
  if (errorWrites != (interrupt.empty() ? 0 : 1) || (!interrupt.empty() && interruptAt == calls.size()))
    faults << errorWrites << " writes to standard error; ";

  const OpenedFile deck = openedFile(trace, deckPath);
  const OpenedFile report = openedFile(trace, reportPath);
  // A write to the report after its open and before the line proves it was connected, so it must
  // be closed and owes one closing line feed.
  bool recordsBeforeInterrupt = false;
  for (size_t i = 0; i < interruptAt; ++i)
    if (report.fd >= 0 && i > report.at && isWrite(calls[i]) && firstArgumentFd(calls[i]) == report.fd)
      recordsBeforeInterrupt = true;

  auto checkClosed = [&](const OpenedFile& file, const char* what, bool connected) {
    if (file.fd < 0) return;
    int closes = 0;
    for (size_t i = file.at + 1; i < calls.size(); ++i) {
      const TracedCall& call = calls[i];
      if (firstArgumentFd(call) != file.fd) continue;
      if (call.name == "close") {
        ++closes;
        if (i < interruptAt && !interrupt.empty()) faults << what << " closed before the interrupt report; ";
      }
    }
    if (closes > 1 || (connected && closes != 1)) faults << what << " closed " << closes << " times; ";
  };
  // The deck is connected before the main thread's next traced call (the
  // question or the report's open); the report before its first record.
  bool deckConnected = interrupt.empty();
  for (size_t i = deck.at + 1; deck.fd >= 0 && i < calls.size(); ++i)
    if (calls[i].thread == trace.mainThread) deckConnected = true;
  checkClosed(deck, "deck", deck.fd >= 0 && deckConnected);
  checkClosed(report, "report", report.fd >= 0 && (interrupt.empty() || recordsBeforeInterrupt));

  for (size_t i = deck.at + 1; deck.fd >= 0 && i < calls.size(); ++i)
    if ((isWrite(calls[i]) || calls[i].name == "ftruncate") && firstArgumentFd(calls[i]) == deck.fd)
      faults << "deck written: " << calls[i].name << "(" << calls[i].args << "); ";

  int lineFeeds = 0;
  const std::vector<std::vector<int>> pipes = openPipesBefore(calls);
  // For a finished run interruptAt equals the number of calls, so this loop checks nothing.
  // Otherwise only one-byte line feeds to a report opened before the line may follow it, and any
  // other write or ftruncate is a fault unless its descriptor was then an open pipe.
  for (size_t i = interruptAt + 1; i < calls.size(); ++i) {
    const TracedCall& call = calls[i];
    const bool toReport = report.fd >= 0 && report.at < interruptAt && firstArgumentFd(call) == report.fd;
    const bool toPipe = std::find(pipes[i].begin(), pipes[i].end(), firstArgumentFd(call)) != pipes[i].end();
    if (toReport && isClosingLineFeed(call, report.fd)) {
      ++lineFeeds;
    } else if ((isWrite(call) || call.name == "ftruncate") && !toPipe) {
      faults << "after the interrupt report: " << call.name << "(" << call.args << "); ";
    }
  }
  if (lineFeeds != (recordsBeforeInterrupt && !interrupt.empty() ? 1 : 0))
    faults << lineFeeds << " closing line feeds after the interrupt report; ";
  return faults.str();
}
