// The cards as their layouts define them, for the fuzz targets' checks:
// the field cursor and the columns of the sign and soil cards.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The field cursor: a real field ends early at a comma within its width and
// consumes it; a text field takes its width whatever it holds; positions past
// the record are blanks.
struct CursorModel {
  std::string_view record;
  size_t position = 0;

  std::string takeReal(size_t width) {
    std::string text;
    for (size_t i = 0; i < width; ++i) {
      const size_t at = position + i;
      const char c = at < record.size() ? record[at] : ' ';
      if (c == ',') {
        position += i + 1;
        return text;
      }
      text += c;
    }
    position += width;
    return text;
  }
  std::string takeText(size_t width) {
    std::string text;
    for (size_t i = 0; i < width; ++i) text += position + i < record.size() ? record[position + i] : ' ';
    position += width;
    return text;
  }
};

struct CardField {
  size_t width;
  int decimals;
};

// The sign and soil card layouts: widths and implied decimals, left to right.
inline constexpr CardField kSignFields[] = {{5, 1}, {7, 2}, {7, 2}, {8, 2}, {6, 1}, {7, 2}};
inline constexpr CardField kSoilFields[] = {{7, 4}, {9, 2}, {8, 2}, {6, 2}};
