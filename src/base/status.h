// How a step of the way in or out went: all well, or a code that says which
// way it failed and a message in words that follow the name of the file or
// stream it was about ("cannot be written (No space left on device)"). The
// one way the tools' runs and their inputs and outputs report a failure;
// signfound's own numbered errors stay RunFailure (base/run_error.h).
#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

class Status {
 public:
  enum class Code {
    kOk,
    kReadFailed,   // an input could not be read
    kWriteFailed,  // an output could not take its bytes
    kSystemCall,   // an open, close, look, copy or rename failed
    kRefused,      // the tool will not: a folder, an output that is an input, a pipe no one opened
  };

  // All well.
  Status() = default;
  static Status failed(Code code, std::string message);
  // The system's words for the error `number` (an errno): "No such file or directory".
  static Status fromErrno(Code code, int number);
  // `what` followed by the system's words for `number`: "cannot be read (Input/output error)".
  static Status fromErrno(Code code, std::string_view what, int number);

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  const std::string& message() const { return message_; }

  // The same failure said with more after it ("; it is left as it was").
  Status followedBy(std::string_view more) const;
  // The same failure inside `what`: "cannot be closed (Input/output error)".
  Status within(std::string_view what) const;

 private:
  Status(Code code, std::string message);
  Code code_ = Code::kOk;
  std::string message_;
};

// A failure thrown where unwinding says it more plainly than a return:
// from the depth of a reader or a writer up to the run that named the
// stream. Its what() is the status's message.
class StatusError : public std::exception {
 public:
  explicit StatusError(Status status) : status_(std::move(status)) {}
  const Status& status() const { return status_; }
  const char* what() const noexcept override { return status_.message().c_str(); }

 private:
  Status status_;
};
