#include "table/block_input.h"

#include <cstring>

bool BlockInput::refill() {
  at_ = 0;
  end_ = source_.read(block_.data(), block_.size());
  if (end_ == 0) return false;
  if (!started_) {
    started_ = true;
    // The mark may come in more than one read from a pipe.
    while (end_ < 3) {
      const size_t more = source_.read(block_.data() + end_, block_.size() - end_);
      if (more == 0) break;
      end_ += more;
    }
    if (end_ >= 3 && std::memcmp(block_.data(), "\xEF\xBB\xBF", 3) == 0) at_ = 3;
    // A source that held only the mark has nothing yet: read on.
    if (at_ == end_) return refill();
  }
  return true;
}
