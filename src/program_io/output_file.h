// Where signfound-check and signfound-deck write: standard output, or the
// file of -o. A file is written beside itself, in a temporary file of its
// folder, and renamed over the target only once every byte is written and
// flushed; whatever goes wrong before (a full disk, an input that cannot be
// read, an interrupt) leaves the target exactly as it was.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "base/status.h"
#include "base/unique_fd.h"

// The file behind a name or a descriptor, compared by device and inode.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  mode_t mode = 0;
  bool operator==(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// The file a deck name reads: "-" is standard input; links (and /dev/stdin,
// /proc/self/fd/N) are followed. Nothing when it cannot be looked at.
std::optional<FileIdentity> deckIdentity(const std::string& name);

// Whether reading `deck` while writing `output` would read what is written:
// the same regular file or the same pipe. A terminal may be both.
bool sameData(const FileIdentity& deck, const FileIdentity& output);

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Leaves the target as it was when commit() was not reached.
  ~OutputFile();

  // Standard output for an empty path, "-" or a name of the file standard
  // output is on; else the file. A link stays a link, even one that points
  // at nothing yet: the file it names is written. Only looks: nothing is
  // created yet.
  Status plan(const std::string& path);
  // The file the output will be (standard output's, or the target's when it
  // exists): no deck may be it.
  const std::optional<FileIdentity>& identity() const { return identity_; }
  bool toStandardOutput() const { return toStandardOutput_; }
  // Whether the output goes through a temporary file renamed over the target.
  bool replacesTarget() const { return replace_; }
  // How messages name the output: the path, or "standard output".
  const std::string& shownName() const { return shownName_; }

  // Opens where the bytes go: standard output, the temporary file beside
  // the target, or the target itself when it is not a regular file (a
  // device or a pipe has no content to keep; a named pipe is waited for at
  // most kPipeWaitSeconds, as an input's is).
  Status open();
  int fd() const { return fd_; }

  // Flushes the temporary file to disk, closes it and renames it over the
  // target; the target is left as it was when it fails.
  Status commit();
  // Removes the temporary file; the target is left as it was. Fails only
  // when the close of a device or pipe does.
  Status abandon();

 private:
  void removeTemporary();

  bool toStandardOutput_ = true;
  std::string path_;  // the target: links followed
  std::string shownName_ = "standard output";
  std::optional<FileIdentity> identity_;
  bool replace_ = false;  // written through a temporary file
  std::optional<struct stat> existing_;
  std::string temporary_;
  int fd_ = -1;      // where the bytes go: standard output's, or owned_
  UniqueFd owned_;  // a file opened here
};
