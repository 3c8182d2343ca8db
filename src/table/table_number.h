// A table's number: a decimal as a spreadsheet or the checker writes it.
#pragma once

#include <string>
#include <string_view>

struct TableNumber {
  bool ok = false;
  float value = 0.0f;  // the single-precision value nearest the decimal
  std::string why;     // when not ok: what is wrong, and what to do
};

// Reads "30", "0.0032", "-1.5e-7", "+2" (blanks around it allowed). "NaN",
// "Infinity" and the like are refused: a table's value is a number. So is a
// value beyond single precision's range, and a nonzero one that single
// precision could hold only as 0.
TableNumber readTableNumber(std::string_view text);
