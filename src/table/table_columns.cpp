#include "table/table_columns.h"

size_t tableColumnIndex(std::string_view name) {
  while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (size_t i = 0; i < kTableColumnCount; ++i) {
    const std::string_view known = kTableColumnNames[i];
    if (known.size() != name.size()) continue;
    bool same = true;
    for (size_t j = 0; j < known.size() && same; ++j) {
      const char c = name[j];
      same = (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) == known[j];
    }
    if (same) return i;
  }
  return kTableColumnCount;
}
