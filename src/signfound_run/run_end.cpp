#include "signfound_run/run_end.h"

#include <unistd.h>

#include <string>
#include <string_view>

#include "base/file_io.h"
#include "signfound_run/failure_report.h"
#include "signfound_run/stack_trace.h"
#include "signfound_run/unit_registry.h"

#ifdef SIGNFOUND_COVERAGE
extern "C" void __gcov_dump();
#endif

namespace {

// Ends the process at once. A coverage build first writes its counts, which
// would otherwise wait for an exit that _exit skips.
[[noreturn]] void exitProcess(int status) {
#ifdef SIGNFOUND_COVERAGE
  __gcov_dump();
#endif
  _exit(status);
}

// Writes the report in one write; the system may only cut it short when
// interrupted, and then the rest follows. A report that cannot be written is
// lost and the run ends all the same.
void writeToStandardError(std::string_view text) { (void)writeAll(STDERR_FILENO, text); }

// Writes the error report of `error`; the trace is the one remembered where
// the error was raised on this thread.
void reportError(const RunError& error) {
  try {
    CallTrace trace;
    if (error.severity == ErrorSeverity::Severe) trace = describeTrace(takeRaisePoint(error.number));
    writeToStandardError(formatFailureReport(error, trace));
  } catch (...) {
    // Out of memory while describing the trace: the message line alone.
    try {
      writeToStandardError(formatMessageLine(error));
    } catch (...) {
    }
  }
}

// Closes every unit and exits with `status`, or with 28 after its report when
// a close fails.
[[noreturn]] void closeAndExit(int status) {
  try {
    closeAllUnits();
  } catch (const RunFailure& closeFailure) {
    reportError(closeFailure.error());
    exitProcess(closeFailure.error().number);
  }
  // _exit: nothing is buffered (every write went straight to its file), and
  // the interrupt thread must not race static destructors.
  exitProcess(status);
}

}  // namespace

void endRun() {
  beginRunEnd();
  closeAndExit(0);
}

void stopRun() {
  beginRunEnd();
  closeAndExit(0);
}

void failRun(const RunError& error) {
  // Taken before the report: once an end has begun on another thread, this
  // one waits and that end finishes the run.
  beginRunEnd();
  reportError(error);
  closeAndExit(error.number);
}

void abortRun(ConsoleEvent event) {
  beginRunEnd();
  const char* word = "control-C";
  int status = 130;
  if (event == ConsoleEvent::ControlBreak) {
    word = "control-BREAK";
    status = 1;
  } else if (event == ConsoleEvent::WindowClose) {
    word = "window-CLOSE";
    status = 2;
  }
  reportError(makeRunError(err::kInterrupt, 0, word));
  closeAndExit(status);
}
