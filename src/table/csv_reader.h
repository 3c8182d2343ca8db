// CSV as RFC 4180 writes it, and as spreadsheets save it: fields separated by
// commas, quoted fields with their quotes doubled and line ends inside them,
// records ended by CR LF or LF, a byte-order mark at the start. The first
// record is the header that names the columns.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "table/block_input.h"
#include "table/csv_line_cut.h"
#include "table/table_columns.h"

// One record: its fields, whether each was quoted, and whether it broke the
// format (the issue says how).
struct CsvRecord {
  std::vector<std::string> fields;
  std::vector<bool> quoted;
  long number = 0;  // counted from 1, the header included
  std::string fault;  // empty for a well-formed record
};

class CsvRecordReader {
 public:
  explicit CsvRecordReader(ByteSource& source) : input_(source) {}
  // Reads the next record; false at the end of the source. A quoted field
  // still open at the end is a fault of the last record.
  bool next(CsvRecord& record);

  // What nextCut read.
  enum class Read { End, Cut, Record };
  // Reads the next record as next() does, but a plain line whole in the
  // input (csv_line_cut.h) is only cut: its first cuts.size() fields go to
  // `cuts`, its number of fields to *count, and *line views its bytes, valid
  // until the next read. Any other record goes to `record`, faults and all.
  // record.number is set either way.
  Read nextCut(CsvRecord& record, std::span<CsvFieldCut> cuts, size_t* count, std::string_view* line);

  // false: every record is read field by field, the reading that the cut
  // lines are tested against.
  void cutLines(bool cut) { cutLines_ = cut; }

  // Keeps only the fields whose number (from 0) is marked, so that the
  // columns a deck does not need cost no copy; the others read as empty.
  void keepOnly(std::vector<bool> keep) { keep_ = std::move(keep); }

 private:
  // Reads the fields of a record whose number is set; `firstStarted`: the
  // first field is open and holds a carriage return already.
  bool readFields(CsvRecord& record, bool firstStarted);
  // Appends the field text `bytes` unless the field is not kept or the
  // record has passed its limit.
  void add(CsvRecord& record, size_t field, std::string_view bytes);

  BlockInput input_;
  long number_ = 0;
  size_t recordBytes_ = 0;
  std::vector<bool> keep_;  // empty: keep every field
  bool cutLines_ = true;
  std::vector<CsvFieldCut> cuts_ = std::vector<CsvFieldCut>(32);  // next()'s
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
  std::vector<size_t> columnOf_;  // per field: its TableColumn, or kTableColumnCount
  std::array<size_t, kTableColumnCount> fieldOf_{};  // per TableColumn: its field, or kNoField
  std::vector<CsvFieldCut> cuts_;  // as far as the last field a deck needs
  static constexpr size_t kNoField = static_cast<size_t>(-1);
};
