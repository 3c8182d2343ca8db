/*
 * Opens inputs with a bounded wait on named pipes, and copies input that cannot be read twice into
 * an unnamed temporary spool file. openInput opens a name through openWaitingForPipe, then uses
 * fstat to refuse a folder. spoolInput fills a file from openSpoolFile and rewinds it.
 * copyFromStart later rewinds that spool and writes all of it to an output. The alarm flag is
 * shared between the pipe open and its SIGALRM handler, and the earlier handler is put back before
 * the open returns.
 */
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

using Code = Status::Code;

// Set only by the alarm handler, and reset before each open, so an alarm from an earlier call
// cannot refuse a later open.
volatile sig_atomic_t gWaitedTooLong = 0;
extern "C" void onPipeWaitOver(int) { gWaitedTooLong = 1; }

}  // namespace

// A function-local static so that a test can assign through the returned reference; it starts at
// kPipeCopyLimitBytes and is shared by every caller.
long long& pipeCopyLimit() {
  static long long limit = kPipeCopyLimitBytes;
  return limit;
}

// A named pipe is opened blocking, as its reader or writer must be, but the
// open waits at most kPipeWaitSeconds for the other end: an alarm
// interrupts it.
Status openWaitingForPipe(const std::string& name, int flags, UniqueFd& fd) {
  struct stat info {};
  // Only a FIFO gets the alarm; if stat fails, the open below runs with no time limit and reports
  // its own error.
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
  int opened = -1;
  for (;;) {
    opened = systemCalls().open(name.c_str(), flags, 0);
    // EINTR from some other signal retries the open; EINTR after the alarm has fired ends the loop
    // with opened still at -1.
    if (opened >= 0 || errno != EINTR || gWaitedTooLong != 0) break;
  }
  // errno is saved before alarm and sigaction run, since either may overwrite it.
  const int error = errno;
  // The alarm is cancelled and the earlier SIGALRM action restored on both success and failure.
  if (pipe) {
    ::alarm(0);
    ::sigaction(SIGALRM, &previous, nullptr);
  }
  if (opened >= 0) {
    fd = UniqueFd(opened);
    return {};
  }
  // The flag is tested before errno, so a timed-out open reports kRefused rather than the EINTR
  // the open returned.
  if (gWaitedTooLong != 0) {
    // A reader waits for a writer, so O_RDONLY names "writing" as the missing end, and any other
    // access mode names "reading".
    const char* otherEnd = (flags & O_ACCMODE) == O_RDONLY ? "writing" : "reading";
    return Status::failed(Code::kRefused, std::string("is a named pipe that no program opened for ") + otherEnd +
                                              " within " + std::to_string(kPipeWaitSeconds) + " seconds");
  }
  return Status::fromErrno(Code::kSystemCall, error);
}

Status openInput(const std::string& name, const char* folderWords, InputFile& input) {
  // owned stays empty for standard input; only a descriptor opened here goes into it.
  if (name == "-") {
    input.fd = STDIN_FILENO;
  } else {
    if (Status opened = openWaitingForPipe(name, O_RDONLY | O_CLOEXEC, input.owned); !opened.ok()) return opened;
    input.fd = input.owned.get();
  }
  Status why;
  if (::fstat(input.fd, &input.info) != 0)
    why = Status::fromErrno(Code::kSystemCall, errno);
  else if (S_ISDIR(input.info.st_mode))
    why = Status::failed(Code::kRefused, folderWords);
  // On failure fd becomes -1 and owned is closed; the close's own status is dropped, so the first
  // reason is the one returned.
  if (!why.ok()) (void)closeInput(input);
  return why;
}

Status closeInput(InputFile& input) {
  // fd is cleared before the close, so the InputFile no longer names the descriptor even when the
  // close fails.
  input.fd = -1;
  return input.owned.close().within("cannot be closed");
}

Status openSpoolFile(UniqueFd& spool) {
  const char* named = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp.
  const std::string folder = named != nullptr && *named != '\0' ? named : "/tmp";
  int fd = openRetrying(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A file system without unnamed files: a named one, removed at once.
  // (WebAssembly's runtime under Node refuses the flag as EINVAL, and its
  // tmpfile() left every file it made in /tmp, until a name came again.)
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // mkostemp replaces the six X's in place, so the name must be a writable string; unlinking at
    // once leaves only the descriptor.
    std::string name = folder + "/signfound-XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) return Status::fromErrno(Code::kSystemCall, errno);
  spool = UniqueFd(fd);
  return {};
}

Status spoolInput(int from, UniqueFd& spool, long long limit) {
  if (const Status opened = openSpoolFile(spool); !opened.ok())
    return Status::failed(Code::kSystemCall, "cannot be copied to a temporary file: " + opened.message());
  // Every failure after the spool opens closes it first, so a failed call leaves nothing open;
  // errors from that close are dropped in favour of the reason.
  const auto fail = [&](Status why) {
    (void)spool.close();
    return why;
  };
  std::vector<char> block(64 * 1024);
  long long total = 0;
  for (;;) {
    const ssize_t got = readSome(from, block.data(), block.size());
    if (got < 0) return fail(Status::fromErrno(Code::kReadFailed, "cannot be read to its end", errno));
    if (got == 0) break;
    // The test comes before the write, so the spool never holds more than the limit, and a
    // negative limit turns it off. Example: at 256 MB, with 255.99 MB already copied, a 64 KB
    // block would pass the limit and is refused; the message says 256 (268435456 / 1048576).
    if (limit >= 0 && total + got > limit)
      return fail(Status::failed(Code::kRefused, "holds more than the " + std::to_string(limit / (1024 * 1024)) +
                                                     " MB copied of a deck from a pipe or a terminal to be read "
                                                     "twice; save it to a file and name the file"));
    if (const Status copied = writeAll(spool.get(), std::string_view(block.data(), static_cast<size_t>(got)));
        !copied.ok())
      return fail(copied.within("cannot be copied to a temporary file"));
    total += got;
  }
  // Rewinding leaves the spool at its start, ready for the first read; any result but 0 counts as
  // failure.
  if (::lseek(spool.get(), 0, SEEK_SET) != 0)
    return fail(Status::fromErrno(Code::kSystemCall, "cannot be copied to a temporary file", errno));
  return {};
}

Status copyFromStart(int from, int to) {
  // writeAll fills this through its last pointer, so both failure messages can tell whether any
  // byte reached `to`.
  size_t written = 0;
  const auto unread = [&](int error) {
    return Status::fromErrno(Code::kReadFailed, "cannot be read back from its temporary file", error)
        .followedBy(written > 0 ? "; what it holds is incomplete" : "; nothing written");
  };
  // The spool is rewound first, so it can be copied out even after it has been read through.
  if (::lseek(from, 0, SEEK_SET) != 0) return unread(errno);
  std::vector<char> block(64 * 1024);
  for (;;) {
    const ssize_t got = readSome(from, block.data(), block.size());
    if (got < 0) return unread(errno);
    if (got == 0) return {};
    if (const Status copied = writeAll(to, std::string_view(block.data(), static_cast<size_t>(got)), nullptr, &written);
        !copied.ok())
      return copied.within("cannot be written")
          .followedBy(written > 0 ? "; what it holds is incomplete" : "; nothing written");
  }
}
