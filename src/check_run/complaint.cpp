#include "check_run/complaint.h"

#include <unistd.h>

#include <string>

#include "base/file_io.h"
#include "check/text_forms.h"

void complain(std::string_view subject, std::string_view what) {
  std::string line = "signfound-check: ";
  if (!subject.empty()) {
    appendShown(line, subject);
    line += ": ";
  }
  line += what;
  line += '\n';
  // A message that cannot be written is lost; the status still tells.
  (void)writeAll(STDERR_FILENO, line);
}
