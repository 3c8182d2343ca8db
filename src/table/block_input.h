// Bytes of a source one at a time, fetched in large blocks, with the
// byte-order mark that spreadsheets write at the start taken off.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "table/byte_source.h"

class BlockInput {
 public:
  explicit BlockInput(ByteSource& source) : source_(source) {}

  // Returns the next byte (0-255), or -1 at the end of the source.
  int next() {
    if (at_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(block_[at_++]);
  }
  // Returns the next byte without taking it, or -1 at the end.
  int peek() {
    if (at_ == end_ && !refill()) return -1;
    return static_cast<unsigned char>(block_[at_]);
  }
  // Returns the bytes read and not yet taken, reading more when there are
  // none; empty at the end. They stay valid until take() or the next read.
  std::string_view available() {
    if (at_ == end_ && !refill()) return {};
    return std::string_view(block_.data() + at_, end_ - at_);
  }
  // Takes `count` bytes of what available() gave.
  void take(size_t count) { at_ += count; }

 private:
  bool refill();

  ByteSource& source_;
  std::array<char, 64 * 1024> block_;
  size_t at_ = 0;
  size_t end_ = 0;
  bool started_ = false;
};
