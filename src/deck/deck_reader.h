// Records (lines) from the deck file or from standard input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class ReadFailure { None, EndOfFile, ReadError, OutOfMemory };

// What a reader that keeps a fixed number of bytes of a line dropped of the
// last record: how many bytes, and the column (from 1) of the last of them
// that is not a blank, 0 when they are all blanks.
struct DroppedTail {
  size_t bytes = 0;
  size_t lastKeyedColumn = 0;
};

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

  // Keeps at most `bytes` (at least 1) of each record: the rest of a longer
  // line is read and dropped, and droppedTail() says what it held, so that
  // a line of any length is read in flat memory. Without it a record is
  // kept whole (signfound's reading).
  void keepAtMost(size_t bytes) { keepLimit_ = bytes == 0 ? 1 : bytes; }
  // What was dropped of the record that readRecord returned last.
  const DroppedTail& droppedTail() const { return tail_; }
  // The errno of the first read of the source that failed, 0 while none
  // has: a reader that goes on past a stop learns of it here.
  int readErrorNumber() const { return readErrorNumber_; }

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
  // Reads the line whose first keepLimit_ bytes are in the buffer to its
  // end, dropping the rest and noting it in tail_; leaves the next line's
  // bytes after the kept ones.
  ReadFailure dropRestOfLine();
  // Of a line whose end (line feed or end of input) is at `lineEnd` in the
  // buffer: notes all past the bytes kept as dropped; returns the kept length.
  size_t keepPart(size_t lineEnd);
  // Notes `count` dropped bytes; `lineEnds` when they are the line's last.
  void noteDropped(const char* bytes, size_t count, bool lineEnds);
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
  size_t keepLimit_ = static_cast<size_t>(-1);
  DroppedTail tail_;
  bool returnPending_ = false;  // the last byte dropped is a carriage return, maybe the line's final one
  int readErrorNumber_ = 0;
};
