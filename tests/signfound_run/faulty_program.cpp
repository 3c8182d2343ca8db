// signfound with one of its system calls made to fail, for the
// fault-injection tests (SIGNFOUND_FAULT, see fault_table.cpp). It is the
// real run; only the call table differs.
#include "fault_table.h"
#include "signfound_run/program.h"

int main() {
  if (!installFaultFromEnvironment()) return 125;
  return runSignfound();
}
