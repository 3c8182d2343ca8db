// signfound-deck with one of its system calls made to fail, for the
// fault-injection tests (SIGNFOUND_FAULT, see tests/support/fault_table.cpp).
#include "deck_run/deck_program.h"
#include "fault_table.h"

int main(int argc, char** argv) {
  if (!installFaultFromEnvironment()) return 125;
  return runSignfoundDeck(argc, argv);
}
