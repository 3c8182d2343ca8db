// Where a table or a deck comes from: bytes in pieces, from a file, a pipe
// or memory. The run layer gives the source; the readers only pull.
#pragma once

#include <cstddef>

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `most` bytes into `into`; returns how many, 0 at the end.
  // Throws SourceFailure when the source cannot be read.
  virtual size_t read(char* into, size_t most) = 0;
};

// A source that cannot be read to its end (an I/O error, not bad content).
struct SourceFailure {
  int number = 0;  // the errno of the failed read
};
