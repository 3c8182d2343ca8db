// The date and time of a run, taken once before the first prompt and printed
// unchanged in every problem header.
#pragma once

#include <array>

struct RunStamp {
  std::array<char, 9> dateText{};  // "05-MAR-08"
  std::array<char, 8> timeText{};  // "14:07:09"
};
