/*
 * Argument handling may end the run with its status; otherwise runSignfound's is returned.
 */
#include "signfound_run/program.h"
#include "signfound_run/program_arguments.h"

int main(int argc, char** argv) {
  if (auto status = handleProgramArguments(argc, argv)) return *status;
  return runSignfound();
}
