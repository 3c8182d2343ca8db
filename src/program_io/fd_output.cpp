#include "program_io/fd_output.h"

#include "base/file_io.h"
#include "base/status.h"

namespace {
constexpr size_t kBufferSize = 64 * 1024;
// A piece at least this large is written as it is, after what waits, not
// copied first: the sinks hand on their rows and listings in such pieces.
constexpr size_t kDirectSize = 16 * 1024;

void throwIfFailed(const Status& written) {
  if (!written.ok()) throw StatusError(written.within("cannot be written"));
}
}  // namespace

void FdOutput::write(std::string_view bytes) {
  if (bytes.size() >= kDirectSize) {
    flush();
    throwIfFailed(writeAll(fd_, bytes));
    return;
  }
  buffer_.append(bytes);
  if (buffer_.size() >= kBufferSize) flush();
}

void FdOutput::flush() {
  if (buffer_.empty()) return;
  const Status written = writeAll(fd_, buffer_);
  buffer_.clear();
  throwIfFailed(written);
}
