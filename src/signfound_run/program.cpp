#include "signfound_run/program.h"

#include <new>

#include "base/run_error.h"
#include "deck/deck_driver.h"
#include "report/report_consumer.h"
#include "signfound_run/interrupts.h"
#include "signfound_run/run_end.h"
#include "signfound_run/stack_trace.h"
#include "signfound_run/start_up.h"

int runSignfound() {
  // First of all, before any other thread exists: the console events are
  // taken by a thread of their own from here on.
  startInterruptHandling();
  setRaiseObserver(rememberRaisePoint);
  try {
    OpenRun run = startRun();
    ReportConsumer report(run.stamp, *run.report);
    DeckDriver::run(*run.deck, report);
    endRun();
  } catch (const RunFailure& failure) {
    failRun(failure.error());
  } catch (const std::bad_alloc&) {
    failRun(makeRunError(err::kNoVirtualMemory, 0, ""));
  }
}
