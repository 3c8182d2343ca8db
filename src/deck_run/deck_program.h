// signfound-deck as a process: the command line, the tables or the deck
// opened, the messages, the output put in place, the exit status.
#pragma once

// Returns the exit status: 0 (done), 1 (done, with warnings), 2 (errors:
// nothing written) or 3 (an input that cannot be read, an output that cannot
// be written, or a wrong command line).
int runSignfoundDeck(int argc, char** argv);
