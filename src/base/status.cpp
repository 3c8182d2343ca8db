/*
 * Builds every Status through the private constructor, so one rule holds for all of them: all well
 * carries no message, and a failure never has an empty one. followedBy and within return an ok
 * status unchanged and change only failures.
 */
#include "base/status.h"

#include <cstring>
#include <utility>

Status::Status(Code code, std::string message) : code_(code), message_(std::move(message)) {
  // A failure always says something; all well says nothing.
  if (code_ == Code::kOk)
    message_.clear();
  else if (message_.empty())
    message_ = "failed";
}

Status Status::failed(Code code, std::string message) { return Status(code, std::move(message)); }

Status Status::fromErrno(Code code, int number) { return Status(code, std::strerror(number)); }

Status Status::fromErrno(Code code, std::string_view what, int number) {
  // Example: "cannot be read" with an I/O errno gives "cannot be read (Input/output error)".
  return Status(code, std::string(what) + " (" + std::strerror(number) + ")");
}

Status Status::followedBy(std::string_view more) const {
  return ok() ? *this : Status(code_, message_ + std::string(more));
}

Status Status::within(std::string_view what) const {
  return ok() ? *this : Status(code_, std::string(what) + " (" + message_ + ")");
}
