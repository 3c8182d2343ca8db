// The one-line messages of signfound-check and signfound-deck on standard
// error, each begun with the program's name.
#pragma once

#include <string_view>

#include "base/status.h"

// The name that begins every message ("signfound-check"); set once, at the
// start of a run, before any message or interrupt.
void setProgramName(std::string_view name);
const char* programName();

// Writes "PROGRAM: SUBJECT: WHAT" as one line on standard error, every byte
// of the subject (a name the user gave) shown safely, and every byte of WHAT
// that a terminal would not show plainly escaped.
void complain(std::string_view subject, std::string_view what);

// Writes a text the user asked for (--help, --version) to standard output;
// a failure is said before it is returned.
Status writeAnswer(std::string_view text);
