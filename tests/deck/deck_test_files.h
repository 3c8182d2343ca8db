// A deck written to a temporary file and opened for reading, for the tests of
// the card reads.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class DeckFile {
 public:
  explicit DeckFile(const std::string& bytes) {
    char name[] = "/tmp/reading_test_deckXXXXXX";
    int fd = ::mkstemp(name);
    if (fd < 0) std::abort();
    path_ = name;
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
    ::close(fd);
    fd_ = ::open(path_.c_str(), O_RDONLY);
    if (fd_ < 0) std::abort();
  }
  ~DeckFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  DeckFile(const DeckFile&) = delete;
  DeckFile& operator=(const DeckFile&) = delete;

  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  int fd_ = -1;
};
