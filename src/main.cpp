#include "run/program.h"

int main() { return runSignfound(); }
