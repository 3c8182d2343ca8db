/*
 * Splits a byte stream into CSV records and turns them into table rows. CsvRecordReader reads one
 * record at a time from BlockInput, counting bytes and fields against the row limits and recording
 * the first fault instead of stopping. The first record is the header: it is cut at any of comma,
 * semicolon or tab, and settleHeader then fixes the separator for every later record and rejoins
 * the pieces. CsvTableReader maps header fields to table columns, tells the record reader which
 * fields to keep, and fills each TableRow, reporting faults and surplus fields as bad rows.
 */
#include "table/csv_reader.h"

#include <algorithm>
#include <array>

namespace {

// The bytes that end a run of an unquoted field's text, for each separator.
using Stops = std::array<bool, 256>;
// Line feed and carriage return always stop a run, so an unquoted field never swallows a line end;
// stopsFor(";") marks semicolon, line feed and carriage return.
constexpr Stops stopsFor(std::string_view separators) {
  Stops stops{};
  stops['\n'] = stops['\r'] = true;
  for (const char c : separators) stops[static_cast<unsigned char>(c)] = true;
  return stops;
}
constexpr Stops kCommaStops = stopsFor(",");
constexpr Stops kSemicolonStops = stopsFor(";");
constexpr Stops kTabStops = stopsFor("\t");
// The header is read before its separator is known.
constexpr Stops kHeaderStops = stopsFor(",;\t");
constexpr std::string_view kSeparators = ",;\t";

// Any separator other than semicolon or tab uses the comma table, which is also settleHeader's
// default.
const Stops& stopsOf(char separator) {
  return separator == ';' ? kSemicolonStops : separator == '\t' ? kTabStops : kCommaStops;
}

std::string_view separatorName(char separator) {
  return separator == ';' ? "semicolon" : separator == '\t' ? "tab" : "comma";
}

// "2,5" as "2.5": in a table separated by semicolons or tabs a number may
// carry the decimal comma of its locale. Only a comma among digits, with no
// point beside it, is taken for one; "1.234,5" stays, and is not a number.
void takeDecimalComma(std::string& text) {
  // Exactly one comma and no point: "-2,5" becomes "-2.5" and ",5" becomes ".5", while "2,5,1" is
  // left alone. When the comma is at 0, comma - 1 wraps to the largest size_t, so digit() is false
  // and the comma == 0 test decides before text[comma - 1] is read.
  const size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos ||
      text.find('.') != std::string::npos)
    return;
  const auto digit = [&](size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
  if (digit(comma + 1) && (digit(comma - 1) || comma == 0 || text[comma - 1] == '-' || text[comma - 1] == '+' ||
                           text[comma - 1] == ' '))
    text[comma] = '.';
}

}  // namespace

// Counts every byte the record consumes, quotes and separators included; only the first fault a
// record meets is kept.
void CsvRecordReader::take(CsvRecord& record, size_t count) {
  input_.take(count);
  recordBytes_ += count;
  if (recordBytes_ > kMaxRowBytes && record.fault.empty())
    record.fault = "the row is longer than 1 MiB (" + std::to_string(kMaxRowBytes) + " bytes, separators counted)";
}

void CsvRecordReader::add(CsvRecord& record, std::string_view bytes) {
  // Any byte other than space or tab marks the record as having text, even past the limits, so a
  // row of only blanks stays blank.
  if (!record.anyText && bytes.find_first_not_of(" \t") != std::string_view::npos) record.anyText = true;
  // Past a limit the record is still read to its end, but not kept.
  if (recordBytes_ >= kMaxRowBytes || record.count > kMaxRowFields) return;
  // Keeps only what fits in the row limit after the bytes already taken.
  bytes = bytes.substr(0, kMaxRowBytes - recordBytes_);
  // count is the 1-based number of the open field, set by startField.
  const size_t field = record.count - 1;
  // Fields marked false in keep_ are read but dropped; fields past its end are kept.
  if (field < keep_.size() && !keep_[field]) return;
  record.fields[field].append(bytes);
}

void CsvRecordReader::startField(CsvRecord& record, bool quoted) {
  // Past kMaxRowFields the count still rises, so the true number is reported, but nothing is
  // stored.
  if (++record.count > kMaxRowFields) {
    if (record.fault.empty())
      record.fault = "the row has more than " + std::to_string(kMaxRowFields) + " fields; a table has a few dozen";
    return;
  }
  // Storage is reused between records: the vectors only grow here, and each field is cleared as it
  // starts.
  if (record.fields.size() < record.count) {
    record.fields.emplace_back();
    record.quoted.push_back(false);
  }
  record.fields[record.count - 1].clear();
  record.quoted[record.count - 1] = quoted;
}

bool CsvRecordReader::next(CsvRecord& record) {
  if (!readRecord(record)) return false;
  // readRecord may leave longer vectors from earlier records, so they are trimmed to the fields
  // read, capped at kMaxRowFields.
  const size_t kept = std::min(record.count, kMaxRowFields);
  record.fields.resize(kept);
  record.quoted.resize(kept);
  return true;
}

// Returns false only when the input ends before any record starts; otherwise true, with problems
// left in record.fault.
bool CsvRecordReader::readRecord(CsvRecord& record) {
  record.fault.clear();
  record.count = 0;
  record.anyText = false;
  recordBytes_ = 0;
  // The first record read is the header, cut at any of the three separators.
  const bool header = first_;
  const Stops& stops = header ? kHeaderStops : stopsOf(separator_);
  if (header) enders_.clear();
  // Set when a lone carriage return, which is data, opens the first field.
  bool open = false;
  // An empty line is no record: spreadsheets leave one at the end.
  for (;;) {
    const int c = input_.peek();
    if (c == -1) return false;
    if (c == '\n') {
      input_.take(1);
      ++number_;
      continue;
    }
    // A carriage return with a line feed is an empty line; a lone one in the header sets
    // returnEnds_, and after that a lone one is an empty line too; otherwise it is data opening
    // the first field.
    if (c != '\r') break;
    input_.take(1);
    if (input_.peek() == '\n') {
      input_.take(1);
    } else if (!returnEnds_ && !header) {
      startField(record, false);
      recordBytes_ = 1;
      add(record, "\r");
      open = true;
      break;
    } else {
      returnEnds_ = true;  // the header's line ends say how every line ends
    }
    ++number_;
  }
  // Skipped empty lines count in number_, so a record after two blank lines is numbered two
  // higher.
  record.number = ++number_;
  first_ = false;

  for (;;) {
    // The field opened by the lone carriage return goes straight to the unquoted loop, which adds
    // to it.
    if (open) {
      open = false;
    } else if (input_.peek() == '"') {
      // A quoted field, up to its closing quote.
      take(record, 1);
      startField(record, true);
      for (;;) {
        const std::string_view bytes = input_.available();
        if (bytes.empty()) {
          if (record.fault.empty())
            record.fault = "a quoted field is not closed before the end of the table; close it with a double quote";
          return true;
        }
        // Text up to the quote is added first; a quote followed by another quote is an escaped
        // quote, so "a""b" gives a"b.
        const size_t close = bytes.find('"');
        add(record, bytes.substr(0, close));
        if (close == std::string_view::npos) {
          take(record, bytes.size());
          continue;
        }
        take(record, close + 1);
        if (input_.peek() != '"') break;
        take(record, 1);
        add(record, "\"");
      }
      // Reached just after the closing quote.
      const int after = input_.peek();
      if (after == -1) {
        if (header) settleHeader(record);
        return true;
      }
      // A separator or line end after the closing quote is normal; the header's wider stop table
      // decides for the header.
      if (!stops[static_cast<unsigned char>(after)] && record.fault.empty())
        record.fault = "text follows the closing double quote of a field; quote the whole field";
      // What follows is read on as unquoted text of the same field.
    } else {
      startField(record, false);
    }
    // Unquoted text up to a separator or a line end.
    for (;;) {
      const std::string_view bytes = input_.available();
      if (bytes.empty()) {
        if (header) settleHeader(record);
        return true;
      }
      size_t stop = 0;
      while (stop < bytes.size() && !stops[static_cast<unsigned char>(bytes[stop])]) ++stop;
      add(record, bytes.substr(0, stop));
      take(record, stop);
      if (stop == bytes.size()) continue;
      const char c = bytes[stop];
      take(record, 1);
      // CR LF ends the line; a lone CR ends the header and makes every later lone CR a line end;
      // before that, in a data row, a lone CR is data and the field goes on.
      if (c == '\r') {
        if (input_.peek() == '\n') {
          take(record, 1);
        } else if (header) {
          returnEnds_ = true;
        } else if (!returnEnds_) {
          add(record, "\r");
          continue;
        }
      }
      if (c == '\r' || c == '\n') {
        if (header) settleHeader(record);
        return true;
      }
      // The header records the byte cut at between each pair of fields, for settleHeader.
      if (header) enders_.push_back(c);
      break;  // a separator: the next field
    }
  }
}

// Picks the separator cut at most often, ties going to the earlier in ",;\t" since max_element
// returns the first largest, and comma when there was none. Cuts ';' ';' ',' give ';', and the
// fields around the comma are rejoined with it.
void CsvRecordReader::settleHeader(CsvRecord& record) {
  std::array<size_t, 3> counts{};
  for (const char c : enders_) ++counts[kSeparators.find(c)];
  const size_t most = static_cast<size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
  separator_ = counts[most] == 0 ? ',' : kSeparators[most];
  // Join the pieces cut at a byte that turned out not to be the separator.
  const size_t kept = std::min(record.count, record.fields.size());
  size_t to = 0;
  for (size_t from = 0; from < kept; ++from) {
    // enders_[from - 1] is the byte between fields from - 1 and from; when it is not the
    // separator, that byte and the field are appended to the last kept field.
    if (from > 0 && enders_[from - 1] != separator_) {
      record.fields[to - 1] += enders_[from - 1];
      record.fields[to - 1] += record.fields[from];
      continue;
    }
    if (to != from) {
      record.fields[to].swap(record.fields[from]);
      record.quoted[to] = record.quoted[from];
    }
    ++to;
  }
  // An overflowing row keeps its over-limit count, so next() still caps the vectors at
  // kMaxRowFields.
  if (record.count <= kMaxRowFields) record.count = to;
}

// Maps each header field to at most one table column, and each column to at most one field;
// unmapped fields get kTableColumnCount and are skipped on every row. issue.column follows the
// field under check, so a refusal points at it.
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
  headerFields_ = record_.count;
  columnOf_.assign(record_.count, kTableColumnCount);
  unitOf_.fill(nullptr);
  std::array<size_t, kTableColumnCount> fieldOf{};
  fieldOf.fill(kTableColumnCount);
  for (size_t i = 0; i < record_.count; ++i) {
    const HeaderName name = readHeaderName(record_.fields[i]);
    if (name.column == kTableColumnCount) continue;
    issue.column = static_cast<long>(i + 1);
    const TableColumnEntry& entry = kTableColumnTable[name.column];
    // A unit that is named but not known is refused, listing the named units the quantity
    // converts.
    if (!name.unit.empty() && name.known == nullptr) {
      std::string known;
      for (const QuantityUnit& unit : unitsOf(entry.quantity))
        if (!unit.name.empty()) known += (known.empty() ? "" : ", ") + std::string(unit.name);
      issue.message = "the column \"" + record_.fields[i] + "\" gives its values in \"" + std::string(name.unit) +
                      "\", a unit signfound-deck does not know for the " + std::string(entry.name) +
                      (known.empty() ? std::string(", a pure number") : " (it converts " + known + ")") +
                      ": convert the values, or name a unit it knows";
      return false;
    }
    unitOf_[name.column] = name.known;
    if (fieldOf[name.column] != kTableColumnCount) {
      issue.message = "the columns " + std::to_string(fieldOf[name.column] + 1) + " and " + std::to_string(i + 1) +
                      " both name the column \"" + std::string(entry.name) + "\"; keep one of them";
      return false;
    }
    fieldOf[name.column] = i;
    columnOf_[i] = name.column;
  }
  issue.column = 1;
  // From here on only mapped fields are stored.
  std::vector<bool> keep(columnOf_.size());
  for (size_t i = 0; i < keep.size(); ++i) keep[i] = columnOf_[i] != kTableColumnCount;
  records_.keepOnly(std::move(keep));
  std::string missing;
  size_t lacking = 0;
  // Every missing Needed column is named in one message.
  for (const TableColumnEntry& entry : kTableColumnTable)
    if (entry.use == ColumnUse::Needed && fieldOf[static_cast<size_t>(entry.column)] == kTableColumnCount) {
      missing += (missing.empty() ? "\"" : ", \"") + std::string(entry.name) + "\"";
      ++lacking;
    }
  if (lacking > 0) {
    issue.message = "the header row lacks the column" + std::string(lacking > 1 ? "s " : " ") + missing +
                    "; the first row must name every column of a deck, as signfound-check --format=csv does";
    return false;
  }
  return true;
}

TableStep CsvTableReader::next(TableRow& row, TableIssue& issue) {
  // The header is read on the first call; a table with no row is reported Unusable once, and End
  // is returned after that.
  if (!headerRead_ && !readHeader(issue)) return TableStep::Unusable;
  for (;;) {
    if (!records_.next(record_)) {
      if (rowSeen_) return TableStep::End;
      rowSeen_ = true;  // said once
      // record_ keeps the number of the last record read, so the issue points just past it.
      issue.row = record_.number + 1;
      issue.column = 1;
      issue.message = "the table has its header but no row; a deck needs a row for each sign";
      return TableStep::Unusable;
    }
    // A row of empty cells is no row: spreadsheets leave them at the end.
    if (record_.anyText || !record_.fault.empty()) break;
  }
  rowSeen_ = true;
  row.row = record_.number;
  // Every read column is reset, so a cell this row lacks keeps nothing from the previous row.
  for (const TableColumn column : kReadColumns) {
    TableCell& cell = row[column];
    cell.present = false;
    cell.text.clear();
    cell.quoted = false;
    cell.null = false;
    cell.column = 0;
  }
  const size_t kept = std::min(record_.count, record_.fields.size());
  for (size_t i = 0; i < kept && i < columnOf_.size(); ++i) {
    const size_t column = columnOf_[i];
    if (column == kTableColumnCount) continue;
    TableCell& cell = row.cells[column];
    cell.present = true;
    // Swapping moves the text out without a copy; startField clears the field when it is reused.
    cell.text.swap(record_.fields[i]);
    cell.quoted = record_.quoted[i];
    cell.column = static_cast<long>(i + 1);
    // The decimal comma is taken only in number columns of a table not separated by commas.
    if (records_.separator() != ',' && readsAsNumber(static_cast<TableColumn>(column))) takeDecimalComma(cell.text);
  }
  row.units = unitOf_;
  // Cells missing from a short row still need a place to point at.
  for (size_t i = 0; i < columnOf_.size(); ++i)
    if (columnOf_[i] != kTableColumnCount && row.cells[columnOf_[i]].column == 0)
      row.cells[columnOf_[i]].column = static_cast<long>(i + 1);
  issue.row = record_.number;
  if (!record_.fault.empty()) {
    issue.column = 1;
    issue.message = record_.fault;
    return TableStep::BadRow;
  }
  // A row with more fields than the header is refused; a shorter one passes with its trailing
  // cells absent.
  if (record_.count > headerFields_) {
    // Its fields would stand in the wrong columns, the last one lost.
    issue.column = static_cast<long>(headerFields_ + 1);
    issue.message = "the row has " + std::to_string(record_.count) + " fields where the header names " +
                    std::to_string(headerFields_) + ", so its values would shift into the wrong columns";
    issue.message += records_.separator() == ','
                         ? "; a number with a decimal comma splits in two here: key it with a point, or quote it"
                         : "; remove the extra " + std::string(separatorName(records_.separator())) + "s";
    return TableStep::BadRow;
  }
  return TableStep::Row;
}
