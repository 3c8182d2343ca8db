// A deck written from table rows: consecutive rows of one problem give its
// control card, its soil card, a sign card each and its sentinel, every value
// keyed so that signfound reads back exactly the table's value.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

#include "keying/keying_report.h"
#include "keying/written_fields.h"
#include "table/table_columns.h"

class DeckFromTable {
 public:
  // `round`: a value no text fits is keyed as the nearest value that fits,
  // with a warning, instead of being an error.
  DeckFromTable(OutputStream& out, KeyingReport& report, bool round) : out_(out), report_(report), round_(round) {}

  // Takes the next row of a table. Rows of different tables never share a
  // problem.
  void row(const TableRow& row);
  // Ends a table: its last problem gets its sentinel.
  void tableEnded();

  long errors() const { return errors_; }
  long warnings() const { return warnings_; }

 private:
  struct Problem {
    std::string number;
    std::string title;
    std::string rawNumber;  // the cells as the table holds them, for the rows after
    std::string rawTitle;
    std::string deck;
    std::array<float, 4> soil{};
    bool open = false;
  };

  void say(const TableRow& row, TableColumn column, Severity severity, std::string text);
  // The cell's text checked to be at most `most` printable ASCII bytes;
  // false after saying what is wrong.
  bool checkText(const TableRow& row, TableColumn column, size_t most, std::string& text);
  // Keys one value into `card` as the field `field` (of kSoilFields or
  // kSignFields) wants it, and sets *keyed to the value keyed (another one
  // when --round changed it); false after an error.
  bool keyInto(const TableRow& row, TableColumn column, float value, const WrittenField& field, std::string& card,
               float* keyed = nullptr);
  void closeProblem();
  // Converts the values of columns whose header names another unit of the
  // field's quantity, appends each conversion's comment line to `units`
  // and says it once a column; false after an error.
  template <size_t N>
  bool convertUnits(const TableRow& row, std::array<float, N>& values, const std::array<TableColumn, N>& columns,
                    const std::array<WrittenField, N>& fields, double area, std::string& units);

  OutputStream& out_;
  KeyingReport& report_;
  bool round_;
  Problem problem_;
  std::string card_;
  long errors_ = 0;
  long warnings_ = 0;
  std::bitset<kTableColumnCount> announced_;  // the converted columns said so far in this table
};
