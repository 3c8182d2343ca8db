#include "table/csv_reader.h"

namespace {

enum class FieldState { Start, Unquoted, Quoted, QuoteInQuoted };

}  // namespace

bool CsvRecordReader::next(CsvRecord& record) {
  size_t used = 0;
  record.fault.clear();
  size_t bytes = 0;
  const auto startField = [&](bool quoted) {
    if (used == record.fields.size()) {
      record.fields.emplace_back();
      record.quoted.push_back(false);
    }
    record.fields[used].clear();
    record.quoted[used] = quoted;
    ++used;
  };
  const auto add = [&](int c) {
    // Past the limit the record is still parsed to its end, but not kept.
    if (++bytes > kMaxRowBytes) {
      if (record.fault.empty()) record.fault = "the row is longer than 1 MiB";
      return;
    }
    record.fields[used - 1] += static_cast<char>(c);
  };
  // An empty line is no record: spreadsheets leave one at the end.
  for (;;) {
    int c = input_.peek();
    if (c == -1) return false;
    if (c == '\n') {
      input_.next();
      ++number_;
      continue;
    }
    if (c == '\r') {
      input_.next();
      if (input_.peek() == '\n') {
        input_.next();
        ++number_;
        continue;
      }
      // A lone carriage return is data.
      startField(false);
      add('\r');
      break;
    }
    break;
  }
  record.number = ++number_;
  FieldState state = used == 0 ? FieldState::Start : FieldState::Unquoted;
  for (;;) {
    const int c = input_.next();
    if (c == -1) {
      if (state == FieldState::Start) startField(false);
      if (state == FieldState::Quoted && record.fault.empty())
        record.fault = "a quoted field is not closed before the end of the table; close it with a double quote";
      break;
    }
    if (state == FieldState::Start) {
      if (c == '"') {
        startField(true);
        state = FieldState::Quoted;
        continue;
      }
      startField(false);
      state = FieldState::Unquoted;
    }
    if (state == FieldState::Quoted) {
      if (c == '"')
        state = FieldState::QuoteInQuoted;
      else
        add(c);
      continue;
    }
    if (state == FieldState::QuoteInQuoted) {
      if (c == '"') {
        add('"');
        state = FieldState::Quoted;
        continue;
      }
      if (c != ',' && c != '\n' && !(c == '\r' && input_.peek() == '\n')) {
        // Text after the closing quote: kept, but the record is faulty.
        if (record.fault.empty()) record.fault = "text follows the closing double quote of a field; quote the whole field";
        add(c);
        state = FieldState::Unquoted;
        continue;
      }
    }
    // Unquoted, or just after a closing quote.
    if (c == ',') {
      state = FieldState::Start;
      continue;
    }
    if (c == '\n') break;
    if (c == '\r' && input_.peek() == '\n') {
      input_.next();
      break;
    }
    add(c);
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
