/*
 * Gathers bytes in a buffer and writes them to the descriptor once 64 KiB have gathered or on
 * flush. An interrupted write is retried, and a short one is carried on from where it stopped.
 */
#include "check_run/fd_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kBufferSize = 64 * 1024;
}  // namespace

void FdOutput::write(std::string_view bytes) {
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void FdOutput::flush() {
  const char* at = buffer_.data();
  size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t written = ::write(fd_, at, left);
    if (written < 0 && errno == EINTR) continue;
    // A write that reports zero bytes fails like an error instead of being retried.
    if (written <= 0) throw OutputFailure(written < 0 ? std::strerror(errno) : "nothing written");
    at += written;
    left -= static_cast<size_t>(written);
  }
  buffer_.clear();
}
