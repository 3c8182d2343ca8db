/*
 * Program entry: the command line goes to runSignfoundCheck, whose result is the exit status.
 */
#include "check_run/check_program.h"

int main(int argc, char** argv) { return runSignfoundCheck(argc, argv); }
