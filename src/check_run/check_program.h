// signfound-check as a process: the command line, the decks opened one by
// one, the output, the exit status.
#pragma once

// Returns the exit status: the highest over all decks of 0 (nothing found),
// 1 (warnings), 2 (an error where signfound would stop) and 3 (a deck that
// could not be read, or a wrong command line).
int runSignfoundCheck(int argc, char** argv);
