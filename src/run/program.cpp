#include "run/program.h"

// Scaffolding until the run-control code lands: the run does nothing yet.
int runSignfound() { return 0; }
