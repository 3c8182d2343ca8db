/*
 * Reads bytes from a file descriptor for ByteSource, and throws a StatusError carrying errno when
 * a read fails.
 */
#include "deck_run/fd_byte_source.h"

#include <cerrno>

#include "base/file_io.h"
#include "base/status.h"

size_t FdByteSource::read(char* into, size_t most) {
  const ssize_t got = readSome(fd_, into, most);
  if (got < 0) throw StatusError(Status::fromErrno(Status::Code::kReadFailed, "cannot be read to its end", errno));
  return static_cast<size_t>(got);
}
