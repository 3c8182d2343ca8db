#include "table/table_columns.h"

namespace {

// A name as it is compared: lower case, without blanks, underscores, hyphens
// or points, which spreadsheets and people write in names at will.
std::string folded(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == ' ' || c == '\t' || c == '_' || c == '-' || c == '.') continue;
    out += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

// Whether a unit as given is the column's own: for a card's field, by the
// units table's spellings; else only an empty or "none" unit.
bool sameUnit(const TableColumnEntry& entry, std::string_view given) {
  const std::string name = folded(given);
  if (name.empty()) return true;  // "()", "(-)"
  if (entry.card == ColumnCard::None) return name == "none";
  const QuantityUnit* unit = findUnit(entry.quantity, given);
  return unit != nullptr && unit->name == entry.unit;
}

size_t columnOfFolded(std::string_view name) {
  if (name.empty()) return kTableColumnCount;
  for (const TableColumnEntry& entry : kTableColumnTable) {
    if (entry.use == ColumnUse::Result) continue;
    if (folded(entry.name) == name) return static_cast<size_t>(entry.column);
    for (size_t at = 0; !entry.also.empty() && at <= entry.also.size();) {
      const size_t bar = entry.also.find('|', at);
      const size_t end = bar == std::string_view::npos ? entry.also.size() : bar;
      if (folded(entry.also.substr(at, end - at)) == name) return static_cast<size_t>(entry.column);
      at = end + 1;
    }
  }
  return kTableColumnCount;
}

}  // namespace

HeaderName readHeaderName(std::string_view name) {
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  std::string_view unit;
  bool hasUnit = false;
  if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
    const size_t open = name.rfind(name.back() == ')' ? '(' : '[');
    if (open != std::string_view::npos) {
      unit = name.substr(open + 1, name.size() - open - 2);
      name = name.substr(0, open);
      hasUnit = true;
    }
  }
  HeaderName header;
  header.column = columnOfFolded(folded(name));
  if (header.column != kTableColumnCount && hasUnit && !sameUnit(kTableColumnTable[header.column], unit)) {
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    while (!unit.empty() && unit.back() == ' ') unit.remove_suffix(1);
    header.unit = unit;
    const TableColumnEntry& entry = kTableColumnTable[header.column];
    if (entry.card != ColumnCard::None) header.known = findUnit(entry.quantity, unit);
  }
  return header;
}

size_t tableColumnIndex(std::string_view name) {
  // The checker's own names first, as they are: a JSON table names every
  // column of every row, and folding each name would cost more than the rest
  // of the reading.
  for (const TableColumnEntry& entry : kTableColumnTable)
    if (entry.name == name) return entry.use == ColumnUse::Result ? kTableColumnCount : static_cast<size_t>(entry.column);
  const HeaderName header = readHeaderName(name);
  return header.unit.empty() ? header.column : kTableColumnCount;
}
