// An output stream on a file descriptor, written in large pieces.
#pragma once

#include <string>

#include "base/output_stream.h"

class FdOutput : public OutputStream {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  // Writes what is buffered. When the output cannot take its bytes (a full
  // disk, a closed pipe) throws StatusError, kWriteFailed:
  // "cannot be written (No space left on device)".
  void write(std::string_view bytes) override;
  void flush();

 private:
  int fd_;
  std::string buffer_;
};
