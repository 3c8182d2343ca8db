// A table or a deck read from a file descriptor.
#pragma once

#include "table/byte_source.h"

class FdByteSource : public ByteSource {
 public:
  explicit FdByteSource(int fd) : fd_(fd) {}
  // Carries on after interrupts (base/file_io.h); throws StatusError,
  // kReadFailed, on any other failure.
  size_t read(char* into, size_t most) override;

 private:
  int fd_;
};
