// The command line. The run itself takes everything from the console
// dialogue; the only arguments are the two that tell about the program.
#pragma once

#include <optional>

// Looks at the arguments before anything else is done. Returns nothing when
// there are none, and the caller runs the dialogue as usual. Otherwise the
// arguments settle the run by themselves, without a prompt or a file: the
// usage text for --help and the version for --version on standard output
// (status 0), or a one-line usage error on standard error (status 2).
std::optional<int> handleProgramArguments(int argc, char** argv);
