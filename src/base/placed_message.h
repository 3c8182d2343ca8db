// One thing a tool says at a place of a deck (line and column) or of a table
// (row and column), and the line in the form compilers use, which editors and
// CI annotate: NAME:LINE:COLUMN: error|warning|note: message.
#pragma once

#include <string>
#include <string_view>

enum class Severity { Note, Warning, Error };

constexpr std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::Note:
      return "note";
    case Severity::Warning:
      return "warning";
    case Severity::Error:
      break;
  }
  return "error";
}

struct PlacedMessage {
  Severity severity = Severity::Note;
  long line = 0;    // from 1
  long column = 0;  // from 1
  std::string message;
};

// Appends NAME:LINE:COLUMN: severity: message to `out`, with no line end;
// `shownName` is the source's name as shown. A byte of the message that a
// terminal would not show plainly is escaped.
void appendMessageLine(std::string& out, std::string_view shownName, const PlacedMessage& said);
