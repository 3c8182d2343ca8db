/*
 * Runs a command as the leader of a process group of its own, feeds it the given input and gathers
 * both outputs through pipes in one poll loop, until both outputs close or the time limit passes.
 * On a timeout the whole group is killed. In every case the group is killed again once the leader
 * has ended, and only then is the leader reaped, so no helper outlives the run. readFile and
 * checkOutput build on this for the tests.
 */
#include "command_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Turns a failed setup call into an exception carrying errno's message, so the test shows why the
// run could not start.
void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

CommandResult runCommand(const std::vector<std::string>& argv, const CommandOptions& options) {
  // Ignored in the test process so that writing to a command that has closed its input makes write
  // fail instead of ending the test. The child restores the default before exec.
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2];
  // O_CLOEXEC keeps every pipe end out of the executed command. dup2 clears the flag on the copies
  // made for its standard descriptors.
  check(pipe2(in, O_CLOEXEC) == 0 && pipe2(out, O_CLOEXEC) == 0 && pipe2(err, O_CLOEXEC) == 0, "pipe");
  std::vector<std::string> words = argv;
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  const std::string workDir = options.workDir;

  const pid_t pid = fork();
  check(pid >= 0, "fork");
  if (pid == 0) {
    // A group of its own, so that a time limit ends every helper it started.
    setpgid(0, 0);
    // A working folder that cannot be entered ends the child with 127, the same status as a
    // command that cannot be executed.
    if (!workDir.empty() && chdir(workDir.c_str()) != 0) _exit(127);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    signal(SIGPIPE, SIG_DFL);
    execvp(args[0], args.data());
    _exit(127);
  }
  // Also set in the parent, so the group exists before any kill(-pid) below, whichever process
  // runs first.
  setpgid(pid, pid);
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);

  CommandResult result;
  const auto deadline = std::chrono::steady_clock::now() + options.timeLimit;
  size_t written = 0;
  int inFd = in[1];
  // With no input the write end is closed at once, so the command sees end of file instead of
  // waiting for input.
  if (options.input.empty()) {
    ::close(inFd);
    inFd = -1;
  }
  int outFd = out[0], errFd = err[0];
  char block[65536];
  while (outFd >= 0 || errFd >= 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      break;
    }
    // poll ignores a slot whose descriptor is -1, so closed streams can stay in the array. A
    // hang-up also sets revents, and the read or write that follows then gets end of file or an
    // error and closes the stream.
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    // An interrupted poll just goes round again. Any other failure ends the loop as though both
    // outputs had closed.
    if (poll(fds, 3, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? outFd : errFd;
      if (fd < 0 || fds[i].revents == 0) continue;
      const ssize_t got = ::read(fd, block, sizeof block);
      if (got > 0) {
        (i == 0 ? result.out : result.err).append(block, static_cast<size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
      }
    }
    if (inFd >= 0 && fds[2].revents != 0) {
      const ssize_t put = ::write(inFd, options.input.data() + written, options.input.size() - written);
      if (put > 0) written += static_cast<size_t>(put);
      // A failed write, such as EPIPE from a command that closed its input, closes the write end,
      // and so does writing the last byte. Either way the command sees end of file.
      if (put < 0 || written == options.input.size()) {
        ::close(inFd);
        inFd = -1;
      }
    }
  }
  for (int fd : {inFd, outFd, errFd})
    if (fd >= 0) ::close(fd);
  // Killed before waiting, so the waitid below does not wait on a command that would never end.
  if (result.timedOut) kill(-pid, SIGKILL);
  // Helpers of the group that outlive their parent are ended with it, while
  // the unreaped parent still holds the group's id.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A run that timed out keeps exited false and status -1, whatever the wait reports.
  if (!result.timedOut && WIFEXITED(status)) {
    result.exited = true;
    result.status = WEXITSTATUS(status);
  }
  return result;
}

// Binary mode returns the bytes unchanged. A file that cannot be opened throws instead of giving
// an empty string.
std::string readFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  if (!stream) throw std::runtime_error("cannot read " + path);
  std::ostringstream content;
  content << stream.rdbuf();
  return content.str();
}

std::string checkOutput(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{SIGNFOUND_CHECK_EXE};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const CommandResult result = runCommand(argv);
  // Statuses 0 to 2 count as answers. Any other status, a signal or a timeout fails the current
  // test, but what standard output got is still returned.
  EXPECT_TRUE(result.exited && result.status <= 2) << "status " << result.status << ": " << result.err;
  return result.out;
}
