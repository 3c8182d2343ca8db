#include "signfound_run/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <unistd.h>
#include <unwind.h>

#include <cstdlib>
#include <memory>
#include <string_view>

#ifdef SIGNFOUND_HAVE_LIBBACKTRACE
#include <backtrace.h>
#endif

namespace {

struct WalkState {
  CapturedTrace* trace;
  size_t skip;
  bool full = false;
};

_Unwind_Reason_Code collectLevel(_Unwind_Context* context, void* data) {
  auto* walk = static_cast<WalkState*>(data);
  int atInstruction = 0;
  std::uintptr_t address = _Unwind_GetIPInfo(context, &atInstruction);
  if (address == 0) return _URC_NO_REASON;  // the outermost level has none
  if (walk->skip > 0) {
    --walk->skip;
    return _URC_NO_REASON;
  }
  CapturedTrace& trace = *walk->trace;
  if (trace.count == CapturedTrace::kMaxLevels) {
    walk->full = true;
    return _URC_NORMAL_STOP;
  }
  trace.returnAddresses[trace.count] = address;
  trace.atInstruction[trace.count] = atInstruction != 0;
  ++trace.count;
  return _URC_NO_REASON;
}

struct RaisePoint {
  int number = 0;
  bool held = false;
  CapturedTrace trace;
};

// One per thread: a failure travels as an exception on the thread that
// raised it, up to the end that reports it.
thread_local RaisePoint raisePoint;

std::string_view baseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string executableName() {
  char path[4096];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0) return {};
  return std::string(baseName(std::string_view(path, static_cast<size_t>(length))));
}

#ifdef SIGNFOUND_HAVE_LIBBACKTRACE
void ignoreSymbolError(void*, const char*, int) {}

// Created on the first report only; reads the executable's debug data lazily.
backtrace_state* symbolState() {
  static backtrace_state* state = backtrace_create_state(nullptr, 1, ignoreSymbolError, nullptr);
  return state;
}

struct PcLevels {
  std::vector<CallLevel>* levels;
  const CallLevel* module;
};

int addInlinedLevel(void* data, std::uintptr_t, const char* fileName, int line, const char* function) {
  auto* found = static_cast<PcLevels*>(data);
  if (function == nullptr && fileName == nullptr) return 0;
  CallLevel level = *found->module;
  if (function != nullptr) level.routine = shortRoutineName(function);
  if (fileName != nullptr) level.source = std::string(baseName(fileName));
  level.line = line > 0 ? line : 0;
  found->levels->push_back(std::move(level));
  return 0;
}

void takeSymbolName(void* data, std::uintptr_t, const char* name, std::uintptr_t, std::uintptr_t) {
  if (name != nullptr) static_cast<CallLevel*>(data)->routine = shortRoutineName(name);
}
#endif

// Appends the levels of one address: one per inlined routine when debug data
// knows them, else one with what the symbol tables give.
void describeAddress(std::uintptr_t address, bool atInstruction, const std::string& programName,
                     std::vector<CallLevel>& levels) {
  // A return address points after its call; the call is the byte before.
  std::uintptr_t callAddress = atInstruction ? address : address - 1;
  CallLevel module;
  Dl_info info{};
  bool inModule = dladdr(reinterpret_cast<void*>(callAddress), &info) != 0;
  std::uintptr_t base = inModule ? reinterpret_cast<std::uintptr_t>(info.dli_fbase) : 0;
  module.image = inModule && info.dli_fname && *info.dli_fname ? std::string(baseName(info.dli_fname)) : programName;
  module.address = static_cast<std::uint32_t>(address - base);

  size_t before = levels.size();
#ifdef SIGNFOUND_HAVE_LIBBACKTRACE
  if (backtrace_state* state = symbolState()) {
    PcLevels found{&levels, &module};
    backtrace_pcinfo(state, callAddress, addInlinedLevel, ignoreSymbolError, &found);
    if (levels.size() == before) backtrace_syminfo(state, callAddress, takeSymbolName, ignoreSymbolError, &module);
  }
#endif
  if (levels.size() != before) return;
  if (module.routine.empty() && inModule && info.dli_sname != nullptr)
    module.routine = shortRoutineName(info.dli_sname);
  levels.push_back(std::move(module));
}

}  // namespace

__attribute__((noinline)) CapturedTrace captureTrace(size_t skip) {
  CapturedTrace trace;
  // One more level to skip: this function's own.
  WalkState walk{&trace, skip + 1};
  _Unwind_Reason_Code end = _Unwind_Backtrace(collectLevel, &walk);
  // A walk stopped because the list is full has listed the innermost levels
  // and did not fail; any other walk must reach the end of the stack.
  trace.walkFailed = !walk.full && end != _URC_END_OF_STACK;
  return trace;
}

__attribute__((noinline)) void rememberRaisePoint(int number) {
  raisePoint.number = number;
  raisePoint.held = true;
  // Skips this function: the innermost level shown is the one that raised.
  raisePoint.trace = captureTrace(1);
}

__attribute__((noinline)) CapturedTrace takeRaisePoint(int number) {
  if (raisePoint.held && raisePoint.number == number) {
    raisePoint.held = false;
    return raisePoint.trace;
  }
  return captureTrace(1);
}

CallTrace describeTrace(const CapturedTrace& captured) {
  CallTrace trace;
  trace.walkFailed = captured.walkFailed;
  std::string programName = executableName();
  for (size_t i = 0; i < captured.count; ++i)
    describeAddress(captured.returnAddresses[i], captured.atInstruction[i], programName, trace.levels);
  return trace;
}

std::string shortRoutineName(const char* linkName) {
  int status = 0;
  std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(linkName, nullptr, nullptr, &status),
                                                        &std::free);
  std::string name = status == 0 && demangled ? demangled.get() : linkName;

  constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  for (size_t at = name.find(kAnonymous); at != std::string::npos; at = name.find(kAnonymous))
    name.erase(at, kAnonymous.size());
  // ABI tags ("[abi:cxx11]") say nothing to the reader of a trace.
  for (size_t at = name.find("[abi:"); at != std::string::npos; at = name.find("[abi:", at)) {
    size_t close = name.find(']', at);
    if (close == std::string::npos) break;
    name.erase(at, close + 1 - at);
  }

  // Cuts the parameter list: the first parenthesis outside template brackets
  // and lambda braces that does not belong to an "operator()".
  int depth = 0;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c == '<' || c == '{') ++depth;
    if ((c == '>' || c == '}') && depth > 0) --depth;
    if (c != '(' || depth > 0) continue;
    std::string_view before(name.data(), i);
    if (before.ends_with("operator") && i + 1 < name.size() && name[i + 1] == ')') {
      ++i;
      continue;
    }
    name.resize(i);
    break;
  }
  return name;
}
