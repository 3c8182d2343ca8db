// One failure of a run and the catalogue it is numbered from.
//
// A failure is raised where it happens (as a RunFailure exception carrying a
// RunError) and reported in one place, the run end, which prints the
// catalogue text and exits with the number as status.
#pragma once

#include <exception>
#include <string>
#include <string_view>

enum class ErrorSeverity { Error, Severe };

// Catalogue numbers. Each is also the exit status of a run that ends with it.
namespace err {
inline constexpr int kAccessDenied = 9;
inline constexpr int kCannotOverwrite = 10;
inline constexpr int kEndOfFile = 24;
inline constexpr int kCloseError = 28;
inline constexpr int kFileNotFound = 29;
inline constexpr int kOpenFailure = 30;
inline constexpr int kWriteError = 38;
inline constexpr int kReadError = 39;
inline constexpr int kNoVirtualMemory = 41;
inline constexpr int kNoSuchDevice = 42;
inline constexpr int kBadFileName = 43;
inline constexpr int kWriteReadOnly = 47;
inline constexpr int kConversionError = 64;
inline constexpr int kBufferOutOfMemory = 98;
inline constexpr int kInterrupt = 200;
}  // namespace err

struct RunError {
  int number = 0;
  ErrorSeverity severity = ErrorSeverity::Severe;
  int unit = 0;
  // The unit's file: an absolute path, "CONIN$", "CONOUT$", or empty for an
  // empty name. For the interrupt report it holds the event word.
  std::string fileName;
};

// Returns the error `number` of the catalogue raised on `unit` / `fileName`,
// with the catalogue's severity.
RunError makeRunError(int number, int unit, std::string fileName);

// Returns the catalogue text of the error with the unit put in at %d and the
// file name (or event word) at %s; an empty text for a number not catalogued.
std::string messageText(const RunError& error);

// Carries a RunError from the failing statement up to the entry point.
class RunFailure : public std::exception {
 public:
  explicit RunFailure(RunError error) : error_(std::move(error)) {}
  const RunError& error() const { return error_; }
  const char* what() const noexcept override { return "run failure"; }

 private:
  RunError error_;
};

// Throws RunFailure for makeRunError(number, unit, fileName), after telling
// the raise observer, if one is set.
[[noreturn]] void raiseRunError(int number, int unit, std::string fileName);

// Called with the number of every error raised, at the point of raising and
// before the stack unwinds; a run sets one to keep that point for its report.
using RaiseObserver = void (*)(int number);
void setRaiseObserver(RaiseObserver observer);
