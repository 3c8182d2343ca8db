#include "program_io/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/file_io.h"
#include "base/system_calls.h"
#include "base/text_forms.h"
#include "program_io/complaint.h"

namespace {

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

// What the signal handler needs, set before any signal can come.
char gTemporary[PATH_MAX + 1];
volatile sig_atomic_t gHasTemporary = 0;
char gMessage[PATH_MAX * 4 + 128];
size_t gMessageLength = 0;
constexpr std::array<int, 4> kSignals = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};
std::array<struct sigaction, 4> gPrevious{};

extern "C" void onInterrupt(int number) {
  if (gHasTemporary != 0) ::unlink(gTemporary);
  // A closed pipe is how a reader such as head says it has enough: no word.
  // A plain write(2), safe in a handler; the line is short enough for one.
  if (number != SIGPIPE) (void)!::write(STDERR_FILENO, gMessage, gMessageLength);
  // SA_RESETHAND has put back the default action: the signal ends the run.
  ::raise(number);
}

sigset_t caughtSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : kSignals) sigaddset(&set, number);
  return set;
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
  if (fd_ >= 0 && !toStandardOutput_) abandon();
}

std::string OutputFile::plan(const std::string& path) {
  if (path.empty() || path == "-") {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) == 0) identity_ = identityOf(info);
    return {};
  }
  toStandardOutput_ = false;
  shownName_ = path;
  path_ = path;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // The link stays a link: what it points at is replaced.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (resolved) path_ = resolved.get();
  }
  struct stat info {};
  if (::stat(path_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return "is a folder, not a file";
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
  if (errno != ENOENT) return std::strerror(errno);
  replace_ = true;
  return {};
}

std::string OutputFile::open() {
  if (toStandardOutput_) {
    fd_ = STDOUT_FILENO;
    return {};
  }
  if (!replace_) {
    fd_ = openRetrying(path_.c_str(), O_WRONLY | O_CLOEXEC, 0);
    return fd_ < 0 ? std::strerror(errno) : std::string();
  }
  const size_t slash = path_.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path_.substr(0, slash);
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary_ = (folder == "/" ? "" : folder) + "/." + base + "." + randomSuffix();
    if (temporary_.size() > PATH_MAX) return std::strerror(ENAMETOOLONG);
    InterruptGuard::setTemporary(temporary_);
    fd_ = openRetrying(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ >= 0) break;
    const int error = errno;
    InterruptGuard::setTemporary({});
    temporary_.clear();
    if (error != EEXIST) return std::string("cannot be written beside itself (") + std::strerror(error) + ")";
  }
  if (fd_ < 0) return "cannot be written beside itself (no free temporary name)";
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

std::string OutputFile::commit() {
  if (toStandardOutput_) return {};
  std::string wrong;
  if (replace_) {
    while (systemCalls().fsync(fd_) != 0) {
      if (errno == EINTR) continue;
      wrong = std::string("cannot be written (") + std::strerror(errno) + ")";
      break;
    }
  }
  // Linux releases the descriptor whatever close says.
  const int closed = systemCalls().close(fd_);
  fd_ = -1;
  if (closed != 0 && errno != EINTR && wrong.empty())
    wrong = std::string("cannot be written (") + std::strerror(errno) + ")";
  if (!replace_) return wrong;
  if (wrong.empty()) {
    InterruptGuard::hold();
    if (systemCalls().rename(temporary_.c_str(), path_.c_str()) != 0) {
      wrong = std::string("cannot be put in place (") + std::strerror(errno) + ")";
    } else {
      temporary_.clear();
      // The output is whole: a signal held back until now ends the run quietly.
      gMessageLength = 0;
    }
    if (temporary_.empty()) InterruptGuard::setTemporary({});
    InterruptGuard::release();
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    InterruptGuard::setTemporary({});
    temporary_.clear();
  }
  return wrong;
}

std::string OutputFile::abandon() {
  if (toStandardOutput_) return {};
  std::string wrong;
  if (fd_ >= 0) {
    if (systemCalls().close(fd_) != 0 && errno != EINTR && !replace_) wrong = std::strerror(errno);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    InterruptGuard::setTemporary({});
    temporary_.clear();
  }
  return wrong;
}

namespace {

// Blocks the signals while the handler's message changes under it.
void setInterruptMessage(const OutputFile& output, bool spooled) {
  std::string message = std::string(programName()) + ": interrupted; ";
  if (spooled) {
    message += "nothing written to ";
    if (output.toStandardOutput())
      message += "standard output";
    else
      appendShown(message, output.shownName());
    message += '\n';
  } else if (output.toStandardOutput()) {
    message += "what standard output holds is incomplete\n";
  } else {
    appendShown(message, output.shownName());
    message += output.replacesTarget() ? " is left as it was\n" : " is incomplete\n";
  }
  if (message.size() > sizeof gMessage) message.resize(sizeof gMessage);
  InterruptGuard::hold();
  std::memcpy(gMessage, message.data(), message.size());
  gMessageLength = message.size();
  InterruptGuard::release();
}

}  // namespace

InterruptGuard::InterruptGuard(const OutputFile& output, bool spooled) {
  setInterruptMessage(output, spooled);
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (size_t i = 0; i < kSignals.size(); ++i) {
    // A signal the caller ignores (nohup, a shell's background job) stays ignored.
    ::sigaction(kSignals[i], nullptr, &gPrevious[i]);
    if (gPrevious[i].sa_handler != SIG_IGN) ::sigaction(kSignals[i], &action, nullptr);
  }
}

InterruptGuard::~InterruptGuard() {
  for (size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &gPrevious[i], nullptr);
  setTemporary({});
}

void InterruptGuard::copyingSpool(const OutputFile& output) { setInterruptMessage(output, false); }

void InterruptGuard::setTemporary(const std::string& path) {
  gHasTemporary = 0;
  if (path.empty() || path.size() > PATH_MAX) return;
  std::memcpy(gTemporary, path.c_str(), path.size() + 1);
  gHasTemporary = 1;
}

void InterruptGuard::hold() {
  const sigset_t set = caughtSignals();
  ::sigprocmask(SIG_BLOCK, &set, nullptr);
}

void InterruptGuard::release() {
  const sigset_t set = caughtSignals();
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
