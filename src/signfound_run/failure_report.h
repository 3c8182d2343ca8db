// The text of an error report on standard error: the message line and, for a
// severe error, the stack-trace block.
#pragma once

#include <cstddef>
#include <string>

#include "base/run_error.h"
#include "signfound_run/stack_trace.h"

// The message line and the block together never exceed this many characters.
inline constexpr size_t kMaxReportLength = 16383;

// Returns "runerr: severe (N): text" (or "runerr: error ...") and a line break,
// cut at kMaxReportLength.
std::string formatMessageLine(const RunError& error);

// Returns the heading line of the stack-trace block, 79 characters and a line
// break.
std::string formatTraceHeading();

// Returns one call line of the block, with its line break.
std::string formatCallLine(const CallLevel& level);

// Returns the whole report: the message line, then for a severe error the
// heading, one call line per level and, when the walk failed, an empty line
// and "Stack trace terminated abnormally."; cut at kMaxReportLength.
std::string formatFailureReport(const RunError& error, const CallTrace& trace);
