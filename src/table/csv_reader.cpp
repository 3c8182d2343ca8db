#include "table/csv_reader.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

// Returns where the first comma or line feed of `bytes` stands, or its size.
// Tables are mostly long unquoted fields: eight bytes are tested at a time.
size_t fieldEnd(std::string_view bytes) {
  size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    for (; at + 8 <= bytes.size(); at += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + at, 8);
      const std::uint64_t commas = word ^ (kOnes * ',');
      const std::uint64_t feeds = word ^ (kOnes * '\n');
      // A byte of zero in either marks a match; the lowest mark is exact.
      const std::uint64_t found = ((commas - kOnes) & ~commas & kHighs) | ((feeds - kOnes) & ~feeds & kHighs);
      if (found != 0) return at + static_cast<size_t>(std::countr_zero(found) / 8);
    }
  }
  while (at < bytes.size() && bytes[at] != ',' && bytes[at] != '\n') ++at;
  return at;
}

}  // namespace

void CsvRecordReader::add(CsvRecord& record, size_t field, std::string_view bytes) {
  recordBytes_ += bytes.size();
  // Past the limit the record is still read to its end, but not kept.
  if (recordBytes_ > kMaxRowBytes) {
    if (record.fault.empty()) record.fault = "the row is longer than 1 MiB";
    return;
  }
  if (field < keep_.size() && !keep_[field]) return;
  record.fields[field].append(bytes);
}

bool CsvRecordReader::next(CsvRecord& record) {
  record.fault.clear();
  recordBytes_ = 0;
  // An empty line is no record: spreadsheets leave one at the end.
  for (;;) {
    const int c = input_.peek();
    if (c == -1) return false;
    if (c == '\n') {
      input_.take(1);
      ++number_;
      continue;
    }
    if (c == '\r') {
      input_.take(1);
      if (input_.peek() == '\n') {
        input_.take(1);
        ++number_;
        continue;
      }
      // A lone carriage return is data: it starts the first field.
      record.fields.resize(std::max<size_t>(record.fields.size(), 1));
      record.quoted.resize(record.fields.size());
      record.fields[0].clear();
      record.fields[0].push_back('\r');
      record.quoted[0] = false;
      record.number = ++number_;
      recordBytes_ = 1;
      return readFields(record, true);
    }
    break;
  }
  record.number = ++number_;
  if (readWholeLine(record)) return true;
  return readFields(record, false);
}

bool CsvRecordReader::readWholeLine(CsvRecord& record) {
  // Nearly every record is one line, whole in the block, its quoted fields
  // (titles with commas) without doubled quotes: its fields are cut at once.
  // Anything else (a doubled quote, a line end within quotes, a quote inside
  // an unquoted field) is left to the field-by-field reading.
  const std::string_view bytes = input_.available();
  const size_t feed = bytes.find('\n');
  if (feed == std::string_view::npos || feed > kMaxRowBytes) return false;
  std::string_view line = bytes.substr(0, feed);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const bool anyQuote = line.find('"') != std::string_view::npos;
  size_t used = 0;
  for (;;) {
    std::string_view text;
    size_t end;  // where the field's separator or the line's end stands
    const bool quoted = anyQuote && !line.empty() && line.front() == '"';
    if (quoted) {
      const size_t close = line.find('"', 1);
      if (close == std::string_view::npos) return false;
      end = close + 1;
      if (end < line.size() && line[end] != ',') return false;
      text = line.substr(1, close - 1);
    } else {
      end = fieldEnd(line);
      text = line.substr(0, end);
      if (anyQuote && text.find('"') != std::string_view::npos) return false;
    }
    if (used == record.fields.size()) {
      record.fields.emplace_back();
      record.quoted.push_back(false);
    }
    if (used >= keep_.size() || keep_[used])
      record.fields[used].assign(text.data(), text.size());
    else
      record.fields[used].clear();
    record.quoted[used] = quoted;
    ++used;
    if (end == line.size()) break;
    line.remove_prefix(end + 1);
  }
  record.fields.resize(used);
  record.quoted.resize(used);
  input_.take(feed + 1);
  return true;
}

bool CsvRecordReader::readFields(CsvRecord& record, bool firstStarted) {
  size_t used = 0;
  const auto startField = [&](bool quoted) {
    if (used == record.fields.size()) {
      record.fields.emplace_back();
      record.quoted.push_back(false);
    }
    record.fields[used].clear();
    record.quoted[used] = quoted;
    ++used;
  };
  if (firstStarted) used = 1;
  bool inField = firstStarted;  // an unquoted field is open
  bool quoted = false;          // a quoted field is open
  bool pendingReturn = false;   // a carriage return ended the last piece
  for (;;) {
    if (!inField && !quoted) {
      // The start of a field.
      const int c = input_.peek();
      if (c == '"') {
        input_.take(1);
        startField(true);
        quoted = true;
      } else {
        startField(false);
        inField = true;
      }
      if (c == -1) break;
      continue;
    }
    std::string_view bytes = input_.available();
    if (bytes.empty()) {
      if (pendingReturn) add(record, used - 1, "\r");
      if (quoted && record.fault.empty())
        record.fault = "a quoted field is not closed before the end of the table; close it with a double quote";
      break;
    }
    if (quoted) {
      const size_t close = bytes.find('"');
      add(record, used - 1, bytes.substr(0, close));
      if (close == std::string_view::npos) {
        input_.take(bytes.size());
        continue;
      }
      input_.take(close + 1);
      const int after = input_.peek();
      if (after == '"') {
        input_.take(1);
        add(record, used - 1, "\"");
        continue;
      }
      quoted = false;
      if (after == -1) break;
      if (after == ',' || after == '\n' || after == '\r') {
        inField = true;  // the separator or line end follows, as after an unquoted field
        continue;
      }
      // Text after the closing quote: kept, but the record is faulty.
      if (record.fault.empty()) record.fault = "text follows the closing double quote of a field; quote the whole field";
      inField = true;
      continue;
    }
    // Unquoted: up to a comma or a line feed. A carriage return at the end
    // of a piece waits to see whether a line feed follows it.
    const size_t stop = fieldEnd(bytes);
    const bool lineEnd = stop < bytes.size() && bytes[stop] == '\n';
    if (pendingReturn && !(lineEnd && stop == 0)) add(record, used - 1, "\r");
    pendingReturn = false;
    std::string_view text = bytes.substr(0, stop);
    if (!text.empty() && text.back() == '\r' && (lineEnd || stop == bytes.size())) {
      text.remove_suffix(1);
      pendingReturn = stop == bytes.size();
    }
    add(record, used - 1, text);
    if (stop == bytes.size()) {
      input_.take(bytes.size());
      continue;
    }
    input_.take(stop + 1);
    inField = false;
    if (lineEnd) break;
  }
  record.fields.resize(used);
  record.quoted.resize(used);
  return true;
}

bool CsvTableReader::readHeader(TableIssue& issue) {
  headerRead_ = true;
  issue.row = 1;
  issue.column = 1;
  if (!records_.next(record_)) {
    issue.message = "the table is empty: its first row must name the columns";
    return false;
  }
  issue.row = record_.number;
  if (!record_.fault.empty()) {
    issue.message = record_.fault;
    return false;
  }
  columnOf_.assign(record_.fields.size(), kTableColumnCount);
  std::array<bool, kTableColumnCount> seen{};
  for (size_t i = 0; i < record_.fields.size(); ++i) {
    const size_t column = tableColumnIndex(record_.fields[i]);
    if (column == kTableColumnCount) continue;
    if (seen[column]) {
      issue.column = static_cast<long>(i + 1);
      issue.message = "the column \"" + std::string(kTableColumnNames[column]) +
                      "\" is named twice; keep one of them";
      return false;
    }
    seen[column] = true;
    columnOf_[i] = column;
  }
  std::vector<bool> keep(columnOf_.size());
  for (size_t i = 0; i < keep.size(); ++i) keep[i] = columnOf_[i] != kTableColumnCount;
  records_.keepOnly(std::move(keep));
  std::string missing;
  for (size_t i = 0; i < kRequiredColumnCount; ++i)
    if (!seen[i]) missing += (missing.empty() ? "\"" : ", \"") + std::string(kTableColumnNames[i]) + "\"";
  if (!missing.empty()) {
    issue.message = "the header row lacks the column" + std::string(missing.find(',') != std::string::npos ? "s " : " ") +
                    missing + "; the first row must name every column of a deck, as signfound-check --format=csv does";
    return false;
  }
  return true;
}

TableStep CsvTableReader::next(TableRow& row, TableIssue& issue) {
  if (!headerRead_ && !readHeader(issue)) return TableStep::Unusable;
  if (!records_.next(record_)) return TableStep::End;
  row.row = record_.number;
  for (TableCell& cell : row.cells) {
    cell.present = false;
    cell.text.clear();
    cell.quoted = false;
    cell.null = false;
    cell.column = 0;
  }
  for (size_t i = 0; i < record_.fields.size() && i < columnOf_.size(); ++i) {
    const size_t column = columnOf_[i];
    if (column == kTableColumnCount) continue;
    TableCell& cell = row.cells[column];
    cell.present = true;
    cell.text.swap(record_.fields[i]);
    cell.quoted = record_.quoted[i];
    cell.column = static_cast<long>(i + 1);
  }
  // Cells missing from a short row still need a place to point at.
  for (size_t i = 0; i < columnOf_.size(); ++i)
    if (columnOf_[i] != kTableColumnCount && row.cells[columnOf_[i]].column == 0)
      row.cells[columnOf_[i]].column = static_cast<long>(i + 1);
  if (!record_.fault.empty()) {
    issue.row = record_.number;
    issue.column = 1;
    issue.message = record_.fault;
    return TableStep::BadRow;
  }
  return TableStep::Row;
}
