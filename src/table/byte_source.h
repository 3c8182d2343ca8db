// Where a table or a deck comes from: bytes in pieces, from a file, a pipe
// or memory. The run layer gives the source; the readers only pull.
#pragma once

#include <cstddef>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `most` bytes into `into`; returns how many, 0 at the end.
  // Throws StatusError (kReadFailed, "cannot be read to its end (...)")
  // when the source cannot be read.
  virtual size_t read(char* into, size_t most) = 0;
};
