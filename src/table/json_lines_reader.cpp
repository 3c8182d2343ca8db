/*
 * Reads a JSON Lines table line by line, parsing each non-blank line as one flat object into a
 * TableRow. next pulls lines through readLine and skips blank ones. It then checks the first line
 * for a foreign encoding and any line for excess length, and hands the line to a fresh
 * ObjectParser. The parser moves one cursor through the line: it fills the cells of keys that name
 * read columns and passes over the values of other keys. Each issue carries the line's number and
 * the 1-based byte column where parsing stopped.
 */
#include "table/json_lines_reader.h"

#include <cstdint>

#include "base/text_forms.h"
#include "table/text_encoding.h"

namespace {

// The nesting a passed-over value may have; deeper is refused rather than
// followed.
constexpr int kMaxDepth = 64;

// Each method moves at_ past what it accepts. On false, at_ stays where the mismatch was found,
// and fail reports that spot.
class ObjectParser {
 public:
  explicit ObjectParser(std::string_view text) : text_(text) {}

  // Parses one object into `row`; returns false with `issue` filled.
  bool parse(TableRow& row, TableIssue& issue) {
    // Only read columns are tracked, so a repeated key that names no column is accepted.
    std::array<bool, kTableColumnCount> seen{};
    skipBlanks();
    if (!take('{')) return fail(issue, "a line must hold one JSON object, beginning with {");
    skipBlanks();
    if (take('}')) return end(issue);
    for (;;) {
      skipBlanks();
      std::string key;
      if (!readString(key)) return fail(issue, "a key must be a string in double quotes");
      skipBlanks();
      if (!take(':')) return fail(issue, "a key must be followed by a colon");
      skipBlanks();
      const size_t column = tableColumnIndex(key);
      // Taken before the value is read, so a cell's column is the byte where its value begins,
      // counted from 1.
      const long at = static_cast<long>(at_ + 1);
      if (column == kTableColumnCount) {
        if (!skipValue(0)) return fail(issue, "a value is not valid JSON");
      } else {
        if (seen[column]) return fail(issue, "the key \"" + key + "\" comes twice in the object");
        seen[column] = true;
        TableCell& cell = row.cells[column];
        cell.present = true;
        cell.column = at;
        if (!readCell(cell)) return fail(issue, "the value of \"" + key + "\" is not valid JSON");
      }
      skipBlanks();
      if (take(',')) continue;
      if (take('}')) return end(issue);
      return fail(issue, "a value must be followed by a comma or }");
    }
  }

 private:
  // Blanks after the closing brace are allowed. readLine splits only on LF, so a carriage return
  // followed by more text means the file ends its lines with a lone CR.
  bool end(TableIssue& issue) {
    const size_t after = at_;
    skipBlanks();
    if (at_ == text_.size()) return true;
    // Old Mac files end their lines with a carriage return alone.
    if (text_.substr(after, at_ - after).find('\r') != std::string_view::npos)
      return fail(issue, "another object follows a carriage return on this line: the table's lines end with a "
                         "carriage return alone (old Mac files); save it with LF or CR LF line ends");
    return fail(issue, "text follows the object on its line");
  }
  bool fail(TableIssue& issue, std::string message) {
    issue.column = static_cast<long>(at_ + 1);
    issue.message = std::move(message);
    return false;
  }
  void skipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\r')) ++at_;
  }
  bool take(char c) {
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  bool takeWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool readHex4(std::uint32_t& code) {
    // at_ never passes the text's size, so this subtraction cannot wrap.
    if (text_.size() - at_ < 4) return false;
    code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      code <<= 4;
      if (c >= '0' && c <= '9') code |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') code |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') code |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }
  // Reads a string, its escapes decoded (\u as UTF-8).
  bool readString(std::string& out) {
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ == text_.size()) return false;
      const char e = text_[at_++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t code = 0;
          if (!readHex4(code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {
            std::uint32_t low = 0;
            if (!takeWord("\\u") || !readHex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          } else if (code >= 0xDC00 && code < 0xE000) {
            return false;
          }
          appendUtf8(out, code);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }
  // A number's text as written; its value is read where it is used.
  bool readNumber(std::string& out) {
    // The text is kept unconverted: "-1.5e3" is stored as written. A point or an exponent must be
    // followed by at least one digit.
    const size_t start = at_;
    take('-');
    const size_t digits = at_;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    if (at_ == digits) return false;
    if (take('.')) {
      const size_t fraction = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == fraction) return false;
    }
    if (take('e') || take('E')) {
      if (!take('+')) take('-');
      const size_t exponent = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      if (at_ == exponent) return false;
    }
    out.assign(text_.substr(start, at_ - start));
    return true;
  }
  bool readCell(TableCell& cell) {
    // JSON needs no formula guard: its strings are never marked quoted.
    if (at_ < text_.size() && text_[at_] == '"') return readString(cell.text);
    if (takeWord("null")) {
      cell.null = true;
      return true;
    }
    // The cell is flagged null like a JSON null, but unlike a null its text names what stood
    // there.
    if (takeWord("true") || takeWord("false")) {
      cell.text = "a truth value";
      cell.null = true;
      return true;
    }
    return readNumber(cell.text);
  }
  bool skipValue(int depth) {
    // depth counts the containers around the value, from 0 for a key's own value. Nesting past
    // kMaxDepth fails instead of recursing further.
    if (depth > kMaxDepth || at_ >= text_.size()) return false;
    const char c = text_[at_];
    std::string ignored;
    if (c == '"') return readString(ignored);
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++at_;
      skipBlanks();
      if (take(close)) return true;
      for (;;) {
        skipBlanks();
        // In an object, each member's key and colon are consumed before its value is skipped.
        if (c == '{') {
          if (!readString(ignored)) return false;
          skipBlanks();
          if (!take(':')) return false;
          skipBlanks();
        }
        if (!skipValue(depth + 1)) return false;
        skipBlanks();
        if (take(',')) continue;
        return take(close);
      }
    }
    if (takeWord("null") || takeWord("true") || takeWord("false")) return true;
    return readNumber(ignored);
  }

  std::string_view text_;
  size_t at_ = 0;
};

}  // namespace

// A final line without an LF is still returned. Bytes past kMaxRowBytes are dropped, but the rest
// of the line is still consumed so that the next call starts on the next line. Blank lines are
// counted too, so number_ matches the file's line numbers.
bool JsonLinesTableReader::readLine() {
  line_.clear();
  lineTooLong_ = false;
  int c = input_.next();
  if (c == -1) return false;
  ++number_;
  for (; c != -1 && c != '\n'; c = input_.next()) {
    if (line_.size() < kMaxRowBytes)
      line_ += static_cast<char>(c);
    else
      lineTooLong_ = true;
  }
  // Strips the CR of a CR LF ending.
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return true;
}

TableStep JsonLinesTableReader::next(TableRow& row, TableIssue& issue) {
  for (;;) {
    if (!readLine()) {
      if (rowSeen_) return TableStep::End;
      // Without this, every later call would report the empty table again; now the next call
      // returns End.
      rowSeen_ = true;  // said once
      // When the source has lines but all are blank, the issue points at the last of them.
      issue.row = number_ == 0 ? 1 : number_;
      issue.column = 1;
      issue.message = number_ == 0 ? "the table is empty: a deck needs a line for each sign"
                                   : "the table holds only blank lines: a deck needs a line for each sign";
      return TableStep::Unusable;
    }
    if (line_.find_first_not_of(" \t\r") != std::string::npos) break;
  }
  const bool first = !rowSeen_;
  rowSeen_ = true;
  row.row = number_;
  // Only the read columns are reset, since no reader fills the others.
  for (const TableColumn column : kReadColumns) row[column] = TableCell{};
  issue.row = number_;
  // Only the table's first non-blank line is checked, and a foreign encoding makes the whole table
  // unusable.
  if (const std::string encoding = first ? foreignEncoding(line_) : std::string(); !encoding.empty()) {
    issue.column = 1;
    issue.message = foreignEncodingMessage(encoding);
    return TableStep::Unusable;
  }
  // An over-long line is a BadRow, so the lines after it are still read.
  if (lineTooLong_) {
    issue.column = 1;
    issue.message = "the line is longer than 1 MiB";
    return TableStep::BadRow;
  }
  // The parser views line_, which holds until the next readLine.
  ObjectParser parser(line_);
  return parser.parse(row, issue) ? TableStep::Row : TableStep::BadRow;
}
