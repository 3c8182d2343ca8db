#include "signfound_run/program_arguments.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "signfound_version.h"

namespace {

// The status of a command line that the program does not take, as for any
// other command misused.
constexpr int kUsageError = 2;
// The program's own number for a console record that cannot be written.
constexpr int kWriteError = 38;

constexpr std::string_view kUsage =
    "Usage: signfound\n"
    "       signfound --help | --version\n"
    "\n"
    "Designs the foundations of highway sign structures. signfound takes no\n"
    "arguments: it asks at the console for the name of the deck (the input file\n"
    "of 80-column cards), then for the name of the report to write, and, when\n"
    "the report exists, whether it may be overwritten (Y/N).\n"
    "\n"
    "Batch use: give the answers on standard input, one per line. The third line\n"
    "is read only when the report exists, so it does no harm otherwise:\n"
    "\n"
    "    printf 'deck.dat\\ndeck.rpt\\nY\\n' | signfound\n"
    "\n"
    "The exit status is 0 after a normal run or a declined overwrite, the error\n"
    "number after an error (24, 29, 64, ...), 130, 1 or 2 after an interrupt,\n"
    "and 2 after an argument other than --help or --version.\n"
    "\n"
    "Check a deck before the run; this names the line and field of each mistake:\n"
    "\n"
    "    signfound-check deck.dat\n"
    "\n"
    "Manual page: man signfound. The user guide (user-guide.md) and example\n"
    "decks are in share/doc/signfound/ under the installation prefix, such as\n"
    "/usr/local/share/doc/signfound/ or, from the Debian package,\n"
    "/usr/share/doc/signfound/.\n";

constexpr std::string_view kNoArguments =
    "signfound: signfound takes no arguments; it asks for the deck and report names "
    "(signfound --help tells more)\n";

// Writes `text` to standard output; a failed write ends like any other
// console write of the program, with its own number.
int writeOut(std::string_view text) {
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return 0;
  std::string message = "signfound: error during write to standard output: ";
  message += std::strerror(errno);
  message += '\n';
  std::fputs(message.c_str(), stderr);
  return kWriteError;
}

}  // namespace

std::optional<int> handleProgramArguments(int argc, char** argv) {
  if (argc <= 1) return std::nullopt;
  if (argc == 2) {
    std::string_view argument = argv[1];
    if (argument == "--help") return writeOut(kUsage);
    if (argument == "--version") return writeOut(std::string("signfound ") + kSignfoundVersion + "\n");
  }
  std::fputs(kNoArguments.data(), stderr);
  return kUsageError;
}
