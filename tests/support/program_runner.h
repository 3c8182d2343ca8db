// Drives the built program as a user would: its standard input is a pipe the
// test writes to, its standard output and standard error are captured, and it
// runs in a folder of the test's own. Shared by every end-to-end test.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct ProgramResult {
  bool exited = false;  // ended through exit (not by a signal, not killed)
  int status = -1;      // the exit status when exited
  int signal = 0;       // the signal that ended it otherwise
  bool timedOut = false;
  std::string out;
  std::string err;
  // Standard error, one entry per write, when it was a packet socket.
  std::vector<std::string> errWrites;
};

struct ProgramOptions {
  std::string program;                // empty: the built signfound
  std::string workDir;                // empty: the test's own
  std::vector<std::string> launcher;  // put before the program (e.g. setpriv ...)
  std::vector<std::string> arguments;  // put after the program
  bool outputClosed = false;          // standard output is a pipe nobody reads
  bool errorAsPackets = false;        // standard error keeps each write apart
};

class ProgramSession {
 public:
  explicit ProgramSession(const ProgramOptions& options = {});
  ~ProgramSession();
  ProgramSession(const ProgramSession&) = delete;
  ProgramSession& operator=(const ProgramSession&) = delete;

  // Writes text to the program's standard input; false once it is gone.
  bool send(std::string_view text);
  // Ends the program's standard input.
  void closeInput();
  // Reads standard output until it holds `text`; false at its end or on timeout.
  bool waitForOutput(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Reads both outputs while it waits until `ready()` holds: a sign that the
  // program has come to where the test wants it. False when the sign has
  // not come within `timeout` (a limit for a program that hangs, never a
  // wait for the program to get ready).
  bool waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout = std::chrono::seconds(60));
  // Whether the program holds a file of `folder` open, named or unnamed
  // (O_TMPFILE), as /proc shows its descriptors.
  bool holdsFileIn(const std::string& folder) const;
  void sendSignal(int number);
  // Reads both outputs to their end and waits for the program; kills it after
  // the timeout.
  ProgramResult finish(std::chrono::milliseconds timeout = std::chrono::seconds(60));

 private:
  // Reads what is ready (waiting at most `wait`); false when nothing is left.
  bool pump(std::chrono::milliseconds wait);

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  int error_ = -1;
  bool errorAsPackets_ = false;
  ProgramResult result_;
};

// Runs the program with `input` as its whole standard input.
ProgramResult runProgram(std::string_view input, const ProgramOptions& options = {});

// A folder of its own for one test, removed with everything in it at the end.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  // Returns the absolute path of `name` in the folder.
  std::string file(std::string_view name) const;
  // Creates or replaces `name` with `content`; returns its path.
  std::string write(std::string_view name, std::string_view content) const;
  // Returns the content of `name`.
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // The names of what the folder holds, sorted.
  std::vector<std::string> names() const;

 private:
  std::string path_;
};

// The command prefix under which the program is refused what its files deny:
// another user id when the tests run as root (root passes every permission
// check), none otherwise.
std::vector<std::string> unprivilegedLauncher();
// The user id the program runs as under that launcher.
uid_t unprivilegedUser();
gid_t unprivilegedGroup();
