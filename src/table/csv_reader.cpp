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
  size_t count = 0;
  std::string_view line;
  switch (nextCut(record, cuts_, &count, &line)) {
    case Read::End:
      return false;
    case Read::Record:
      return true;
    case Read::Cut:
      break;
  }
  if (count > cuts_.size()) {
    // More fields than there were places for: the line is still there.
    cuts_.resize(count);
    cutCsvLine(line, cuts_, &count);
  }
  record.fields.resize(count);
  record.quoted.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const CsvFieldCut& cut = cuts_[i];
    if (i >= keep_.size() || keep_[i])
      record.fields[i].assign(line.data() + cut.begin, cut.end - cut.begin);
    else
      record.fields[i].clear();
    record.quoted[i] = cut.quoted;
  }
  return true;
}

CsvRecordReader::Read CsvRecordReader::nextCut(CsvRecord& record, std::span<CsvFieldCut> cuts, size_t* count,
                                               std::string_view* line) {
  record.fault.clear();
  recordBytes_ = 0;
  // An empty line is no record: spreadsheets leave one at the end.
  for (;;) {
    const int c = input_.peek();
    if (c == -1) return Read::End;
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
      readFields(record, true);
      return Read::Record;
    }
    break;
  }
  record.number = ++number_;
  // Nearly every record is one plain line, whole in the block: it is cut at
  // once. Anything else (a doubled quote, a line end within quotes, a quote
  // inside an unquoted field, a line across the block's end) is read field
  // by field.
  if (cutLines_) {
    const std::string_view bytes = input_.available();
    if (const size_t length = cutCsvLine(bytes, cuts, count)) {
      *line = bytes.substr(0, length);
      input_.take(length);
      return Read::Cut;
    }
  }
  readFields(record, false);
  return Read::Record;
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
  fieldOf_.fill(kNoField);  // a header that fails gives no cells at all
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
  size_t places = 0;
  for (size_t i = 0; i < columnOf_.size(); ++i)
    if (columnOf_[i] != kTableColumnCount) {
      fieldOf_[columnOf_[i]] = i;
      places = i + 1;
    }
  cuts_.resize(places);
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
  size_t count = 0;
  std::string_view line;
  const CsvRecordReader::Read read = records_.nextCut(record_, cuts_, &count, &line);
  if (read == CsvRecordReader::Read::End) return TableStep::End;
  row.row = record_.number;
  if (read == CsvRecordReader::Read::Cut) {
    // Only the fields a deck needs are copied, straight from the line.
    for (size_t c = 0; c < kTableColumnCount; ++c) {
      TableCell& cell = row.cells[c];
      const size_t field = fieldOf_[c];
      if (field < count) {
        const CsvFieldCut& cut = cuts_[field];
        cell.text.assign(line.data() + cut.begin, cut.end - cut.begin);
        cell.present = true;
        cell.quoted = cut.quoted;
      } else {
        cell.text.clear();
        cell.present = false;
        cell.quoted = false;
      }
      cell.null = false;
      // A cell missing from a short row still needs a place to point at.
      cell.column = field == kNoField ? 0 : static_cast<long>(field + 1);
    }
    return TableStep::Row;
  }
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
