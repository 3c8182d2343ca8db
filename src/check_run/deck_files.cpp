#include "check_run/deck_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "check_run/complaint.h"
#include "check_run/local_time.h"
#include "deck/deck_reader.h"

namespace {

volatile sig_atomic_t gWaitedTooLong = 0;
extern "C" void onPipeWaitOver(int) { gWaitedTooLong = 1; }

// Opens a deck for reading. A named pipe is opened blocking, as a reader
// must be to see its writer's bytes, but the open waits at most
// kPipeWaitSeconds for a writer: an alarm interrupts it.
int openForReading(const std::string& name) {
  struct stat info {};
  const bool pipe = ::stat(name.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
  struct sigaction previous {};
  if (pipe) {
    struct sigaction action {};
    action.sa_handler = onPipeWaitOver;  // no SA_RESTART: the open is interrupted
    sigemptyset(&action.sa_mask);
    gWaitedTooLong = 0;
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

std::string openDeck(const std::string& name, const std::optional<FileIdentity>& output, OpenDeck& deck) {
  const bool standardInput = name == "-";
  gWaitedTooLong = 0;
  deck.fd = standardInput ? STDIN_FILENO : openForReading(name);
  deck.owned = !standardInput;
  if (deck.fd < 0) {
    const std::string why = gWaitedTooLong != 0 ? "is a named pipe that no program opened for writing within " +
                                                      std::to_string(kPipeWaitSeconds) + " seconds"
                                                : std::string(std::strerror(errno));
    complain(name, why);
    return why;
  }
  struct stat info {};
  if (::fstat(deck.fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    const std::string why = S_ISDIR(info.st_mode) ? "is a folder, not a deck" : std::strerror(errno);
    complain(name, why);
    closeDeck(name, deck);
    return why;
  }
  // Looked at again on the open file: a name changed since is caught too.
  if (output && sameData(FileIdentity{info.st_dev, info.st_ino, info.st_mode}, *output)) {
    const std::string why = "is also the output file; the deck is left as it is";
    complain(name, why);
    closeDeck(name, deck);
    return why;
  }
  if (S_ISREG(info.st_mode)) {
    deck.modified = localTimeText(info.st_mtime);
    deck.size = static_cast<long long>(info.st_size);
    const off_t at = ::lseek(deck.fd, 0, SEEK_CUR);
    deck.start = at < 0 ? 0 : at;
  }
  return {};
}

std::string makeRereadable(const std::string& name, OpenDeck& deck) {
  struct stat info {};
  if (::fstat(deck.fd, &info) == 0 && S_ISREG(info.st_mode)) return {};
  const char* folder = std::getenv("TMPDIR");
  int spool = openRetrying(folder != nullptr && *folder != '\0' ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  // A file system without unnamed files: a named one, removed at once.
  std::FILE* fallback = nullptr;
  if (spool < 0 && (errno == EOPNOTSUPP || errno == EISDIR) && (fallback = std::tmpfile()) != nullptr)
    spool = ::dup(::fileno(fallback));
  if (fallback != nullptr) std::fclose(fallback);
  if (spool < 0) {
    const std::string why = std::string("cannot be copied to a temporary file: ") + std::strerror(errno);
    complain(name, why);
    return why;
  }
  const auto fail = [&](const std::string& why) {
    complain(name, why);
    systemCalls().close(spool);
    return why;
  };
  std::vector<char> block(DeckReader::kBlockSize);
  long long total = 0;
  for (;;) {
    const ssize_t got = readSome(deck.fd, block.data(), block.size());
    if (got < 0) return fail(std::string("cannot be read to its end (") + std::strerror(errno) + ")");
    if (got == 0) break;
    if (total + got > kSpoolLimitBytes)
      return fail("holds more than the " + std::to_string(kSpoolLimitBytes / (1024 * 1024)) +
                  " MB the sheet copies of a deck from a pipe or a terminal; save it to a file and name the file");
    if (!writeAll(spool, std::string_view(block.data(), static_cast<size_t>(got))))
      return fail(std::string("cannot be copied to a temporary file: ") + std::strerror(errno));
    total += got;
  }
  if (const std::string why = closeDeck(name, deck); !why.empty()) {
    systemCalls().close(spool);
    return why;
  }
  deck.fd = spool;
  deck.owned = true;
  deck.start = 0;
  deck.size = total;
  return {};
}

std::string closeDeck(const std::string& name, OpenDeck& deck) {
  std::string why;
  if (deck.owned && deck.fd >= 0 && systemCalls().close(deck.fd) != 0 && errno != EINTR) {
    why = std::string("cannot be closed (") + std::strerror(errno) + ")";
    complain(name, why);
  }
  deck.fd = -1;
  return why;
}
