/*
 * Runs a program under test as a child whose standard streams are joined to the test by pipes, or
 * standard error by a packet socket so that each write arrives separately. A ProgramSession is
 * constructed to start the child. While the child runs, the test uses send, closeInput,
 * sendSignal, waitForOutput or waitUntil. finish then drains both outputs, reaps the child and
 * returns the result. The destructor kills and reaps a child that finish never reached. runProgram
 * does that sequence in one call, TempFolder gives each test a removable folder, and the
 * unprivileged helpers choose who the refusal tests run as.
 */
#include "program_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// Setting the descriptor to -1 makes a second call a no-op, which the destructor relies on after
// finish or closeInput.
void closeFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Returns the milliseconds left until `deadline`, never negative.
int millisecondsUntil(Clock::time_point deadline) {
  // Rounded down to whole milliseconds and clamped at zero, because a negative poll timeout would
  // mean waiting forever.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

}  // namespace

ProgramSession::ProgramSession(const ProgramOptions& options) : errorAsPackets_(options.errorAsPackets) {
  // A program that ends early must not kill the test when it is written to.
  signal(SIGPIPE, SIG_IGN);

  // A SOCK_SEQPACKET pair keeps each write the program makes to standard error as one packet,
  // which pump records separately in errWrites.
  int inputPipe[2], outputPipe[2], errorPair[2];
  check(pipe2(inputPipe, O_CLOEXEC) == 0, "pipe");
  check(pipe2(outputPipe, O_CLOEXEC) == 0, "pipe");
  if (options.errorAsPackets)
    check(socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, errorPair) == 0, "socketpair");
  else
    check(pipe2(errorPair, O_CLOEXEC) == 0, "pipe");
  // With outputClosed the read end is closed before fork, so the program's standard output has no
  // reader from the start and writes to it meet a broken pipe. output_ is then -1, and pump never
  // reads it.
  if (options.outputClosed) closeFd(outputPipe[0]);

  std::vector<std::string> words = options.launcher;
  // Launcher words come first, so the program and its arguments become the launcher's arguments.
  // Without a program given, SIGNFOUND_EXE is run.
  words.push_back(options.program.empty() ? std::string(SIGNFOUND_EXE) : options.program);
  words.insert(words.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  std::string workDir = options.workDir;

  pid_ = fork();
  check(pid_ >= 0, "fork");
  if (pid_ == 0) {
    // Only calls that are safe after fork until exec.
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    dup2(inputPipe[0], STDIN_FILENO);
    dup2(outputPipe[1], STDOUT_FILENO);
    dup2(errorPair[1], STDERR_FILENO);
    // An empty signal mask keeps signals the tests send from being held back by a mask inherited
    // from the test process.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  ::close(inputPipe[0]);
  ::close(outputPipe[1]);
  ::close(errorPair[1]);
  input_ = inputPipe[1];
  output_ = outputPipe[0];
  error_ = errorPair[0];
  if (options.errorAsPackets) shutdown(error_, SHUT_WR);
}

// A session dropped before finish kills the program with SIGKILL and reaps it. After finish pid_
// is -1 and this step is skipped.
ProgramSession::~ProgramSession() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  closeFd(input_);
  closeFd(output_);
  closeFd(error_);
}

// Retries on EINTR and continues after partial writes. Returns false once a write fails or writes
// nothing, as with EPIPE when the program has closed its input, since SIGPIPE is ignored here.
bool ProgramSession::send(std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(input_, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    text.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void ProgramSession::closeInput() { closeFd(input_); }

void ProgramSession::sendSignal(int number) { kill(pid_, number); }

// One poll, then at most one read for each ready stream. Returns false only when both streams are
// closed. A poll timeout or failure returns true with nothing read, so callers can tell an idle
// wait from having nothing left to read.
bool ProgramSession::pump(std::chrono::milliseconds wait) {
  pollfd fds[2] = {{output_, POLLIN, 0}, {error_, POLLIN, 0}};
  if (output_ < 0 && error_ < 0) return false;
  int ready = poll(fds, 2, static_cast<int>(wait.count()));
  if (ready <= 0) return true;
  char buffer[65536];
  if (fds[0].revents) {
    ssize_t got = ::read(output_, buffer, sizeof buffer);
    if (got > 0)
      result_.out.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
      closeFd(output_);
  }
  if (fds[1].revents) {
    // On the packet socket each recv gives one write of the program, so errWrites keeps the
    // program's write boundaries.
    ssize_t got = errorAsPackets_ ? recv(error_, buffer, sizeof buffer, 0) : ::read(error_, buffer, sizeof buffer);
    if (got > 0) {
      result_.err.append(buffer, static_cast<size_t>(got));
      if (errorAsPackets_) result_.errWrites.emplace_back(buffer, static_cast<size_t>(got));
    } else if (got == 0 || errno != EINTR) {
      closeFd(error_);
    }
  }
  return true;
}

// Searches everything gathered so far, so text that arrived before the call counts. Gives up when
// the deadline passes or standard output closes, even if standard error is still open.
bool ProgramSession::waitForOutput(std::string_view text, std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (result_.out.find(text) == std::string::npos) {
    if (Clock::now() >= deadline || output_ < 0) return false;
    pump(std::chrono::milliseconds(millisecondsUntil(deadline)));
  }
  return true;
}

// `ready` is tested before any wait, so a condition that already holds returns at once, even with
// a zero timeout.
bool ProgramSession::waitUntil(const std::function<bool()>& ready, std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (!ready()) {
    if (Clock::now() >= deadline) return false;
    // Polled: the outputs are read meanwhile, so the program never waits on a full pipe.
    if (!pump(std::chrono::milliseconds(std::min(millisecondsUntil(deadline), 5))))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Lists the program's open descriptors through /proc and compares each link target with `folder`
// plus a slash, so a sibling folder whose name only begins the same does not count. If the listing
// fails, as when the process has gone, the result is false.
bool ProgramSession::holdsFileIn(const std::string& folder) const {
  std::error_code error;
  const std::string prefix = folder + "/";
  for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid_) + "/fd", error)) {
    const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
    if (!error && target.string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Reads until both outputs close. When the deadline passes, timedOut is set, the program is killed
// and the deadline moves five seconds on. This repeats each time the new deadline passes, until
// both outputs are closed.
ProgramResult ProgramSession::finish(std::chrono::milliseconds timeout) {
  Clock::time_point deadline = Clock::now() + timeout;
  while (output_ >= 0 || error_ >= 0) {
    if (Clock::now() >= deadline) {
      result_.timedOut = true;
      kill(pid_, SIGKILL);
      deadline = Clock::now() + std::chrono::seconds(5);
    }
    // Each round waits at most 200 ms, so the deadline is checked often.
    pump(std::chrono::milliseconds(std::min(millisecondsUntil(deadline), 200)));
  }
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  closeFd(input_);
  // A program ended by a signal, including the timeout's SIGKILL, leaves exited false and sets
  // signal instead of status.
  result_.exited = WIFEXITED(status);
  if (result_.exited) result_.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result_.signal = WTERMSIG(status);
  return result_;
}

// The whole input is written and then closed, so the program sees end of file. Only after that are
// the outputs read, until finish's default timeout.
ProgramResult runProgram(std::string_view input, const ProgramOptions& options) {
  ProgramSession session(options);
  session.send(input);
  session.closeInput();
  return session.finish();
}

// mkdtemp makes a folder with a unique name in place of XXXXXX, created with mode 0700, which
// chmod then widens.
TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "signfound-XXXXXX").string();
  check(mkdtemp(pattern.data()) != nullptr, "mkdtemp");
  path_ = pattern;
  // Open to the unprivileged user the refusal tests run the program as.
  chmod(path_.c_str(), 0777);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Restore what a test took away so that everything can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Symbolic links are not followed, so a folder reached through a link is left alone. Folders
    // that deny access are skipped rather than ending the walk, and errors are ignored so that the
    // destructor never throws.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) chmod(it->path().c_str(), 0777);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(std::string_view name) const { return path_ + "/" + std::string(name); }

// An existing file is truncated. The stream is checked after writing, so a failed open or write
// throws with the path. Returns the full path.
std::string TempFolder::write(std::string_view name, std::string_view content) const {
  std::string path = file(name);
  std::ofstream stream(path, std::ios::binary | std::ios::trunc);
  stream << content;
  if (!stream) throw std::runtime_error("cannot write " + path);
  return path;
}

// Unlike readFile, a missing or unreadable file gives an empty string rather than throwing.
std::string TempFolder::read(std::string_view name) const {
  std::ifstream stream(file(name), std::ios::binary);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

// Uses lstat, so a dangling symbolic link counts as existing.
bool TempFolder::exists(std::string_view name) const {
  struct stat status {};
  return lstat(file(name).c_str(), &status) == 0;
}

// Sorted, so two listings compare equal whatever order the directory returns them in. A folder
// that cannot be listed throws.
std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(path_))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Only root can change user, so for any other user the launcher is empty and the program runs as
// the test does. As root, setpriv switches to user and group 65534 with no supplementary groups.
std::vector<std::string> unprivilegedLauncher() {
  if (geteuid() != 0) return {};
  return {"setpriv", "--reuid=" + std::to_string(unprivilegedUser()),
          "--regid=" + std::to_string(unprivilegedGroup()), "--clear-groups"};
}

// Agrees with the launcher: 65534 under root, otherwise the test's own ids, so an expected owner
// matches whoever ran the program.
uid_t unprivilegedUser() { return geteuid() == 0 ? 65534 : geteuid(); }

gid_t unprivilegedGroup() { return geteuid() == 0 ? 65534 : getegid(); }
