#include "deck_run/fd_byte_source.h"

#include <cerrno>

#include "base/system_calls.h"

size_t FdByteSource::read(char* into, size_t most) {
  for (;;) {
    const ssize_t got = systemCalls().read(fd_, into, most);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) throw SourceFailure{errno};
  }
}
