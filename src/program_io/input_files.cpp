#include "program_io/input_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/file_io.h"
#include "base/system_calls.h"

namespace {

volatile sig_atomic_t gWaitedTooLong = 0;
extern "C" void onPipeWaitOver(int) { gWaitedTooLong = 1; }

// A named pipe is opened blocking, as a reader must be to see its writer's
// bytes, but the open waits at most kPipeWaitSeconds for a writer: an alarm
// interrupts it.
int openForReading(const std::string& name) {
  struct stat info {};
  const bool pipe = ::stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  struct sigaction previous {};
  gWaitedTooLong = 0;
  if (pipe) {
    struct sigaction action {};
    action.sa_handler = onPipeWaitOver;  // no SA_RESTART: the open is interrupted
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, &previous);
    ::alarm(kPipeWaitSeconds);
  }
  int fd = -1;
  for (;;) {
    fd = systemCalls().open(name.c_str(), O_RDONLY | O_CLOEXEC, 0);
    if (fd >= 0 || errno != EINTR || gWaitedTooLong != 0) break;
  }
  if (pipe) {
    const int error = errno;
    ::alarm(0);
    ::sigaction(SIGALRM, &previous, nullptr);
    errno = error;
  }
  return fd;
}

}  // namespace

std::string openInput(const std::string& name, const char* folderWords, InputFile& input) {
  const bool standardInput = name == "-";
  gWaitedTooLong = 0;
  input.fd = standardInput ? STDIN_FILENO : openForReading(name);
  input.owned = !standardInput;
  if (input.fd < 0) {
    return gWaitedTooLong != 0 ? "is a named pipe that no program opened for writing within " +
                                     std::to_string(kPipeWaitSeconds) + " seconds"
                               : std::string(std::strerror(errno));
  }
  std::string why;
  if (::fstat(input.fd, &input.info) != 0)
    why = std::strerror(errno);
  else if (S_ISDIR(input.info.st_mode))
    why = folderWords;
  if (!why.empty()) closeInput(input);
  return why;
}

std::string closeInput(InputFile& input) {
  std::string why;
  if (input.owned && input.fd >= 0 && systemCalls().close(input.fd) != 0 && errno != EINTR)
    why = std::string("cannot be closed (") + std::strerror(errno) + ")";
  input.fd = -1;
  return why;
}

int openSpoolFile() {
  const char* folder = std::getenv("TMPDIR");
  int spool =
      openRetrying(folder != nullptr && *folder != '\0' ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A file system without unnamed files: a named one, removed at once.
  // (WebAssembly's runtime under Node refuses the flag as EINVAL.)
  std::FILE* fallback = nullptr;
  if (spool < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) && (fallback = std::tmpfile()) != nullptr)
    spool = ::dup(::fileno(fallback));
  if (fallback != nullptr) {
    const int error = errno;
    std::fclose(fallback);
    errno = error;
  }
  return spool;
}

std::string copyFromStart(int from, int to) {
  const auto unread = [] {
    return std::string("cannot be read back from its temporary file (") + std::strerror(errno) + ")";
  };
  if (::lseek(from, 0, SEEK_SET) != 0) return unread();
  std::vector<char> block(64 * 1024);
  for (;;) {
    const ssize_t got = readSome(from, block.data(), block.size());
    if (got < 0) return unread();
    if (got == 0) return {};
    if (!writeAll(to, std::string_view(block.data(), static_cast<size_t>(got))))
      return std::string("cannot be written (") + std::strerror(errno) + ")";
  }
}
