// Taking the run's stamp from the local clock, once, before the first prompt.
#pragma once

#include <ctime>

#include "report/run_stamp.h"

// Returns the stamp from two separate readings of the local clock: the first
// gives the date, the second the time.
RunStamp takeRunStamp();

// Returns the stamp with the date of `dateClock` and the time of `timeClock`
// (local broken-down times).
RunStamp formRunStamp(const std::tm& dateClock, const std::tm& timeClock);
