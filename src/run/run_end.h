// The ends of a run. None of them returns.
#pragma once

#include "run/run_error.h"

// Normal end: closes every unit, exits with status 0.
[[noreturn]] void endRun();

// Quiet stop after a declined overwrite: as endRun.
[[noreturn]] void stopRun();

// Severe error report on standard error, every unit closed, exit with the
// error's number.
[[noreturn]] void failRun(const RunError& error);
