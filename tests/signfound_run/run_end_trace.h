// Checks, on the trace of one run, what the end of the run did to its
// files: each closed once, and nothing written once the interrupt line is out.
#pragma once

#include <string>

#include "syscall_trace.h"

// What the trace shows wrong, each fault ended with "; "; empty when
// nothing. `interrupt` is the line the run wrote to standard error, empty
// for a run that finished. A file opened while the interrupt is handled
// may never be connected (its owner waits for the unit lock until the
// process exits), so it need not be closed; one whose later use proves it
// connected must be closed exactly once, and by the run's end.
std::string runEndFaults(const SyscallTrace& trace, const std::string& deckPath, const std::string& reportPath,
                         const std::string& interrupt);
