// The columns of a table (table_columns.def), how a header's name finds its
// column, and one row of a table as read.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "deck/card_layouts.h"
#include "deck/quantity_units.h"

enum class TableColumn : size_t {
#define TABLE_COLUMN(id, name, unit, use, also, value) id,
#define TABLE_FIELD(id, card, index, value) id,
#include "table/table_columns.def"
#undef TABLE_FIELD
#undef TABLE_COLUMN
};

// The card whose field a column holds.
enum class ColumnCard { None, Soil, Sign };

// What signfound-deck makes of a column.
enum class ColumnUse {
  Needed,  // a deck cannot be written without it
  Kept,    // read when the table has it (a new deck starts a new problem)
  Result,  // written by the checker; passed over when read
};

struct TableColumnEntry {
  TableColumn column;
  std::string_view name;   // the header's name and the JSON key
  std::string_view unit;   // "" for a word, a count or a pure number
  ColumnUse use;
  std::string_view also;   // other names, "|" between them
  ColumnCard card = ColumnCard::None;
  size_t field = 0;        // the field of `card`'s layout
  Quantity quantity = Quantity::Coefficient;  // of a card's field
};

inline constexpr TableColumnEntry kTableColumnTable[] = {
#define TABLE_COLUMN(id, name, unit, use, also, value) {TableColumn::id, name, unit, ColumnUse::use, also},
#define TABLE_FIELD(id, card, index, value)                                                                  \
  {TableColumn::id,     k##card##CardLayout[index].key,  k##card##CardLayout[index].unit, ColumnUse::Needed, \
   k##card##CardLayout[index].also, ColumnCard::card, index, k##card##CardLayout[index].quantity},
#include "table/table_columns.def"
#undef TABLE_FIELD
#undef TABLE_COLUMN
};
inline constexpr size_t kTableColumnCount = std::size(kTableColumnTable);

// The columns of a card's fields, in the card layout's order.
template <size_t N>
constexpr std::array<TableColumn, N> cardColumns(ColumnCard card) {
  std::array<TableColumn, N> columns{};
  std::array<bool, N> found{};
  for (const TableColumnEntry& entry : kTableColumnTable)
    if (entry.card == card && entry.field < N) {
      if (found[entry.field]) throw "two columns hold one field";
      found[entry.field] = true;
      columns[entry.field] = entry.column;
    }
  for (const bool one : found)
    if (!one) throw "a field has no column";
  return columns;
}
inline constexpr std::array<TableColumn, 4> kSoilFieldColumns = cardColumns<4>(ColumnCard::Soil);
inline constexpr std::array<TableColumn, 6> kSignFieldColumns = cardColumns<6>(ColumnCard::Sign);

constexpr const TableColumnEntry& columnEntry(TableColumn column) {
  return kTableColumnTable[static_cast<size_t>(column)];
}
constexpr std::string_view columnName(TableColumn column) { return columnEntry(column).name; }

// Whether signfound-deck reads the column as a number (not a text): a
// card's field.
constexpr bool readsAsNumber(TableColumn column) { return columnEntry(column).card != ColumnCard::None; }

// The columns signfound-deck reads, in the table's order.
inline constexpr size_t kReadColumnCount = [] {
  size_t count = 0;
  for (const TableColumnEntry& entry : kTableColumnTable) count += entry.use != ColumnUse::Result;
  return count;
}();
inline constexpr std::array<TableColumn, kReadColumnCount> kReadColumns = [] {
  std::array<TableColumn, kReadColumnCount> columns{};
  size_t at = 0;
  for (const TableColumnEntry& entry : kTableColumnTable)
    if (entry.use != ColumnUse::Result) columns[at++] = entry.column;
  return columns;
}();

// What a header's name says: its column, or kTableColumnCount for a name of
// no column or of one that is only written; and the unit it gives in
// parentheses ("Phi (deg)"), when that is not the column's: of the card
// field's quantity (deck/quantity_units.h), or one it does not know.
struct HeaderName {
  size_t column = kTableColumnCount;
  std::string_view unit;  // as given, when it is not the column's; else empty
  const QuantityUnit* known = nullptr;  // the unit, when a card field's quantity has it
};

// Finds the column a header names. Letter case, blanks, underscores and
// hyphens do not count ("Friction angle", "FRICTION_ANGLE"), nor a unit in
// parentheses at the end that is the column's ("cohesion (psf)"); the
// column's other names are matched alike ("Phi (deg)"). Only columns that
// signfound-deck reads are found.
HeaderName readHeaderName(std::string_view name);

// The column a header or JSON key names, or kTableColumnCount (as above; a
// name with a unit not the column's names none).
size_t tableColumnIndex(std::string_view name);

// One cell as the table holds it.
struct TableCell {
  std::string text;
  bool present = false;  // the row has this column at all
  bool quoted = false;   // CSV: the field was quoted (the checker's formula guard is only there)
  bool null = false;     // JSON: null
  long column = 0;       // CSV: the field's number; JSON: the value's byte column; from 1
};

// One row: where it stands (the CSV record's number, header included, or the
// JSON line) and its cells; only the columns signfound-deck reads are filled.
struct TableRow {
  long row = 0;
  std::array<TableCell, kTableColumnCount> cells;
  // The unit a card field's column gives its values in, when its header
  // names one other than the field's ("cohesion (kPa)"); else nullptr.
  std::array<const QuantityUnit*, kTableColumnCount> units{};
  TableCell& operator[](TableColumn c) { return cells[static_cast<size_t>(c)]; }
  const TableCell& operator[](TableColumn c) const { return cells[static_cast<size_t>(c)]; }
};

// What is wrong at a place of the table.
struct TableIssue {
  long row = 0;
  long column = 0;
  std::string message;
};

// What a table reader gives for one step.
enum class TableStep {
  Row,       // a row was read
  BadRow,    // the row is wrong (the issue says why); reading goes on
  Unusable,  // the table cannot be read on (the issue says why)
  End,
};

class TableRowReader {
 public:
  virtual ~TableRowReader() = default;
  // Reads the next row into `row`, or fills `issue`.
  virtual TableStep next(TableRow& row, TableIssue& issue) = 0;
};

// The longest row a reader takes, every byte counted (separators, quotes and
// line ends within quotes too), so that a hostile table cannot make the
// memory grow without end; real rows are a few hundred bytes.
inline constexpr size_t kMaxRowBytes = 1 << 20;
// The most fields a CSV row may have; the checker's rows have 28. Past it a
// row is an error and its fields are counted, not kept.
inline constexpr size_t kMaxRowFields = 1024;
