// The date and time of a run, taken once before the first prompt and printed
// unchanged in every problem header.
#pragma once

#include <array>
#include <ctime>

struct RunStamp {
  std::array<char, 9> dateText{};  // "05-MAR-08"
  std::array<char, 8> timeText{};  // "14:07:09"
};

// Returns the stamp from two separate readings of the local clock: the first
// gives the date, the second the time.
RunStamp takeRunStamp();

// Returns the stamp with the date of `dateClock` and the time of `timeClock`
// (local broken-down times).
RunStamp formRunStamp(const std::tm& dateClock, const std::tm& timeClock);
