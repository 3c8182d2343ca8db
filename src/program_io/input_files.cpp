#include "program_io/input_files.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/system_calls.h"

namespace {

volatile sig_atomic_t gWaitedTooLong = 0;
extern "C" void onPipeWaitOver(int) { gWaitedTooLong = 1; }

}  // namespace

// A named pipe is opened blocking, as its reader or writer must be, but the
// open waits at most kPipeWaitSeconds for the other end: an alarm
// interrupts it.
int openWaitingForPipe(const std::string& name, int flags, bool& gaveUp) {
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
    fd = systemCalls().open(name.c_str(), flags, 0);
    if (fd >= 0 || errno != EINTR || gWaitedTooLong != 0) break;
  }
  if (pipe) {
    const int error = errno;
    ::alarm(0);
    ::sigaction(SIGALRM, &previous, nullptr);
    errno = error;
  }
  gaveUp = fd < 0 && gWaitedTooLong != 0;
  return fd;
}

IoStatus openInput(const std::string& name, const char* folderWords, InputFile& input) {
  const bool standardInput = name == "-";
  bool gaveUp = false;
  input.fd = standardInput ? STDIN_FILENO : openWaitingForPipe(name, O_RDONLY | O_CLOEXEC, gaveUp);
  input.owned = !standardInput;
  if (input.fd < 0) {
    return gaveUp ? IoStatus::failed("is a named pipe that no program opened for writing within " +
                                     std::to_string(kPipeWaitSeconds) + " seconds")
                  : IoStatus::fromErrno();
  }
  IoStatus why;
  if (::fstat(input.fd, &input.info) != 0)
    why = IoStatus::fromErrno();
  else if (S_ISDIR(input.info.st_mode))
    why = IoStatus::failed(folderWords);
  if (!why.ok()) closeInput(input);
  return why;
}

IoStatus closeInput(InputFile& input) {
  IoStatus why;
  if (input.owned && input.fd >= 0 && systemCalls().close(input.fd) != 0 && errno != EINTR)
    why = IoStatus::failedWithErrno("cannot be closed");
  input.fd = -1;
  return why;
}

IoStatus openSpoolFile(int& fd) {
  const char* named = std::getenv("TMPDIR");
  const std::string folder = named != nullptr && *named != '\0' ? named : "/tmp";
  fd = openRetrying(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A file system without unnamed files: a named one, removed at once.
  // (WebAssembly's runtime under Node refuses the flag as EINVAL, and its
  // tmpfile() left every file it made in /tmp, until a name came again.)
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    std::string name = folder + "/signfound-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  return fd < 0 ? IoStatus::fromErrno() : IoStatus();
}

IoStatus spoolInput(int from, int& spool, long long limit) {
  if (const IoStatus opened = openSpoolFile(spool); !opened.ok())
    return IoStatus::failed("cannot be copied to a temporary file: " + opened.what());
  const auto fail = [&](IoStatus why) {
    systemCalls().close(spool);
    spool = -1;
    return why;
  };
  std::vector<char> block(64 * 1024);
  long long total = 0;
  for (;;) {
    const ssize_t got = readSome(from, block.data(), block.size());
    if (got < 0) return fail(IoStatus::failedWithErrno("cannot be read to its end"));
    if (got == 0) break;
    if (limit >= 0 && total + got > limit)
      return fail(IoStatus::failed("holds more than the " + std::to_string(limit / (1024 * 1024)) +
                                   " MB copied of a deck from a pipe or a terminal to be read twice; save it to a "
                                   "file and name the file"));
    if (!writeAll(spool, std::string_view(block.data(), static_cast<size_t>(got))))
      return fail(IoStatus::failedWithErrno("cannot be copied to a temporary file"));
    total += got;
  }
  if (::lseek(spool, 0, SEEK_SET) != 0) return fail(IoStatus::failedWithErrno("cannot be copied to a temporary file"));
  return {};
}

IoStatus copyFromStart(int from, int to) {
  size_t written = 0;
  const auto unread = [&] {
    const bool partWritten = written > 0;
    return IoStatus::failedWithErrno("cannot be read back from its temporary file")
        .followedBy(partWritten ? "; what it holds is incomplete" : "; nothing written");
  };
  if (::lseek(from, 0, SEEK_SET) != 0) return unread();
  std::vector<char> block(64 * 1024);
  for (;;) {
    const ssize_t got = readSome(from, block.data(), block.size());
    if (got < 0) return unread();
    if (got == 0) return {};
    if (!writeAll(to, std::string_view(block.data(), static_cast<size_t>(got)), nullptr, &written))
      return IoStatus::failedWithErrno("cannot be written")
          .followedBy(written > 0 ? "; what it holds is incomplete" : "; nothing written");
  }
}
