#include "base/system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

// open(2) takes its mode as a variadic argument; the table wants a plain one.
int openWithMode(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

}  // namespace

SystemCalls plainSystemCalls() {
  return SystemCalls{openWithMode, ::read, ::write, ::pwrite, ::ftruncate, ::close, ::fsync, std::rename};
}

SystemCalls& systemCalls() {
  static SystemCalls calls = plainSystemCalls();
  return calls;
}
