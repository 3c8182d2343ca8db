// The signals whose default action ends a process and that another program
// or the system may send: a tool must meet each with its output as it was.
#pragma once

#include <signal.h>

#include <vector>

inline std::vector<int> endingSignals() {
  return {SIGINT,  SIGTERM,   SIGHUP,  SIGPIPE, SIGQUIT, SIGALRM, SIGUSR1,  SIGUSR2,
          SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS,  SIGRTMIN, SIGRTMAX};
}
