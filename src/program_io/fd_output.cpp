#include "program_io/fd_output.h"

#include <cerrno>
#include <cstring>

#include "base/file_io.h"

namespace {
constexpr size_t kBufferSize = 64 * 1024;
// A piece at least this large is written as it is, after what waits, not
// copied first: the sinks hand on their rows and listings in such pieces.
constexpr size_t kDirectSize = 16 * 1024;

[[noreturn]] void fail() { throw OutputFailure(std::strerror(errno)); }
}  // namespace

void FdOutput::write(std::string_view bytes) {
  if (bytes.size() >= kDirectSize) {
    flush();
    if (!writeAll(fd_, bytes)) fail();
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void FdOutput::flush() {
  if (buffer_.empty()) return;
  if (!writeAll(fd_, buffer_)) {
    const int error = errno;
    buffer_.clear();
    errno = error;
    fail();
  }
  buffer_.clear();
}
