#include "signfound_run/file_opening.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/system_calls.h"
#include "base/logical_unit.h"
#include "base/run_error.h"
#include "base/unique_fd.h"

namespace {

int openFile(const std::string& path, int flags) {
  for (;;) {
    int fd = systemCalls().open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

// Raises the catalogue number for the system's refusal `systemError`.
[[noreturn]] void raiseOpenError(int systemError, int unit, const std::string& path) {
  raiseRunError(openErrorNumber(systemError), unit, path);
}

// A name with a NUL byte in it would open a shorter name than the one typed.
bool malformed(const std::string& path) { return path.find('\0') != std::string::npos; }

bool isDirectory(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

bool sameFile(FileIdentity a, FileIdentity b) { return a.device == b.device && a.inode == b.inode; }

bool writeRefused(int systemError) {
  return systemError == EACCES || systemError == EPERM || systemError == EROFS || systemError == ETXTBSY;
}

}  // namespace

int openErrorNumber(int systemError) {
  switch (systemError) {
    case ENOENT:
    case ENOTDIR:
      return err::kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return err::kAccessDenied;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return err::kBadFileName;
    case ENODEV:
    case ENXIO:
      return err::kNoSuchDevice;
    default:
      return err::kOpenFailure;
  }
}

int openDeckFile(const std::string& path) {
  if (path.empty()) raiseRunError(err::kFileNotFound, unit::kDeck, path);
  if (malformed(path)) raiseRunError(err::kBadFileName, unit::kDeck, path);
  // Reading only: the run never writes the deck, and opening a pipe for
  // writing would hold its write end and wait for ever.
  UniqueFd fd(openFile(path, O_RDONLY));
  if (!fd.isOpen()) raiseOpenError(errno, unit::kDeck, path);
  // Linux opens a directory for reading; a directory is no deck (closed as
  // the error unwinds).
  if (isDirectory(fd.get())) raiseRunError(err::kOpenFailure, unit::kDeck, path);
  return fd.release();
}

FileIdentity identityOf(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return {};
  return FileIdentity{status.st_dev, status.st_ino};
}

bool reportFileExists(const std::string& path) {
  if (path.empty() || malformed(path)) return false;
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

OpenedReport openReportFile(const std::string& path, bool existing, FileIdentity deck) {
  if (path.empty()) raiseRunError(err::kFileNotFound, unit::kReport, path);
  if (malformed(path)) raiseRunError(err::kBadFileName, unit::kReport, path);
  OpenedReport report;
  if (existing) {
    // In place: the first record written cuts the file after it, so a run
    // that writes nothing leaves the old content as it was.
    report.fd = openFile(path, O_WRONLY);
    if (report.fd < 0 && writeRefused(errno)) {
      report.fd = openFile(path, O_RDONLY);
      report.readOnly = report.fd >= 0;
    }
    if (report.fd < 0) raiseOpenError(errno, unit::kReport, path);
  } else {
    report.fd = openFile(path, O_WRONLY | O_CREAT | O_EXCL);
    if (report.fd < 0) {
      int systemError = errno;
      struct stat status {};
      // A directory is an entry of that name but no file to overwrite.
      if (systemError == EEXIST && lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
        raiseRunError(err::kOpenFailure, unit::kReport, path);
      if (systemError == EEXIST) raiseRunError(err::kCannotOverwrite, unit::kReport, path);
      raiseOpenError(systemError, unit::kReport, path);
    }
  }
  // Checked on the open file, so no rename in between can slip past: the deck
  // (by any of its names) must never be written as the report.
  UniqueFd opened(report.fd);
  bool directory = isDirectory(opened.get());
  if (directory || (deck.inode != 0 && sameFile(identityOf(opened.get()), deck)))
    raiseRunError(directory ? err::kOpenFailure : err::kCannotOverwrite, unit::kReport, path);
  report.fd = opened.release();
  return report;
}
