// Console events: SIGINT stands for control-C, SIGQUIT for control-BREAK,
// SIGHUP and SIGTERM for window-CLOSE.
#pragma once

// Blocks the four signals (those not ignored from the start) in this thread (and so in every thread started
// after it) and starts the thread that waits for them and ends the run
// through abortRun. Ignores SIGPIPE, so that writing to a closed console or
// pipe is a write error rather than a silent death. Call first, before any
// other thread exists.
void startInterruptHandling();
