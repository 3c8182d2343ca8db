// The call levels of a failure, captured where it is raised and described
// (module, address, routine, line, source) only when it is reported, so that
// a run that does not fail never loads symbol data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Return addresses of the active call levels, innermost first.
struct CapturedTrace {
  static constexpr size_t kMaxLevels = 64;
  std::array<std::uintptr_t, kMaxLevels> returnAddresses{};
  // Whether each address already points at its call (a signal frame), or
  // just after it (a normal return address).
  std::array<bool, kMaxLevels> atInstruction{};
  size_t count = 0;
  bool walkFailed = false;
};

// One line of the stack-trace block. An empty text or a zero line is shown as
// "Unknown".
struct CallLevel {
  std::string image;  // module file name, no folder
  std::uint32_t address = 0;
  std::string routine;
  int line = 0;
  std::string source;  // source file name, no folder
};

struct CallTrace {
  std::vector<CallLevel> levels;
  bool walkFailed = false;
};

// Returns the call levels active in the caller, skipping `skip` levels above
// the caller's own.
CapturedTrace captureTrace(size_t skip);

// Remembers, for this thread, the call levels at the point where error
// `number` is raised; called by raiseRunError.
void rememberRaisePoint(int number);

// Returns the levels remembered on this thread for error `number` and forgets
// them, or captures the caller's levels when none were remembered.
CapturedTrace takeRaisePoint(int number);

// Returns the description of every captured level; inlined routines give one
// line each, innermost first. Loads symbol data on first use.
CallTrace describeTrace(const CapturedTrace& captured);

// Returns the routine name as the trace shows it: demangled, without its
// parameter list or anonymous-namespace qualifier.
std::string shortRoutineName(const char* linkName);
