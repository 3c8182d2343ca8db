// A file held in memory for the fuzz targets: no path, nothing left behind.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <string_view>

// Creates an anonymous in-memory file; aborts when the system refuses.
inline int createMemoryFile(const char* name) {
  const int fd = ::memfd_create(name, 0);
  if (fd < 0) std::abort();
  return fd;
}

// Returns the whole content of fd, read from offset 0.
inline std::string readMemoryFile(int fd) {
  std::string bytes;
  char block[4096];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(fd, block, sizeof block, at);
    if (got < 0) std::abort();
    if (got == 0) return bytes;
    bytes.append(block, static_cast<size_t>(got));
    at += got;
  }
}

// An in-memory deck, rewritten for every input and rewound for every reader.
class MemoryDeck {
 public:
  MemoryDeck() : fd_(createMemoryFile("fuzz-deck")) {}
  MemoryDeck(const MemoryDeck&) = delete;
  MemoryDeck& operator=(const MemoryDeck&) = delete;

  void load(std::string_view bytes) {
    if (::ftruncate(fd_, 0) != 0) std::abort();
    if (!bytes.empty() && ::pwrite(fd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
      std::abort();
  }
  // Returns the deck's descriptor positioned at its start.
  int rewound() const {
    if (::lseek(fd_, 0, SEEK_SET) != 0) std::abort();
    return fd_;
  }

 private:
  int fd_;
};
