// What writing or re-keying a deck has to say, and where the deck goes. The
// run layer gives both; the writers only append.
#pragma once

#include <string>
#include <string_view>

enum class KeyingSeverity { Note, Warning, Error };

// One message at a place of a table (row and column) or a deck (line and
// column), counted from 1.
struct KeyingMessage {
  long line = 0;
  long column = 0;
  KeyingSeverity severity = KeyingSeverity::Error;
  std::string text;
};

class KeyingReport {
 public:
  virtual ~KeyingReport() = default;
  virtual void message(const KeyingMessage& message) = 0;
};

class DeckText {
 public:
  virtual ~DeckText() = default;
  virtual void write(std::string_view bytes) = 0;
};
