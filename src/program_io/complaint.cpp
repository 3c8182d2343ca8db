#include "program_io/complaint.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "base/file_io.h"
#include "base/text_forms.h"

namespace {
// A fixed array, not a std::string: an interrupt handler reads it.
char gProgramName[64] = "signfound";
}  // namespace

void setProgramName(std::string_view name) {
  const size_t length = std::min(name.size(), sizeof gProgramName - 1);
  std::memcpy(gProgramName, name.data(), length);
  gProgramName[length] = '\0';
}

const char* programName() { return gProgramName; }

void complain(std::string_view subject, std::string_view what) {
  std::string line = gProgramName;
  line += ": ";
  if (!subject.empty()) {
    appendShown(line, subject);
    line += ": ";
  }
  // Every message passes the one escape: a byte given on the command line or
  // read from a file cannot forge a line or drive the terminal.
  appendPrintable(line, what);
  line += '\n';
  // A message that cannot be written is lost; the status still tells.
  (void)writeAll(STDERR_FILENO, line);
}

Status writeAnswer(std::string_view text) {
  const Status wrong = writeAll(STDOUT_FILENO, text).within("cannot be written");
  if (!wrong.ok()) complain("standard output", wrong.message());
  return wrong;
}
