#include "deck/deck_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <utility>

#include "base/file_io.h"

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
  tail_ = DroppedTail{};
  for (;;) {
    size_t available = end_ - begin_;
    if (scanned_ < available) {
      const void* found = std::memchr(buffer_ + begin_ + scanned_, '\n', available - scanned_);
      if (found != nullptr) {
        size_t lineEnd = static_cast<size_t>(static_cast<const char*>(found) - buffer_);
        size_t length = lineEnd - begin_;
        if (length > 0 && buffer_[lineEnd - 1] == '\r') --length;
        if (length > keepLimit_) length = keepPart(lineEnd);
        *record = std::string_view(buffer_ + begin_, length);
        begin_ = lineEnd + 1;
        scanned_ = 0;
        if (source_ == DeckSource::Console) returnUnusedConsoleBytes();
        return ReadFailure::None;
      }
      scanned_ = available;
    }
    if (available > keepLimit_) {
      ReadFailure failure = dropRestOfLine();
      if (failure != ReadFailure::None) return failure;
      *record = std::string_view(buffer_ + begin_, keepLimit_);
      begin_ += keepLimit_;
      scanned_ = 0;
      if (source_ == DeckSource::Console) returnUnusedConsoleBytes();
      return ReadFailure::None;
    }
    if (atEnd_) {
      if (available == 0) return ReadFailure::EndOfFile;
      // The last line has no line feed: it is a record all the same.
      size_t length = available;
      if (buffer_[begin_ + length - 1] == '\r') --length;
      if (length > keepLimit_) length = keepPart(end_);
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
  const ssize_t got = ::readSome(fd_, buffer_ + end_, count);
  if (got >= 0) return static_cast<long>(got);
  if (source_ == DeckSource::Console && (errno == EPIPE || errno == ECONNRESET)) return 0;
  if (readErrorNumber_ == 0) readErrorNumber_ = errno;
  return -1;
}

size_t DeckReader::keepPart(size_t lineEnd) {
  returnPending_ = false;
  noteDropped(buffer_ + begin_ + keepLimit_, lineEnd - begin_ - keepLimit_, true);
  return keepLimit_;
}

ReadFailure DeckReader::dropRestOfLine() {
  // The kept bytes go to the front, with room behind them to read into.
  std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
  end_ -= begin_;
  begin_ = 0;
  const size_t kept = keepLimit_;
  if (capacity_ < kept + kBlockSize) {
    void* grown = std::realloc(buffer_, kept + kBlockSize);
    if (grown == nullptr) return ReadFailure::OutOfMemory;
    buffer_ = static_cast<char*>(grown);
    capacity_ = kept + kBlockSize;
  }
  returnPending_ = false;
  size_t from = kept;  // the first byte not yet looked at, all dropped
  for (;;) {
    const void* found = std::memchr(buffer_ + from, '\n', end_ - from);
    if (found != nullptr) {
      const size_t lineEnd = static_cast<size_t>(static_cast<const char*>(found) - buffer_);
      noteDropped(buffer_ + from, lineEnd - from, true);
      // The next lines' bytes follow the kept ones.
      std::memmove(buffer_ + kept, buffer_ + lineEnd + 1, end_ - lineEnd - 1);
      end_ = kept + (end_ - lineEnd - 1);
      return ReadFailure::None;
    }
    if (atEnd_) {
      noteDropped(buffer_ + from, end_ - from, true);
      end_ = kept;
      return ReadFailure::None;
    }
    noteDropped(buffer_ + from, end_ - from, false);
    end_ = kept;
    from = kept;
    size_t count = capacity_ - end_;
    if (source_ == DeckSource::Console) count = consoleSeekable_ ? std::min(count, kConsoleBlockSize) : 1;
    const long got = readSome(count);
    if (got < 0) return ReadFailure::ReadError;
    if (got == 0) atEnd_ = true;
    end_ += static_cast<size_t>(got);
  }
}

void DeckReader::noteDropped(const char* bytes, size_t count, bool lineEnds) {
  // A carriage return dropped at the end of one read is the line's own only
  // if the line feed comes next: it is counted once that is known.
  if (count == 0 && !lineEnds) return;
  if (returnPending_) {
    returnPending_ = false;
    if (count > 0) {
      tail_.bytes += 1;
      tail_.lastKeyedColumn = keepLimit_ + tail_.bytes;
    }
  }
  if (count > 0 && bytes[count - 1] == '\r') {
    // The line's final carriage return is not a byte of the record.
    --count;
    returnPending_ = !lineEnds;
  }
  size_t last = count;
  while (last > 0 && bytes[last - 1] == ' ') --last;
  if (last > 0) tail_.lastKeyedColumn = keepLimit_ + tail_.bytes + last;
  tail_.bytes += count;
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
