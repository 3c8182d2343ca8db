// A file descriptor with one owner, closed once: by close(), which says how
// it went, or else by the destructor on a way out that has already failed.
#pragma once

#include "base/status.h"

class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  // Closes what is still open; a failure goes unsaid, as the run already
  // ends on another.
  ~UniqueFd();

  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release();

  // Closes through the table of system calls. An interrupted close is
  // done: Linux releases the descriptor whatever close says. A failure is
  // kSystemCall with the system's words alone. Closing nothing is all well.
  Status close();

 private:
  int fd_ = -1;
};
