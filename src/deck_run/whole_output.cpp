/*
 * Builds the run's output deck in a temporary file and makes it visible only on commit. For a
 * regular file, or a name that does not exist yet, open makes a hidden file beside the target with
 * links resolved; commit fsyncs it, closes it and renames it over the target. For standard output,
 * devices and pipes, the deck is spooled to an unnamed temporary file, which commit rewinds and
 * copies out. write buffers up to kBufferSize before flushing. abandon, which the destructor also
 * runs, closes the descriptor and removes any named temporary file.
 */
#include "deck_run/whole_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/system_calls.h"

namespace {

constexpr size_t kBufferSize = 64 * 1024;

std::string lastError() { return std::strerror(errno); }

// Loops over partial writes and retries on EINTR. A write that returns 0 sets errno to EIO, so
// callers reading lastError get a meaningful cause.
bool writeAllTo(int fd, const char* at, size_t left) {
  while (left > 0) {
    const ssize_t written = systemCalls().write(fd, at, left);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    at += written;
    left -= static_cast<size_t>(written);
  }
  return true;
}

// A pipe or a file can be read while it is written; a terminal can be both
// the input and the output without harm.
bool canBeOverwritten(const struct stat& info) { return S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode); }

}  // namespace

std::string outputOverInput(const std::string& path, const std::vector<struct stat>& inputs) {
  struct stat output {};
  // /dev/stdin and /proc/self/fd/N lead to the file they stand for.
  const int found = path.empty() ? ::fstat(STDOUT_FILENO, &output) : ::stat(path.c_str(), &output);
  // An output that cannot be stat'ed, or that is a device or terminal, is never refused.
  if (found != 0 || !canBeOverwritten(output)) return {};
  for (const struct stat& input : inputs)
    if (input.st_dev == output.st_dev && input.st_ino == output.st_ino)
      return "is also an input of this run; choose another output";
  return {};
}

WholeOutput::~WholeOutput() { abandon(); }

std::string WholeOutput::open(const std::string& path) {
  target_ = path;
  struct stat info {};
  const bool exists = !path.empty() && ::stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return "is a folder";
  // Only a regular file, or a name not yet present, is replaced by a rename; anything else falls
  // through to spooling.
  if (!path.empty() && (!exists || S_ISREG(info.st_mode))) {
    // A link is followed, so that the file it names is the one replaced.
    char resolved[PATH_MAX];
    if (exists && ::realpath(path.c_str(), resolved) != nullptr) target_ = resolved;
    const size_t slash = target_.rfind('/');
    // For example, "/deck" gives the folder "/" and base "deck", "a/b" gives "a" and "b", and "b"
    // gives "." and "b".
    const std::string folder = slash == std::string::npos ? "." : target_.substr(0, slash + (slash == 0 ? 1 : 0));
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // The temporary file is hidden in the target's own folder, for example "a/.b.XXXXXX", so the
    // rename stays within one file system.
    std::string name = (folder == "/" ? "/" : folder + "/") + "." + base + ".XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) return "cannot be written (" + lastError() + ")";
    temporary_ = name;
    renamed_ = true;
    // The new file gets the mode the old one had, or the one a new file
    // would get.
    mode_t mode = info.st_mode & 07777;
    if (!exists) {
      // umask can only be read by setting it, so it is restored at once; a mask of 022 gives mode
      // 0644.
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    if (::fchmod(fd_, mode) != 0) {
      const std::string why = lastError();
      abandon();
      return "cannot be written (" + why + ")";
    }
    return {};
  }
  // Standard output, a device or a pipe: the deck is spooled and copied.
  const char* folder = std::getenv("TMPDIR");
  // O_TMPFILE makes a file with no name, so nothing is left behind if the run dies.
  fd_ = ::open(folder != nullptr && *folder != '\0' ? folder : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    // The dup lets the descriptor outlive the fclose that releases the FILE.
    std::FILE* fallback = std::tmpfile();
    if (fallback != nullptr) {
      fd_ = ::dup(::fileno(fallback));
      std::fclose(fallback);
    }
  }
  if (fd_ < 0) return "cannot be spooled to a temporary file (" + lastError() + ")";
  renamed_ = false;
  return {};
}

void WholeOutput::write(std::string_view bytes) {
  buffer_.append(bytes);
  // Bytes collect in the buffer, and flush writes them out once the buffer reaches kBufferSize.
  if (buffer_.size() >= kBufferSize) flush();
}

void WholeOutput::flush() {
  if (!writeAllTo(fd_, buffer_.data(), buffer_.size())) throw DeckOutputFailure(lastError());
  buffer_.clear();
}

std::string WholeOutput::commit() {
  if (fd_ < 0) return "was not opened";
  try {
    flush();
  } catch (const DeckOutputFailure& failure) {
    abandon();
    return std::string("cannot be written (") + failure.what() + ")";
  }
  if (renamed_) {
    // fd_ is cleared before abandon, so the descriptor that close was already called on is not
    // closed again.
    if (::fsync(fd_) != 0 || systemCalls().close(fd_) != 0) {
      fd_ = -1;
      const std::string why = lastError();
      abandon();
      return "cannot be written (" + why + ")";
    }
    fd_ = -1;
    // On failure, abandon unlinks the temporary file, and the target is left as it was.
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const std::string why = lastError();
      abandon();
      return "cannot be put in place (" + why + ")";
    }
    // Clearing the name keeps the destructor's abandon from unlinking anything after a successful
    // rename.
    temporary_.clear();
    return {};
  }
  int out = STDOUT_FILENO;
  if (!target_.empty()) {
    // The existing target is opened without creating or truncating it, since this path serves
    // devices and pipes.
    out = systemCalls().open(target_.c_str(), O_WRONLY | O_CLOEXEC, 0);
    if (out < 0) {
      const std::string why = lastError();
      abandon();
      return "cannot be opened (" + why + ")";
    }
  }
  std::string why;
  std::vector<char> block(kBufferSize);
  // The spool was written up to its end, so it is rewound before the copy.
  if (::lseek(fd_, 0, SEEK_SET) != 0) why = lastError();
  while (why.empty()) {
    const ssize_t got = systemCalls().read(fd_, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) why = lastError();
    // A count of 0 is end of file; a negative count has already set why.
    if (got <= 0) break;
    if (!writeAllTo(out, block.data(), static_cast<size_t>(got))) why = lastError();
  }
  // A close error is reported only when no earlier error is.
  if (out != STDOUT_FILENO && systemCalls().close(out) != 0 && why.empty()) why = lastError();
  abandon();
  return why.empty() ? why : "cannot be written (" + why + ")";
}

void WholeOutput::abandon() {
  if (fd_ >= 0) systemCalls().close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
  buffer_.clear();
}
