#include "program_io/fd_output.h"

#include <cerrno>
#include <cstring>

#include "base/file_io.h"

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}  // namespace

void FdOutput::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void FdOutput::flush() {
  if (!writeAll(fd_, buffer_)) {
    const int error = errno;
    buffer_.clear();
    throw OutputFailure(std::strerror(error));
  }
  buffer_.clear();
}
