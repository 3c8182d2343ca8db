// Where an output format writes its bytes. The run layer gives the stream
// (standard output or a file); the formats only append.
#pragma once

#include <string_view>

class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual void write(std::string_view bytes) = 0;
};
