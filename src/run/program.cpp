#include "run/program.h"

#include <new>

#include "run/deck_driver.h"
#include "run/interrupts.h"
#include "run/run_end.h"
#include "run/run_error.h"
#include "run/start_up.h"

int runSignfound() {
  // First of all, before any other thread exists: the console events are
  // taken by a thread of their own from here on.
  startInterruptHandling();
  try {
    OpenRun run = startRun();
    DeckDriver::run(run.stamp, *run.deck, *run.report);
    endRun();
  } catch (const RunFailure& failure) {
    failRun(failure.error());
  } catch (const std::bad_alloc&) {
    failRun(makeRunError(err::kNoVirtualMemory, 0, ""));
  }
}
