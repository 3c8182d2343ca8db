// Which mark stands for the decimal point in a table's numbers. A comma-
// separated table writes its decimals with a point; a table separated by
// semicolons or tabs, as spreadsheets save it in locales that write 2,5,
// may use either, one per column. A number is read only where the table
// leaves it one reading: "1.500" or "1,500", whose mark could separate
// thousands, is read only where the column, or --decimal-mark, says which
// mark is the decimal one.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "table/table_columns.h"

enum class DecimalMark { Unsaid, Point, Comma };

class DecimalMarks {
 public:
  // `separator`: the table's; `said`: the mark the user gave, if any.
  DecimalMarks(char separator, DecimalMark said) : separator_(separator), said_(said) {}

  // What is wrong with `said` for this table, or empty: a comma-separated
  // table cannot hold decimal commas.
  std::string saidFault() const;

  // Rewrites the number `text` of `column` (in the row `row`) with a point
  // for its decimal mark, or returns what is in doubt and what to do (the
  // text then stays as it is). A column's first number whose mark can only
  // be a decimal mark sets the column's mark.
  std::string settle(TableColumn column, std::string& text, long row);

 private:
  // Where a column's decimal mark was first seen.
  struct Seen {
    DecimalMark mark = DecimalMark::Unsaid;
    long row = 0;
    std::string text;
  };
  // The mark of the column, and the words that say where it comes from.
  DecimalMark markOf(TableColumn column) const;
  std::string whereSaid(TableColumn column) const;

  char separator_;
  DecimalMark said_;
  std::array<Seen, kTableColumnCount> seen_{};
};
