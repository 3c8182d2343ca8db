#include "deck/deck_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/system_calls.h"

namespace {

// A console that is a regular file can be read in blocks and rewound to the
// end of the line; a terminal or a pipe is read one byte at a time.
constexpr size_t kConsoleBlockSize = 4096;
constexpr size_t kConsoleInitialCapacity = 256;

bool isSeekable(int fd) { return ::lseek(fd, 0, SEEK_CUR) != static_cast<off_t>(-1); }

}  // namespace

DeckReader::DeckReader(int fd, DeckSource source, int unit, std::string fileName)
    : fd_(fd), source_(source), unit_(unit), fileName_(std::move(fileName)) {
  if (source_ == DeckSource::Console) consoleSeekable_ = isSeekable(fd_);
}

DeckReader::~DeckReader() { std::free(buffer_); }

ReadFailure DeckReader::readRecord(std::string_view* record) {
  for (;;) {
    size_t available = end_ - begin_;
    if (scanned_ < available) {
      const void* found = std::memchr(buffer_ + begin_ + scanned_, '\n', available - scanned_);
      if (found != nullptr) {
        size_t lineEnd = static_cast<size_t>(static_cast<const char*>(found) - buffer_);
        size_t length = lineEnd - begin_;
        if (length > 0 && buffer_[lineEnd - 1] == '\r') --length;
        *record = std::string_view(buffer_ + begin_, length);
        begin_ = lineEnd + 1;
        scanned_ = 0;
        if (source_ == DeckSource::Console) returnUnusedConsoleBytes();
        return ReadFailure::None;
      }
      scanned_ = available;
    }
    if (atEnd_) {
      if (available == 0) return ReadFailure::EndOfFile;
      // The last line has no line feed: it is a record all the same.
      size_t length = available;
      if (buffer_[begin_ + length - 1] == '\r') --length;
      *record = std::string_view(buffer_ + begin_, length);
      begin_ = end_;
      scanned_ = 0;
      return ReadFailure::None;
    }
    ReadFailure failure = fill();
    if (failure != ReadFailure::None) return failure;
  }
}

ReadFailure DeckReader::fill() {
  ReadFailure failure = makeRoom();
  if (failure != ReadFailure::None) return failure;
  size_t room = capacity_ - end_;
  size_t count = room;
  if (source_ == DeckSource::Console) {
    if (!consoleSeekable_) count = 1;
    else if (count > kConsoleBlockSize) count = kConsoleBlockSize;
  }
  long got = readSome(count);
  if (got < 0) return ReadFailure::ReadError;
  if (got == 0) {
    atEnd_ = true;
    return ReadFailure::None;
  }
  end_ += static_cast<size_t>(got);
  return ReadFailure::None;
}

ReadFailure DeckReader::makeRoom() {
  if (begin_ > 0) {
    // Move the unread part of the current line to the front.
    std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ < capacity_) return ReadFailure::None;
  size_t initial = source_ == DeckSource::File ? kBlockSize : kConsoleInitialCapacity;
  size_t wanted = capacity_ == 0 ? initial : capacity_ * 2;
  if (capacity_ > static_cast<size_t>(-1) / 2) return ReadFailure::OutOfMemory;
  if (wanted > capacityLimit_) {
    if (capacity_ >= capacityLimit_) return ReadFailure::OutOfMemory;
    wanted = capacityLimit_;
  }
  void* grown = std::realloc(buffer_, wanted);
  if (grown == nullptr) return ReadFailure::OutOfMemory;
  buffer_ = static_cast<char*>(grown);
  capacity_ = wanted;
  return ReadFailure::None;
}

long DeckReader::readSome(size_t count) {
  for (;;) {
    ssize_t got = systemCalls().read(fd_, buffer_ + end_, count);
    if (got >= 0) return static_cast<long>(got);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A source left in non-blocking mode: wait for it rather than fail.
      pollfd waitFor{fd_, POLLIN, 0};
      if (::poll(&waitFor, 1, -1) >= 0 || errno == EINTR) continue;
      return -1;
    }
    if (source_ == DeckSource::Console && (errno == EPIPE || errno == ECONNRESET)) return 0;
    return -1;
  }
}

void DeckReader::returnUnusedConsoleBytes() {
  if (!consoleSeekable_ || begin_ == end_) return;
  off_t unused = static_cast<off_t>(end_ - begin_);
  // Should the rewind fail, the bytes stay buffered here and are not lost.
  if (::lseek(fd_, -unused, SEEK_CUR) == static_cast<off_t>(-1)) return;
  end_ = begin_;
  // A byte given back may have been the end of the source: read it again.
  atEnd_ = false;
}
