// A table or deck held in memory, handed out in pieces of a chosen size so
// that every reader meets its block edges.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "keying/keying_report.h"
#include "table/byte_source.h"

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string text, size_t piece = 1 << 20) : text_(std::move(text)), piece_(piece) {}
  size_t read(char* into, size_t most) override {
    const size_t count = std::min({most, piece_, text_.size() - at_});
    std::memcpy(into, text_.data() + at_, count);
    at_ += count;
    return count;
  }

 private:
  std::string text_;
  size_t piece_;
  size_t at_ = 0;
};

class StringDeck : public OutputStream {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

class CollectedReport : public KeyingReport {
 public:
  void message(const PlacedMessage& message) override { messages.push_back(message); }
  // "ROW:COLUMN: severity: text", one a line.
  std::string lines() const {
    std::string out;
    for (const PlacedMessage& m : messages)
      out += std::to_string(m.line) + ":" + std::to_string(m.column) + ": " +
             std::string(severityWord(m.severity)) +
             ": " + m.message + "\n";
    return out;
  }
  std::vector<PlacedMessage> messages;
};
