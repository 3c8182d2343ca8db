/*
 * Turns each DeckChange into output for one of three formats: change() appends a text line
 * (appendText) or a CSV or JSON row (appendRow) to buffer_, and the buffer is written to the
 * stream once it reaches kFlushSize and again at finished(). The constructor places the CSV header
 * in the buffer first, so it leaves with the first flush. The stream sees nothing until a flush,
 * so finished() must be called or buffered changes are never written.
 */
#include "check/compare_sinks.h"

#include <cmath>

#include "base/text_forms.h"
#include "check/check_sink.h"
#include "check/table_sinks.h"

namespace {

// Checked only after a whole change is appended, so a write can exceed this size but never splits
// a line.
constexpr size_t kFlushSize = 64 * 1024;

// Serves as both the CSV header and the JSON keys: key() in appendRow takes kColumns[column] by
// the count of fields already written, so the fifteen calls from kind to moved must follow this
// order.
constexpr std::string_view kColumns[] = {"kind",        "old_line",    "new_line",   "problem",    "sign",
                                         "what",        "old_outcome", "old_depth",  "old_flange", "old_base",
                                         "new_outcome", "new_depth",   "new_flange", "new_base",   "moved"};

// Empty for an absent result; appendRow writes none() instead of calling this then.
std::string_view outcomeWord(const ResultView& result) {
  if (!result.present) return {};
  return result.solved ? "solved" : "missed";
}

}  // namespace

// Depths print through shortestDecimal, so 3.0 shows as "3".
std::string resultWords(const ResultView& result) {
  if (!result.present) return "none";
  if (!result.solved) return "missed";
  return "solved: depth " + shortestDecimal(result.depth) + " ft, flange " + shortestDecimal(result.flange) +
         " ft, base " + shortestDecimal(result.base) + " ft";
}

// NEW's name is made printable once here and reused on every text line.
CompareWriter::CompareWriter(OutputStream& out, CompareFormat format, std::string_view newName)
    : out_(out), format_(format) {
  appendShown(shownNew_, shownDeckName(newName));
  if (format_ != CompareFormat::Csv) return;
  for (const std::string_view column : kColumns) {
    // Comma before every name but the first, giving "kind,old_line,...,moved".
    if (column != kColumns[0]) buffer_ += ',';
    buffer_ += column;
  }
  buffer_ += "\r\n";
}

void CompareWriter::change(const DeckChange& change) {
  if (format_ == CompareFormat::Text)
    appendText(change);
  else
    appendRow(change);
  if (buffer_.size() >= kFlushSize) flush();
}

// Flushes what is left; the flag plays no part in the output.
void CompareWriter::finished(bool) { flush(); }

void CompareWriter::flush() {
  if (buffer_.empty()) return;
  out_.write(buffer_);
  buffer_.clear();
}

// NEW:LINE: [sign N of] problem "X": what; results [kind]
void CompareWriter::appendText(const DeckChange& change) {
  buffer_ += shownNew_;
  buffer_ += ':';
  appendInteger(buffer_, change.newLine);
  buffer_ += ": ";
  // A positive sign number marks a change to one sign card; a soil change is prefixed with its
  // problem, and other kinds begin straight with their words.
  if (change.sign > 0) {
    buffer_ += "sign " + std::to_string(change.sign) + " of problem \"";
    appendShown(buffer_, change.problem);
    buffer_ += "\"";
    if (change.kind == ChangeKind::SignAdded) buffer_ += " added";
    if (change.kind == ChangeKind::SignRemoved) buffer_ += " removed (OLD line " + std::to_string(change.oldLine) + ")";
    buffer_ += ": ";
  } else if (change.kind == ChangeKind::SoilChanged) {
    buffer_ += "problem \"";
    appendShown(buffer_, change.problem);
    buffer_ += "\": ";
  }
  // The words are built of shown parts already.
  appendPrintable(buffer_, change.what);
  // Each kind adds its result or OLD's line, e.g. "; result moved: solved: depth 6 ft, flange 2
  // ft, base 3 ft -> missed".
  switch (change.kind) {
    case ChangeKind::SignAdded:
      buffer_ += "; result: " + resultWords(change.newResult);
      break;
    case ChangeKind::SignRemoved:
      buffer_ += "; its result was: " + resultWords(change.oldResult);
      break;
    case ChangeKind::SignChanged:
    case ChangeKind::ResultMoved:
      buffer_ += change.moved
                     ? "; result moved: " + resultWords(change.oldResult) + " -> " + resultWords(change.newResult)
                     : "; result the same: " + resultWords(change.newResult);
      break;
    case ChangeKind::ProblemRemoved:
    case ChangeKind::ProblemRetitled:
    case ChangeKind::SoilChanged:
      buffer_ += " (OLD line " + std::to_string(change.oldLine) + ")";
      break;
    default:
      break;
  }
  buffer_ += " [";
  buffer_ += changeKindName(change.kind);
  buffer_ += "]\n";
}

void CompareWriter::appendRow(const DeckChange& change) {
  // Text never reaches here, so a false csv means JSON.
  const bool csv = format_ == CompareFormat::Csv;
  size_t column = 0;
  // Writes the separator, and for JSON the quoted key, then advances column so the next value
  // takes the next name.
  const auto key = [&] {
    if (csv) {
      if (column > 0) buffer_ += ',';
    } else {
      buffer_ += column == 0 ? '{' : ',';
      appendJsonString(buffer_, kColumns[column]);
      buffer_ += ':';
    }
    ++column;
  };
  const auto text = [&](std::string_view value) {
    key();
    if (csv)
      appendCsvText(buffer_, value);
    else
      appendJsonString(buffer_, value);
  };
  // In CSV an absent value is an empty field between commas; in JSON it is null.
  const auto none = [&] {
    key();
    if (!csv) buffer_ += "null";
  };
  const auto whole = [&](long value, bool present) {
    if (!present) return none();
    key();
    appendInteger(buffer_, value);
  };
  const auto number = [&](float value, bool present) {
    // JSON has no NaN or infinity, so those become null there; CSV prints shortestDecimal's text.
    if (!present || (!csv && !std::isfinite(value))) return none();
    key();
    buffer_ += shortestDecimal(value);
  };
  const auto result = [&](const ResultView& r) {
    if (r.present)
      text(outcomeWord(r));
    else
      none();
    // Depth, flange and base exist only for a solved result; a missed or absent one leaves three
    // empty fields.
    number(r.depth, r.present && r.solved);
    number(r.flange, r.present && r.solved);
    number(r.base, r.present && r.solved);
  };
  text(changeKindName(change.kind));
  // An old line of 0 or less means the change has no OLD card.
  whole(change.oldLine, change.oldLine > 0);
  whole(change.newLine, true);
  text(change.problem);
  whole(change.sign, change.sign > 0);
  text(change.what);
  result(change.oldResult);
  result(change.newResult);
  key();
  // A CSV row closes with CRLF; a JSON object closes its brace and ends the line.
  buffer_ += csv ? (change.moved ? "1" : "0") : (change.moved ? "true" : "false");
  buffer_ += csv ? "\r\n" : "}\n";
}
