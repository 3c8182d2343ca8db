// Console records on standard output: the prompts, the overwrite question
// and the closing message. The console units use no carriage control, so a
// record is written as it stands.
#pragma once

#include <string_view>

// Writes `record` to standard output at once (no buffering), holding the
// unit lock so that nothing reaches the console once an end has begun.
// Raises 38 on `unit`, "CONOUT$" when it cannot be written.
void writeConsoleRecord(int unit, std::string_view record);

// Returns true when standard input is an interactive terminal, which echoes
// the Enter that ends a typed answer.
bool consoleInputIsTerminal();
