// Records (lines) from the deck file or from standard input.
#pragma once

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

 private:
  int fd_;
  DeckSource source_;
  int unit_;
  std::string fileName_;
  // Buffer state is private to the implementation.
  char* buffer_ = nullptr;
  size_t capacity_ = 0;
  size_t begin_ = 0;
  size_t end_ = 0;
  bool atEnd_ = false;
};
