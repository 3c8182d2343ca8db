// Every signal that would end signfound-check or signfound-deck is caught for
// the whole run, from its first step: the temporary file beside an output is
// removed, a line says what is left, and the process ends by the signal as it
// would have. SIGXFSZ (a file-size limit) is ignored instead, so that the
// write fails and the run ends by its usual path.
#pragma once

#include <string>

class OutputFile;

class EndingSignals {
 public:
  // Catches the signals; call first in a run. A signal the caller ignores
  // (nohup, a shell's background job) stays ignored, and a handler already
  // set (a sanitizer's) stays set. Until describe(), an interrupt says that
  // nothing is written.
  EndingSignals();
  // Puts back the handlers the run found.
  ~EndingSignals();
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // What an interrupt leaves of `output`. `spooled`: the bytes for standard
  // output, a device or a pipe are held in a spool file until the run is
  // whole, so an interrupt leaves nothing there.
  static void describe(const OutputFile& output, bool spooled);
  // From now an interrupt leaves nothing to tell (the output is whole).
  static void outputWhole();

  // The temporary file the handler removes; empty: none.
  static void setTemporary(const std::string& path);
  // Blocks the caught signals, so that a rename finishes before any acts.
  static void hold();
  static void release();
};
