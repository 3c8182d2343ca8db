/*
 * Owns one descriptor at a time. Moves, the destructor and close all go through release, which
 * sets fd_ to -1, so a descriptor is closed once.
 */
#include "base/unique_fd.h"

#include <cerrno>

#include "base/system_calls.h"

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  if (this != &other) {
    (void)close();
    fd_ = other.release();
  }
  return *this;
}

UniqueFd::~UniqueFd() { (void)close(); }

int UniqueFd::release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

Status UniqueFd::close() {
  if (fd_ < 0) return {};
  const int fd = release();
  // An EINTR close counts as done.
  if (systemCalls().close(fd) == 0 || errno == EINTR) return {};
  return Status::fromErrno(Status::Code::kSystemCall, errno);
}
