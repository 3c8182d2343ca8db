/*
 * Starts signfound-deck and returns the exit status runSignfoundDeck gives.
 */
#include "deck_run/deck_program.h"

int main(int argc, char** argv) { return runSignfoundDeck(argc, argv); }
