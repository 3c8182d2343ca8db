/*
 * Writes console records to standard output under the shared unit lock, so records from different
 * threads do not interleave.
 */
#include "run/console_output.h"

#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>

#include "base/system_calls.h"
#include "base/logical_unit.h"
#include "base/run_error.h"
#include "run/unit_lock.h"

void writeConsoleRecord(int unit, std::string_view record) {
  std::lock_guard<std::mutex> hold(unitLock());
  // One write per record; the loop only finishes a write the system cut short.
  while (!record.empty()) {
    ssize_t written = systemCalls().write(STDOUT_FILENO, record.data(), record.size());
    // An interrupted write is retried; a zero-length write raises instead of looping forever.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) raiseRunError(err::kWriteError, unit, std::string(unit::kConsoleOutName));
    record.remove_prefix(static_cast<size_t>(written));
  }
}

bool consoleInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
