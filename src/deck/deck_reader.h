// Records (lines) from the deck file or from standard input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class ReadFailure { None, EndOfFile, ReadError, OutOfMemory };

enum class DeckSource {
  File,     // the deck: read in large blocks
  Console,  // standard input: never reads past the line it returns
};

class DeckReader {
 public:
  // Reads from fd, which the reader does not own. unit and fileName name the
  // source in the error reports of the card reads.
  DeckReader(int fd, DeckSource source, int unit, std::string fileName);
  ~DeckReader();
  DeckReader(const DeckReader&) = delete;
  DeckReader& operator=(const DeckReader&) = delete;

  // Sets *record to the next line without its terminator and returns None,
  // or returns the failure. The record stays valid until the next call.
  ReadFailure readRecord(std::string_view* record);

  int unit() const { return unit_; }
  const std::string& fileName() const { return fileName_; }

  // Caps the record buffer at `bytes`: a line that needs more gives
  // OutOfMemory, as an allocation failure would. Without a cap the buffer
  // grows until the allocator refuses.
  void limitBufferCapacity(size_t bytes) { capacityLimit_ = bytes; }

  // Size of the blocks in which a deck file is read, and the buffer's
  // initial capacity.
  static constexpr size_t kBlockSize = 64 * 1024;

 private:
  // Appends at least one byte from the source to the buffer, making room
  // first. Returns None, EndOfFile (sets atEnd_) or a failure.
  ReadFailure fill();
  // Makes room for at least one more byte after end_: moves the unread bytes
  // to the front, doubling the buffer when they fill it.
  ReadFailure makeRoom();
  // One read(2) of up to `count` bytes into buffer_ + end_, retried on EINTR.
  // Returns the byte count, 0 at the end, -1 on a failure.
  long readSome(size_t count);
  // Gives back to a seekable console the bytes read past the returned line.
  void returnUnusedConsoleBytes();

  int fd_;
  DeckSource source_;
  int unit_;
  std::string fileName_;
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  size_t begin_ = 0;    // first unread byte
  size_t end_ = 0;      // one past the last byte read
  size_t scanned_ = 0;  // bytes from begin_ already known to hold no line feed
  bool atEnd_ = false;
  bool consoleSeekable_ = false;
  size_t capacityLimit_ = static_cast<size_t>(-1);
};
