// The columns a table must have to make a deck, named as the checker's
// tables name them, and one row of them as read.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

enum class TableColumn : size_t {
  Problem, Title,
  FrictionAngle, Cohesion, UnitWeight, SafetyFactor,
  Area, Height, StartDepth, Intensity, K, TargetBase,
  Deck,  // optional: a new deck starts a new problem
};
inline constexpr size_t kTableColumnCount = 13;
inline constexpr size_t kRequiredColumnCount = 12;

inline constexpr std::array<std::string_view, kTableColumnCount> kTableColumnNames{
    "problem", "title",
    "friction_angle", "cohesion", "unit_weight", "safety_factor",
    "area", "height", "start_depth", "intensity", "k", "target_base",
    "deck",
};

// Returns the column a header names (blanks around it and letter case do not
// count), or kTableColumnCount for a column the deck does not need.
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
// JSON line) and its cells.
struct TableRow {
  long row = 0;
  std::array<TableCell, kTableColumnCount> cells;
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

// The longest row a reader takes, so that a hostile table cannot make the
// memory grow without end; real rows are a few hundred bytes.
inline constexpr size_t kMaxRowBytes = 1 << 20;
