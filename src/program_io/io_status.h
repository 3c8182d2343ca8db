// How every step of the way in and out says how it went: all well, or what
// is wrong in words that follow the name of the file or stream it was about
// ("cannot be written (No space left on device)"). The one way program_io
// and its callers return a failure.
#pragma once

#include <string>
#include <string_view>
#include <utility>

class IoStatus {
 public:
  IoStatus() = default;
  static IoStatus failed(std::string what) { return IoStatus(std::move(what)); }
  // `what` followed by the system's words for errno: "cannot be read (Input/output error)".
  static IoStatus failedWithErrno(const std::string& what);
  // The system's words for errno alone: "No such file or directory".
  static IoStatus fromErrno();

  bool ok() const { return what_.empty(); }
  const std::string& what() const { return what_; }
  // The same failure said with more after it ("; it is left as it was").
  IoStatus followedBy(std::string_view more) const { return ok() ? *this : IoStatus(what_ + std::string(more)); }

 private:
  explicit IoStatus(std::string what) : what_(std::move(what)) {
    if (what_.empty()) what_ = "failed";
  }
  std::string what_;
};
