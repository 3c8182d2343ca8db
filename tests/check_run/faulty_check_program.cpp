// signfound-check with one of its system calls made to fail, for the
// fault-injection tests (SIGNFOUND_FAULT, see tests/support/fault_table.cpp),
// or with the copy of a deck from a pipe bounded lower
// (SIGNFOUND_PIPE_COPY_LIMIT, bytes), to meet that bound without 256 MB.
#include <cstdlib>
#include <string>

#include "check_run/check_program.h"
#include "fault_table.h"
#include "program_io/input_files.h"

int main(int argc, char** argv) {
  if (!installFaultFromEnvironment()) return 125;
  if (const char* limit = std::getenv("SIGNFOUND_PIPE_COPY_LIMIT")) pipeCopyLimit() = std::stoll(limit);
  return runSignfoundCheck(argc, argv);
}
