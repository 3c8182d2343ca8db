#include "signfound_run/interrupts.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

#include "signfound_run/run_end.h"

namespace {

// The event signals this run takes. One that the run was started with
// ignored stays ignored (a run under nohup must survive its terminal).
sigset_t consoleEventSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal : {SIGINT, SIGQUIT, SIGHUP, SIGTERM}) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    sigaddset(&signals, signal);
  }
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
