// CSV as RFC 4180 writes it, and as spreadsheets save it: fields separated by
// commas (or, in locales whose decimal mark is a comma, by semicolons or
// tabs: the header's separator is the table's), quoted fields with their
// quotes doubled and line ends inside them, records ended by CR LF, LF, or a
// lone CR throughout (old Mac files), a byte-order mark at the start. The
// first record is the header that names the columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "table/block_input.h"
#include "table/table_columns.h"

// One record: its fields, whether each was quoted, and whether it broke the
// format (the issue says how).
struct CsvRecord {
  std::vector<std::string> fields;  // at most kMaxRowFields
  std::vector<bool> quoted;
  size_t count = 0;   // the fields the record has, kept or not
  bool anyText = false;  // a byte other than a blank or tab in any field
  long number = 0;    // counted from 1, the header included
  std::string fault;  // empty for a well-formed record
};

class CsvRecordReader {
 public:
  explicit CsvRecordReader(ByteSource& source) : input_(source) {}
  // Reads the next record; false at the end of the source. A quoted field
  // still open at the end is a fault of the last record. The first record
  // sets the separator (the comma, semicolon or tab it holds most of, the
  // comma first when even) and whether a lone carriage return ends a line.
  bool next(CsvRecord& record);

  char separator() const { return separator_; }
  bool linesEndInReturns() const { return returnEnds_; }

  // Keeps only the fields whose number (from 0) is marked, so that the
  // columns a deck does not need cost no copy; the others read as empty.
  void keepOnly(std::vector<bool> keep) { keep_ = std::move(keep); }

 private:
  // Reads a record's fields into the record, the first `count` of them new.
  bool readRecord(CsvRecord& record);
  // Takes `count` bytes of the input into the record's count.
  void take(CsvRecord& record, size_t count);
  // Appends `bytes` to the open field unless it is not kept or the record
  // has passed a limit.
  void add(CsvRecord& record, std::string_view bytes);
  void startField(CsvRecord& record, bool quoted);
  // The header read with every candidate separator: its pieces joined again
  // at the ones that are not the separator found.
  void settleHeader(CsvRecord& record);

  BlockInput input_;
  long number_ = 0;
  size_t recordBytes_ = 0;
  bool first_ = true;
  char separator_ = ',';
  bool returnEnds_ = false;
  std::vector<char> enders_;  // the header's: the byte that ended each piece
  std::vector<bool> keep_;    // empty: keep every field
};

class CsvTableReader : public TableRowReader {
 public:
  explicit CsvTableReader(ByteSource& source) : records_(source) {}
  TableStep next(TableRow& row, TableIssue& issue) override;

 private:
  // Reads the header; false (with the issue) when it lacks a column.
  bool readHeader(TableIssue& issue);

  CsvRecordReader records_;
  CsvRecord record_;
  bool headerRead_ = false;
  bool rowSeen_ = false;
  size_t headerFields_ = 0;
  std::vector<size_t> columnOf_;  // per field: its TableColumn, or kTableColumnCount
  std::array<const QuantityUnit*, kTableColumnCount> unitOf_{};  // per column: the header's unit
};
