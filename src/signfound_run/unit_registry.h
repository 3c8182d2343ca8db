// The connected units and the close operation each owner registered, so that
// every end of the run closes each unit exactly once.
#pragma once

#include <functional>

// Registers `close` as the way to close `unit` at the end of the run. The
// operation may raise a RunFailure (28 for the report).
void connectUnit(int unit, std::function<void()> close);

// Marks the beginning of an end of the run on this thread: takes the unit
// lock and never gives it back, so no record is written from now on and an
// end begun on another thread waits here until this one exits the process.
// A second call on the same thread does nothing.
void beginRunEnd();

// Begins the end (as beginRunEnd), then closes every connected unit not yet
// closed, each once, in the order connected. Raises the first close failure
// after all units have been tried.
void closeAllUnits();
