#include "check/table_sinks.h"

#include <cmath>

#include "check/diagnostic_line.h"
#include "base/text_forms.h"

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

namespace {

// A text a spreadsheet would take for a formula, or one whose guard
// apostrophe a reader would take off: it gets an apostrophe of its own.
bool needsGuard(std::string_view text) {
  while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  return !text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' || text.front() == '@' ||
                           text.front() == '\t' || text.front() == '\r');
}

}  // namespace

void appendCsvText(std::string& out, std::string_view text) {
  const auto mayHoldSpecial = [](uint64_t block) {
    return bytes8::anyBelow(block, 0x20) || bytes8::anyEqual(block, 0x7F) || bytes8::anyEqual(block, ',') ||
           bytes8::anyEqual(block, '"');
  };
  const bool guard = needsGuard(text);
  if (plainPrefix(text, kCsvSpecial, mayHoldSpecial) == text.size() && !guard) {
    out.append(text);
    return;
  }
  // A control byte shown as text is quoted too, so that signfound-deck can
  // tell the checker's \t from a title's own backslash.
  bool control = false;
  for (const char c : text) control = control || (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
  const bool quote = guard || control || text.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quote) out += '"';
  if (guard) out += '\'';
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
  // One header for all the decks of a run, even when none has a sign.
  if (format_ == TableFormat::Csv && !headerWritten_) {
    for (const TableColumnEntry& column : kTableColumnTable) {
      if (column.column != TableColumn{}) buffer_ += ',';
      buffer_ += column.name;
    }
    buffer_ += "\r\n";
    headerWritten_ = true;
  }
}

void TableSink::cardChecked(const CheckedCard& card) {
  for (const Finding& finding : card.findings) diagnose(finding);
  findings_.cardChecked(card);
  if (card.row == nullptr || card.problem == nullptr) return;
  appendRow(*card.problem, *card.row);
  ++rows_;
  if (buffer_.size() >= kFlushSize) flush();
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

// A row's value in one column, as table_columns.def names it.
struct Cell {
  enum class Kind { Text, Count, Number, Word, None, Kinds };
  Kind kind;
  std::string_view text;  // Text, Word
  long count = 0;
  float number = 0.0f;
};

Cell text(std::string_view value) { return {Cell::Kind::Text, value}; }
Cell count(long value) { return {Cell::Kind::Count, {}, value}; }
Cell number(float value) { return {Cell::Kind::Number, {}, 0, value}; }
Cell word(std::string_view value) { return {Cell::Kind::Word, value}; }
Cell none() { return {Cell::Kind::None, {}}; }
Cell kinds() { return {Cell::Kind::Kinds, {}}; }

// The value of `column` for one sign's row: the column table's own
// expression, evaluated here, where the row is known.
Cell cellOf(TableColumn column, std::string_view deck, std::string_view problemNumber, std::string_view title,
            const ProblemContext& problem, const SignRow& row) {
  const bool solved = row.outcome.status == SolveStatus::Solved;
  switch (column) {
#define TABLE_COLUMN(id, name, unit, use, also, value) \
  case TableColumn::id:                                \
    return value;
#define TABLE_FIELD(id, card, index, value) \
  case TableColumn::id:                     \
    return value;
#include "table/table_columns.def"
#undef TABLE_FIELD
#undef TABLE_COLUMN
  }
  return none();
}

}  // namespace

void TableSink::appendRow(const ProblemContext& problem, const SignRow& row) {
  const bool csv = format_ == TableFormat::Csv;
  // Trailing blanks are the card's, not the number's or the title's; leading
  // ones stay, as the report prints them.
  const std::string_view number = problem.number.substr(0, problem.number.find_last_not_of(' ') + 1);
  const std::string_view title = problem.title.substr(0, problem.title.find_last_not_of(' ') + 1);
  for (const TableColumnEntry& column : kTableColumnTable) {
    const bool first = column.column == TableColumn{};
    if (csv) {
      if (!first) buffer_ += ',';
    } else {
      buffer_ += first ? '{' : ',';
      appendJsonString(buffer_, column.name);
      buffer_ += ':';
    }
    const Cell cell = cellOf(column.column, deck_, number, title, problem, row);
    switch (cell.kind) {
      case Cell::Kind::Text:
        if (csv)
          appendCsvText(buffer_, cell.text);
        else
          appendJsonString(buffer_, cell.text);
        break;
      case Cell::Kind::Count:
        appendInteger(buffer_, cell.count);
        break;
      case Cell::Kind::Number:
        // A number that JSON cannot hold (NaN, an infinity) is null there;
        // CSV shows its word.
        if (!csv && !std::isfinite(cell.number)) {
          buffer_ += "null";
        } else {
          char digits[kShortestDecimalRoom];
          buffer_.append(digits, static_cast<size_t>(writeShortestDecimal(digits, cell.number) - digits));
        }
        break;
      case Cell::Kind::Word:
        // A word of ours needs neither quotes in CSV nor escapes in JSON.
        if (!csv) buffer_ += '"';
        buffer_ += cell.text;
        if (!csv) buffer_ += '"';
        break;
      case Cell::Kind::None:
        if (!csv) buffer_ += "null";
        break;
      case Cell::Kind::Kinds:
        if (csv) {
          std::string kinds;
          appendKindsText(kinds, findings_.kinds());
          appendCsvText(buffer_, kinds);
        } else {
          appendKindsJson(buffer_, findings_.kinds());
        }
        break;
    }
  }
  buffer_ += csv ? "\r\n" : "}\n";
}

void TableSink::flush() {
  if (buffer_.empty()) return;
  out_.write(buffer_);
  buffer_.clear();
}
