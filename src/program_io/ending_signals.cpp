#include "program_io/ending_signals.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#include "base/text_forms.h"
#include "program_io/complaint.h"
#include "program_io/output_file.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#endif

namespace {

// The Node forms meet signals on another thread than the run's
// (web/src/node_signals.js): it is told what the handler would remove and
// say, and when the run holds its signals.
void tellNodeTemporary([[maybe_unused]] const char* path, [[maybe_unused]] size_t length) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module['nodeSignals']) Module['nodeSignals'].temporary($0, $1); }, path, length);
#endif
}
void tellNodeMessage([[maybe_unused]] const char* message, [[maybe_unused]] size_t length) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module['nodeSignals']) Module['nodeSignals'].message($0, $1); }, message, length);
#endif
}
void tellNodeHeld([[maybe_unused]] bool held) {
#ifdef __EMSCRIPTEN__
  EM_ASM({ if (Module['nodeSignals']) Module['nodeSignals'][$0 ? 'hold' : 'release'](); }, held);
#endif
}

// The signals whose default action ends the process (SIGKILL and SIGSTOP
// cannot be caught), and the real-time ones, which end it too.
std::vector<int> endingSignals() {
  std::vector<int> numbers = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE, SIGUSR1, SIGSEGV,
                              SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,  SIGSYS};
#ifdef SIGSTKFLT
  numbers.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  numbers.push_back(SIGPWR);
#endif
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) numbers.push_back(number);
  return numbers;
}

// What the handler needs, set before any signal can come.
char gTemporary[PATH_MAX + 1];
volatile sig_atomic_t gHasTemporary = 0;
char gMessage[PATH_MAX * 4 + 128];
volatile sig_atomic_t gMessageLength = 0;

struct Kept {
  int number;
  struct sigaction previous;
};
std::vector<Kept> gKept;  // the handlers found at the start, put back at the end
sigset_t gCaught;

extern "C" void onEndingSignal(int number) {
  if (gHasTemporary != 0) ::unlink(gTemporary);
  // A closed pipe is how a reader such as head says it has enough: no word.
  // A plain write(2), safe in a handler; the line is short enough for one.
  if (number != SIGPIPE && gMessageLength > 0)
    (void)!::write(STDERR_FILENO, gMessage, static_cast<size_t>(gMessageLength));
  // SA_RESETHAND has put back the default action: the signal ends the run.
  ::raise(number);
}

void setMessage(const std::string& message) {
  const size_t length = std::min(message.size(), sizeof gMessage);
  EndingSignals::hold();
  std::memcpy(gMessage, message.data(), length);
  gMessageLength = static_cast<sig_atomic_t>(length);
  tellNodeMessage(gMessage, length);
  EndingSignals::release();
}

}  // namespace

EndingSignals::EndingSignals() {
  sigemptyset(&gCaught);
  gHasTemporary = 0;
  gMessageLength = 0;
  setMessage(std::string(programName()) + ": interrupted; nothing written\n");
  struct sigaction action {};
  action.sa_handler = onEndingSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int number : endingSignals()) {
    struct sigaction previous {};
    if (::sigaction(number, nullptr, &previous) != 0) continue;
    if (previous.sa_handler != SIG_DFL || (previous.sa_flags & SA_SIGINFO) != 0) continue;
    if (::sigaction(number, &action, nullptr) != 0) continue;
    gKept.push_back(Kept{number, previous});
    sigaddset(&gCaught, number);
  }
  // Past a file-size limit a write then fails (EFBIG) and the usual path runs.
  struct sigaction previous {};
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (::sigaction(SIGXFSZ, &ignore, &previous) == 0) gKept.push_back(Kept{SIGXFSZ, previous});
}

EndingSignals::~EndingSignals() {
  for (const Kept& kept : gKept) ::sigaction(kept.number, &kept.previous, nullptr);
  gKept.clear();
  setTemporary({});
  gMessageLength = 0;
  tellNodeMessage(gMessage, 0);
}

void EndingSignals::describe(const OutputFile& output, bool spooled) {
  std::string message = std::string(programName()) + ": interrupted; ";
  if (spooled) {
    message += "nothing written to ";
    if (output.toStandardOutput())
      message += "standard output";
    else
      appendShown(message, output.shownName());
    message += '\n';
  } else if (output.toStandardOutput()) {
    message += "what standard output holds is incomplete\n";
  } else {
    appendShown(message, output.shownName());
    message += output.replacesTarget() ? " is left as it was\n" : " is incomplete\n";
  }
  setMessage(message);
}

void EndingSignals::outputWhole() {
  gMessageLength = 0;
  tellNodeMessage(gMessage, 0);
}

void EndingSignals::setTemporary(const std::string& path) {
  gHasTemporary = 0;
  tellNodeTemporary(gTemporary, 0);
  if (path.empty() || path.size() > PATH_MAX) return;
  std::memcpy(gTemporary, path.c_str(), path.size() + 1);
  gHasTemporary = 1;
  tellNodeTemporary(gTemporary, path.size());
}

void EndingSignals::hold() {
  ::sigprocmask(SIG_BLOCK, &gCaught, nullptr);
  tellNodeHeld(true);
}

void EndingSignals::release() {
  tellNodeHeld(false);
  ::sigprocmask(SIG_UNBLOCK, &gCaught, nullptr);
}
