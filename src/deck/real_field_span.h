// Where one real field of a card stood and what it held.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// One real field as the reader took it: columns from 0, after any comma shift.
struct RealFieldSpan {
  size_t start = 0;       // first column of the field
  size_t width = 0;       // columns the layout gives it
  std::string_view text;  // the characters taken (up to a comma, never past the record)
  bool endedByComma = false;
  std::optional<float> value;  // nullopt: a conversion error
};
