#include "program_io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "program_io/ending_signals.h"
#include "program_io/input_files.h"

namespace {

using Code = Status::Code;

FileIdentity identityOf(const struct stat& info) { return FileIdentity{info.st_dev, info.st_ino, info.st_mode}; }

// Six letters that make a temporary name unlikely to be taken.
std::string randomSuffix() {
  static unsigned long counter = 0;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  unsigned long long mix = static_cast<unsigned long long>(now.tv_nsec) * 6364136223846793005ULL +
                           static_cast<unsigned long long>(::getpid()) * 1442695040888963407ULL + ++counter * 40503ULL;
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix;
  for (int i = 0; i < 6; ++i) {
    suffix += kLetters[mix % 36];
    mix /= 36;
  }
  return suffix;
}

// The name a chain of links ends at, whether or not a file is there yet
// (a dangling link is written through, as a shell's > does). A loop is left
// for the open to refuse.
std::string followLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) return path;
    target.resize(static_cast<size_t>(length));
    if (target[0] != '/') {
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;
}

// The temporary name beside `path`: ".NAME.xxxxxx", the name shortened so
// that the whole stays within a file name's limit.
std::string temporaryBeside(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "" : path.substr(0, slash);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  constexpr size_t kAdded = 8;  // the dot before, the dot and six letters after
  if (base.size() + kAdded > NAME_MAX) base.resize(NAME_MAX - kAdded);
  return folder + "/." + base + "." + randomSuffix();
}

}  // namespace

std::optional<FileIdentity> deckIdentity(const std::string& name) {
  struct stat info {};
  if (name == "-" ? ::fstat(STDIN_FILENO, &info) != 0 : ::stat(name.c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

bool sameData(const FileIdentity& deck, const FileIdentity& output) {
  return deck == output && (S_ISREG(deck.mode) || S_ISFIFO(deck.mode));
}

OutputFile::~OutputFile() {
  if (owned_.isOpen()) (void)abandon();
}

Status OutputFile::plan(const std::string& path) {
  if (path.empty() || path == "-") {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) == 0) identity_ = identityOf(info);
    return {};
  }
  toStandardOutput_ = false;
  shownName_ = path;
  path_ = path;
  // The link stays a link: what it points at is replaced, or made.
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    struct stat target {};
    if (resolved)
      path_ = resolved.get();
    else if (::stat(path.c_str(), &target) != 0 && errno == ENOENT)
      path_ = followLinks(path);  // a link to a file not made yet
  }
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return Status::failed(Code::kRefused, "is a folder, not a file");
    // Standard output named as a file (/dev/stdout, or a file the shell
    // opened it on, maybe for appending) is written as standard output.
    struct stat standard {};
    if (::fstat(STDOUT_FILENO, &standard) == 0 && standard.st_dev == info.st_dev && standard.st_ino == info.st_ino) {
      toStandardOutput_ = true;
      identity_ = identityOf(info);
      return {};
    }
    identity_ = identityOf(info);
    replace_ = S_ISREG(info.st_mode);
    if (replace_) existing_ = info;
    return {};
  }
  if (errno != ENOENT) return Status::fromErrno(Code::kSystemCall, errno);
  replace_ = true;
  return {};
}

Status OutputFile::open() {
  if (toStandardOutput_) {
    fd_ = STDOUT_FILENO;
    return {};
  }
  if (!replace_) {
    const Status opened = openWaitingForPipe(path_, O_WRONLY | O_CLOEXEC, owned_);
    fd_ = owned_.get();
    return opened;
  }
  for (int attempt = 0; attempt < 100 && !owned_.isOpen(); ++attempt) {
    temporary_ = temporaryBeside(path_);
    if (temporary_.size() > PATH_MAX) {
      temporary_.clear();
      return Status::fromErrno(Code::kSystemCall, ENAMETOOLONG);
    }
    EndingSignals::setTemporary(temporary_);
    const int made = openRetrying(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (made >= 0) {
      owned_ = UniqueFd(made);
      break;
    }
    const int error = errno;
    EndingSignals::setTemporary({});
    temporary_.clear();
    if (error != EEXIST) return Status::fromErrno(Code::kSystemCall, "cannot be written beside itself", error);
  }
  fd_ = owned_.get();
  if (fd_ < 0) return Status::failed(Code::kSystemCall, "cannot be written beside itself (no free temporary name)");
  // The new file takes the old one's permissions and, where allowed, owner.
  if (existing_) {
    ::fchmod(fd_, existing_->st_mode & 07777);
    if (existing_->st_uid != ::geteuid() || existing_->st_gid != ::getegid())
      (void)!::fchown(fd_, existing_->st_uid, existing_->st_gid);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
  }
  return {};
}

Status OutputFile::commit() {
  if (toStandardOutput_) return {};
  Status wrong;
  if (replace_) {
    while (systemCalls().fsync(fd_) != 0) {
      if (errno == EINTR) continue;
      wrong = Status::fromErrno(Code::kWriteFailed, "cannot be written", errno);
      break;
    }
  }
  fd_ = -1;
  if (const Status closed = owned_.close(); wrong.ok() && !closed.ok()) wrong = closed.within("cannot be written");
  if (!replace_) return wrong;
  if (wrong.ok()) {
    EndingSignals::hold();
    if (systemCalls().rename(temporary_.c_str(), path_.c_str()) != 0) {
      wrong = Status::fromErrno(Code::kSystemCall, "cannot be put in place", errno);
    } else {
      temporary_.clear();
      // The output is whole: a signal held back until now ends the run quietly.
      EndingSignals::outputWhole();
      EndingSignals::setTemporary({});
    }
    EndingSignals::release();
  }
  removeTemporary();
  return wrong;
}

Status OutputFile::abandon() {
  if (toStandardOutput_) return {};
  fd_ = -1;
  // The close of a temporary file that is thrown away has nothing to say.
  Status wrong = owned_.close();
  if (replace_) wrong = {};
  removeTemporary();
  return wrong;
}

void OutputFile::removeTemporary() {
  if (temporary_.empty()) return;
  ::unlink(temporary_.c_str());
  EndingSignals::setTemporary({});
  temporary_.clear();
}
