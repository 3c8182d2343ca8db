#include "run/interrupts.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

#include "run/run_end.h"

namespace {

sigset_t consoleEventSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGQUIT);
  sigaddset(&signals, SIGHUP);
  sigaddset(&signals, SIGTERM);
  return signals;
}

ConsoleEvent eventOf(int signal) {
  if (signal == SIGINT) return ConsoleEvent::ControlC;
  if (signal == SIGQUIT) return ConsoleEvent::ControlBreak;
  return ConsoleEvent::WindowClose;
}

// Runs on its own thread: the events arrive here as ordinary calls, not in
// a signal handler, so ending the run may take locks and write reports.
void waitForConsoleEvents(sigset_t signals) {
  for (;;) {
    int signal = 0;
    if (sigwait(&signals, &signal) == 0) abortRun(eventOf(signal));
  }
}

}  // namespace

void startInterruptHandling() {
  signal(SIGPIPE, SIG_IGN);
  sigset_t signals = consoleEventSignals();
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  try {
    std::thread(waitForConsoleEvents, signals).detach();
  } catch (const std::system_error&) {
    // No thread to take them: the events keep their default action.
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
  }
}
