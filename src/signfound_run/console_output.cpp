#include "signfound_run/console_output.h"

#include <unistd.h>

#include <mutex>
#include <string>

#include "base/file_io.h"
#include "base/logical_unit.h"
#include "base/run_error.h"
#include "signfound_run/unit_lock.h"

void writeConsoleRecord(int unit, std::string_view record) {
  std::lock_guard<std::mutex> hold(unitLock());
  // One write per record; only a write the system cut short is carried on.
  if (!writeAll(STDOUT_FILENO, record).ok()) raiseRunError(err::kWriteError, unit, std::string(unit::kConsoleOutName));
}

bool consoleInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }
