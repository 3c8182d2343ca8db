/*
 * Turns the tracer's text into TracedCall records in the order the calls began. Each line gives a
 * thread id and then a call, a resumed tail, a signal or an exit. A call left unfinished is stored
 * at once and remembered per thread, and its resumed line later appends the rest of its arguments
 * and its result through finishCall.
 */
#include "syscall_trace.h"

#include <cstdlib>
#include <map>

namespace {

constexpr std::string_view kUnfinished = " <unfinished ...>";
constexpr std::string_view kResumed = " resumed>";

bool startsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Splits "ARGS)   = RESULT ..." at the last ")" that only blanks part from
// an "= ": the tracer pads short calls to a column.
void finishCall(TracedCall& call, std::string_view rest) {
  // Tries each "= " from the right, needing blanks and then ")" before it, so a ") = 2" inside
  // quoted arguments is used only when nothing after it fits; for 3)    = -1 EBADF (...) the
  // arguments get 3 and the result -1.
  for (size_t equals = rest.rfind("= "); equals != std::string_view::npos && equals > 0;
       equals = rest.rfind("= ", equals - 1)) {
    size_t close = equals;
    while (close > 0 && rest[close - 1] == ' ') --close;
    if (close == equals || close == 0 || rest[close - 1] != ')') continue;
    call.args += rest.substr(0, close - 1);
    call.result = std::strtol(std::string(rest.substr(equals + 2)).c_str(), nullptr, 10);
    return;
  }
  // When no result is found, the whole rest joins the arguments and the result keeps its prior
  // value.
  call.args += rest;
}

}  // namespace

SyscallTrace parseSyscallTrace(std::string_view text) {
  SyscallTrace trace;
  std::map<int, size_t> unfinished;  // thread -> index of its call in flight
  while (!text.empty()) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);

    size_t space = line.find(' ');
    if (space == std::string_view::npos) continue;
    int thread = std::atoi(std::string(line.substr(0, space)).c_str());
    std::string_view rest = line.substr(space + 1);
    while (startsWith(rest, " ")) rest.remove_prefix(1);
    if (trace.mainThread == 0) trace.mainThread = thread;

    if (startsWith(rest, "+++")) {
      if (thread == trace.mainThread) trace.ended = true;
      continue;
    }
    if (startsWith(rest, "---")) continue;  // a signal, not a call
    if (startsWith(rest, "<... ")) {
      auto pending = unfinished.find(thread);
      size_t mark = rest.find(kResumed);
      if (pending == unfinished.end() || mark == std::string_view::npos) continue;
      finishCall(trace.calls[pending->second], rest.substr(mark + kResumed.size()));
      unfinished.erase(pending);
      continue;
    }
    size_t open = rest.find('(');
    if (open == std::string_view::npos) continue;
    TracedCall call;
    call.thread = thread;
    call.name = std::string(rest.substr(0, open));
    rest.remove_prefix(open + 1);
    if (rest.size() >= kUnfinished.size() && rest.substr(rest.size() - kUnfinished.size()) == kUnfinished) {
      call.args = std::string(rest.substr(0, rest.size() - kUnfinished.size()));
      // Only one call per thread is tracked in flight: a later unfinished call on the same thread
      // replaces the entry.
      unfinished[thread] = trace.calls.size();
    } else {
      finishCall(call, rest);
    }
    trace.calls.push_back(std::move(call));
  }
  return trace;
}

int firstArgumentFd(const TracedCall& call) {
  // Only a leading digit counts, so AT_FDCWD or a pipe's [6, 7] gives -1.
  if (call.args.empty() || call.args[0] < '0' || call.args[0] > '9') return -1;
  return std::atoi(call.args.c_str());
}
