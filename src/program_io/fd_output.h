// An output stream on a file descriptor, written in large pieces.
#pragma once

#include <stdexcept>
#include <string>

#include "base/output_stream.h"

// Thrown when the output cannot take its bytes (a full disk, a closed pipe).
class OutputFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FdOutput : public OutputStream {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  // Writes what is buffered; throws OutputFailure.
  void write(std::string_view bytes) override;
  void flush();

 private:
  int fd_;
  std::string buffer_;
};
