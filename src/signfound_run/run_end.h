// The ends of a run. None of them returns.
#pragma once

#include "base/run_error.h"

// Normal end: closes every unit, exits with status 0.
[[noreturn]] void endRun();

// Quiet stop after a declined overwrite: as endRun.
[[noreturn]] void stopRun();

// Severe error report on standard error, every unit closed, exit with the
// error's number.
[[noreturn]] void failRun(const RunError& error);

// The console events that end a run from outside.
enum class ConsoleEvent { ControlC, ControlBreak, WindowClose };

// Interrupt report on standard error (no stack trace), every unit closed,
// exit with the event's status: 130 for control-C (an interrupted command, not
// a success), 1 for control-BREAK, 2 for window-CLOSE.
[[noreturn]] void abortRun(ConsoleEvent event);
