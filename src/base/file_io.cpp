/*
 * Wraps open, write and read so that each call goes through the systemCalls() table and carries on
 * after EINTR. writeAll loops until every byte is out, and readAll loops over readSome until
 * `count` bytes arrive or the source ends.
 */
#include "base/file_io.h"

#include <poll.h>

#include <cerrno>

#include "base/system_calls.h"

int openRetrying(const char* path, int flags, mode_t mode) {
  for (;;) {
    const int fd = systemCalls().open(path, flags, mode);
    // Any other failure returns -1 with errno left as open set it.
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

Status writeAll(int fd, std::string_view bytes, off_t* offset, size_t* moved) {
  const char* data = bytes.data();
  size_t size = bytes.size();
  while (size > 0) {
    const ssize_t written = offset != nullptr ? systemCalls().pwrite(fd, data, size, *offset)
                                              : systemCalls().write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return Status::fromErrno(Status::Code::kWriteFailed, errno);
    }
    // A write that takes no bytes would repeat forever, so it fails as EIO.
    if (written == 0) return Status::fromErrno(Status::Code::kWriteFailed, EIO);
    data += written;
    size -= static_cast<size_t>(written);
    if (moved != nullptr) *moved += static_cast<size_t>(written);
    // Only the pwrite path moves the offset; a plain write advances the descriptor's own position.
    if (offset != nullptr) *offset += written;
  }
  return {};
}

ssize_t readSome(int fd, void* buffer, size_t count) {
  for (;;) {
    const ssize_t got = systemCalls().read(fd, buffer, count);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd waitFor{fd, POLLIN, 0};
      // A timeout of -1 blocks until the descriptor is readable; a poll failure other than EINTR
      // returns -1 with poll's errno.
      if (::poll(&waitFor, 1, -1) >= 0 || errno == EINTR) continue;
    }
    return -1;
  }
}

ssize_t readAll(int fd, void* buffer, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t got = readSome(fd, static_cast<char*>(buffer) + done, count - done);
    if (got < 0) return -1;
    // A read of 0 bytes marks the end, so the count returned may fall short of `count`.
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  return static_cast<ssize_t>(done);
}
