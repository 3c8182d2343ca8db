// JSON Lines: one object a line, as signfound-check --format=json writes it.
// Keys are the column names; a value is a number, a string (numbers as
// strings too), or null; other keys, of any value, are passed over.
#pragma once

#include <string>

#include "table/block_input.h"
#include "table/table_columns.h"

class JsonLinesTableReader : public TableRowReader {
 public:
  explicit JsonLinesTableReader(ByteSource& source) : input_(source) {}
  TableStep next(TableRow& row, TableIssue& issue) override;

 private:
  // Reads the next line into line_; false at the end of the source.
  bool readLine();

  BlockInput input_;
  std::string line_;
  bool lineTooLong_ = false;
  bool rowSeen_ = false;  // a row, or the empty table's issue, was given
  long number_ = 0;
};
