// The changes between two revisions of a deck as text (one GNU-style line a
// change, naming NEW's line), CSV (RFC 4180, a header row, CRLF) or JSON
// Lines (one object a line).
#pragma once

#include <string>
#include <string_view>

#include "base/output_stream.h"
#include "check/deck_compare.h"

enum class CompareFormat { Text, Csv, Json };

class CompareWriter : public CompareSink {
 public:
  // `newName`: NEW as the user named it ("-" for standard input).
  CompareWriter(OutputStream& out, CompareFormat format, std::string_view newName);
  void change(const DeckChange& change) override;
  void finished(bool moved) override;

 private:
  void flush();
  void appendText(const DeckChange& change);
  void appendRow(const DeckChange& change);

  OutputStream& out_;
  CompareFormat format_;
  std::string shownNew_;
  std::string buffer_;
};

// A result in words: "solved: depth 6.2 ft, flange 2.1 ft, base 3 ft", "missed".
std::string resultWords(const ResultView& result);
