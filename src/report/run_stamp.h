// The date and time a report's problem headers carry: taken once by the run
// and printed unchanged in every header.
#pragma once

#include <array>

struct RunStamp {
  std::array<char, 9> dateText{};  // "05-MAR-08"
  std::array<char, 8> timeText{};  // "14:07:09"
};
