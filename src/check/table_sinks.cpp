#include "check/table_sinks.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "base/decimal_numbers.h"
#include "check/diagnostic_line.h"
#include "check/text_forms.h"

namespace {

constexpr size_t kFlushSize = 64 * 1024;

// A text without these bytes goes into a CSV field as it is, unless it looks
// like a formula.
constexpr ByteClass kCsvSpecial =
    byteClass([](unsigned char byte) { return byte < 0x20 || byte == 0x7F || byte == ',' || byte == '"'; });

// The bytes a JSON string does not hold as they are.
constexpr ByteClass kJsonSpecial =
    byteClass([](unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '"' || byte == '\\'; });

}  // namespace

void appendCsvText(std::string& out, std::string_view text) {
  const auto mayHoldSpecial = [](uint64_t block) {
    return bytes8::anyBelow(block, 0x20) || bytes8::anyEqual(block, 0x7F) || bytes8::anyEqual(block, ',') ||
           bytes8::anyEqual(block, '"');
  };
  if (plainPrefix(text, kCsvSpecial, mayHoldSpecial) == text.size() &&
      (text.empty() || (text.front() != '=' && text.front() != '+' && text.front() != '-' && text.front() != '@'))) {
    out.append(text);
    return;
  }
  const bool formula = !text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' ||
                                         text.front() == '@' || text.front() == '\t' || text.front() == '\r');
  const bool quote = formula || text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quote) out += '"';
  if (formula) out += '\'';
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"') out += '"';
    // A terminal gets no control byte: each is shown as the text format
    // shows it. Only a line end stays, inside the quotes RFC 4180 asks for.
    if ((byte < 0x20 && c != '\n') || byte == 0x7F)
      appendPrintable(out, std::string_view(&c, 1));
    else
      out += c;
  }
  if (quote) out += '"';
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  const size_t plain = plainPrefix(text, kJsonSpecial, [](uint64_t block) {
    return bytes8::anyBelow(block, 0x20) || bytes8::anyAbove(block, 0x7E) || bytes8::anyEqual(block, '"') ||
           bytes8::anyEqual(block, '\\');
  });
  out.append(text.data(), plain);
  for (char c : text.substr(plain)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else if (byte < 0x80) {
      out += c;
    } else {
      // Latin-1 to UTF-8: two bytes.
      out += static_cast<char>(0xC0 | (byte >> 6));
      out += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  out += '"';
}

void TableSink::deckStarted(const DeckInfo& deck) {
  deck_.assign(shownDeckName(deck.name));
  shownDeck_.clear();
  appendShown(shownDeck_, deck_);
  rows_ = 0;
  deckField_.clear();
  problemLine_ = 0;
  // One header for all the decks of a run, even when none has a sign.
  if (format_ == TableFormat::Csv && !headerWritten_) {
    for (size_t i = 0; i < std::size(kTableColumns); ++i) {
      if (i > 0) put(",");
      put(kTableColumns[i]);
    }
    put("\r\n");
    headerWritten_ = true;
  }
}

void TableSink::cardChecked(const CheckedCard& card) {
  for (const Finding& finding : card.findings) diagnose(finding);
  if (card.row == nullptr || card.problem == nullptr) return;
  appendRow(*card.problem, *card.row, card.findings);
  ++rows_;
  if (used_ >= kFlushSize) flush();
}

void TableSink::deckFinding(const Finding& finding) { diagnose(finding); }

void TableSink::diagnose(const Finding& finding) {
  if (diagnostics_ == nullptr) return;
  // The error where signfound stops, with the note that points at its problem.
  if (finding.severity == Severity::Error || (finding.kind == FindingKind::Context && rowsStopped_))
    diagnostics_->write(diagnosticLine(shownDeck_, finding));
  if (finding.severity == Severity::Error) rowsStopped_ = true;
}

void TableSink::deckFinished(const DeckSummary& summary) {
  flush();
  if (diagnostics_ != nullptr && rows_ == 0) {
    std::string line = shownDeck_ + ": note: no row: ";
    if (!summary.endsNormally)
      line += "signfound stops before any sign of the deck is solved or missed";
    else if (summary.problems == 0)
      line += "the deck holds no problem";
    else
      line += "no problem of the deck holds a sign card";
    diagnostics_->write(line + "\n");
  }
  rowsStopped_ = false;
}

namespace {

// Room for a key or a number's text, copied whole so that the copy is a few
// fixed moves; the cursor then steps over what the text really holds.
// The numbers' texts have exactly this room.
constexpr size_t kPiece = kShortestDecimalRoom;

struct Piece {
  char text[kPiece] = {};
  size_t length = 0;
};

// Writes a row at a cursor into room made beforehand for its longest form.
struct RowCursor {
  char* at;
  void piece(const char* text, size_t length) {
    std::memcpy(at, text, kPiece);
    at += length;
  }
  void piece(const Piece& p) { piece(p.text, p.length); }
  void text(std::string_view value) {
    if (value.empty()) return;  // its pointer may be null, which memcpy must not get
    std::memcpy(at, value.data(), value.size());
    at += value.size();
  }
  void byte(char c) { *at++ = c; }
};

// Each column's key as JSON writes it, with what stands before it.
const std::array<Piece, std::size(kTableColumns)>& jsonKeys() {
  static const std::array<Piece, std::size(kTableColumns)> keys = [] {
    std::array<Piece, std::size(kTableColumns)> made;
    for (size_t i = 0; i < made.size(); ++i) {
      std::string key(1, i == 0 ? '{' : ',');
      appendJsonString(key, kTableColumns[i]);
      key += ':';
      if (key.size() > kPiece) throw std::logic_error("a table key longer than its room");
      std::memcpy(made[i].text, key.data(), key.size());
      made[i].length = key.size();
    }
    return made;
  }();
  return keys;
}

// The room a row takes besides its deck, problem, title, report line and
// findings: its keys, 16 numbers, 4 integers, two words and its end.
constexpr size_t kRowRoomBesidesTexts = std::size(kTableColumns) * kPiece + 16 * kPiece + 4 * kPiece + 4 * kPiece + 8;

}  // namespace

void TableSink::appendRow(const ProblemContext& problem, const SignRow& row, std::span<const Finding> findings) {
  const bool csv = format_ == TableFormat::Csv;
  const auto field = [csv](std::string& out, std::string_view value) {
    if (csv)
      appendCsvText(out, value);
    else
      appendJsonString(out, value);
  };
  // The deck's and the problem's texts are the same row after row: each is
  // written as a field once, when it changes.
  if (problem.line != problemLine_) {
    problemLine_ = problem.line;
    problemField_.clear();
    titleField_.clear();
  }
  if (deckField_.empty()) field(deckField_, deck_);
  if (problemField_.empty()) field(problemField_, trimmed(problem.number));
  if (titleField_.empty()) {
    std::string_view title = problem.title;
    field(titleField_, title.substr(0, title.find_last_not_of(' ') + 1));
  }
  reportField_.clear();
  field(reportField_, row.reportLine);
  // The kinds of the card's warnings and errors, each once, in the order found.
  findingsField_.clear();
  if (!csv) findingsField_ += '[';
  bool first = true;
  for (size_t i = 0; i < findings.size(); ++i) {
    const Finding& finding = findings[i];
    if (finding.severity == Severity::Note) continue;
    bool seen = false;
    for (size_t j = 0; j < i; ++j) seen = seen || findings[j].kind == finding.kind;
    if (seen) continue;
    if (!first) findingsField_ += csv ? " " : ",";
    if (csv)
      findingsField_ += kindEntry(finding.kind).name;
    else
      appendJsonString(findingsField_, kindEntry(finding.kind).name);
    first = false;
  }
  if (!csv) findingsField_ += ']';

  const size_t room = kRowRoomBesidesTexts + deckField_.size() + problemField_.size() + titleField_.size() +
                      reportField_.size() + findingsField_.size();
  if (buffer_.size() < used_ + room) buffer_.resize(used_ + room + kFlushSize);
  RowCursor out{buffer_.data() + used_};
  const std::array<Piece, std::size(kTableColumns)>& keys = jsonKeys();
  size_t column = 0;
  const auto key = [&]() {
    if (csv) {
      if (column > 0) out.byte(',');
    } else {
      out.piece(keys[column]);
    }
    ++column;
  };
  const auto text = [&](std::string_view value) {
    key();
    out.text(value);
  };
  const auto integer = [&](long value) {
    key();
    out.at = std::to_chars(out.at, out.at + kPiece, value).ptr;
  };
  // A number that JSON cannot hold (NaN, an infinity) is null there; CSV
  // shows its word.
  // The soil's values, and often K and the target, repeat row after row:
  // each number column keeps the text of its last value.
  size_t slot = 0;
  const auto number = [&](float value) {
    key();
    NumberText& last = lastNumbers_[slot++];
    if (!csv && !std::isfinite(value)) {
      out.text("null");
      return;
    }
    const uint32_t bits = bitsOf(value);
    if (!last.valid || last.bits != bits) {
      last.length = static_cast<size_t>(writeShortestDecimal(last.text, value) - last.text);
      last.bits = bits;
      last.valid = true;
    }
    out.piece(last.text, last.length);
  };
  const auto none = [&]() {
    key();
    if (!csv) out.text("null");
  };
  // A word of ours needs neither quotes in CSV nor escapes in JSON.
  const auto word = [&](std::string_view value) {
    key();
    if (!csv) out.byte('"');
    out.text(value);
    if (!csv) out.byte('"');
  };

  const bool solved = row.outcome.status == SolveStatus::Solved;
  text(deckField_);
  integer(row.line);
  text(problemField_);
  text(titleField_);
  for (float value : {row.sign.area, row.sign.height, row.sign.depth, row.sign.intensity, row.sign.k,
                      row.sign.targetBase, problem.soil.frictionAngle, problem.soil.cohesion, problem.soil.unitWeight,
                      problem.soil.safetyFactor, problem.coefficients.cohesionTerm, problem.coefficients.frictionTerm,
                      problem.coefficients.reportedFrictionAngle})
    number(value);
  word(solved ? "solved" : "missed");
  if (solved)
    none();
  else
    word(missReasonName(row.missReason));
  if (solved) {
    number(row.outcome.result.depth);
    number(row.outcome.result.flange);
    number(row.outcome.result.base);
  } else {
    none();
    none();
    none();
  }
  integer(row.outcome.depthIncreases);
  integer(row.outcome.targetMoves);
  integer(row.outcome.newtonSteps);
  text(reportField_);
  text(findingsField_);
  if (csv) {
    out.text("\r\n");
  } else {
    out.text("}\n");
  }
  used_ = static_cast<size_t>(out.at - buffer_.data());
}

void TableSink::put(std::string_view text) {
  if (text.empty()) return;
  if (buffer_.size() < used_ + text.size()) buffer_.resize(used_ + text.size() + kFlushSize);
  std::memcpy(buffer_.data() + used_, text.data(), text.size());
  used_ += text.size();
}

void TableSink::flush() {
  if (used_ == 0) return;
  out_.write(std::string_view(buffer_.data(), used_));
  used_ = 0;
}
