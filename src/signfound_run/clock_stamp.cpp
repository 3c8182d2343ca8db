#include "signfound_run/clock_stamp.h"

#include <string_view>

namespace {

constexpr std::string_view kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Puts value (0..99) as two digits with a leading zero at text[0..1].
void putTwoDigits(char* text, int value) {
  text[0] = static_cast<char>('0' + value / 10);
  text[1] = static_cast<char>('0' + value % 10);
}

// Clamps a clock field into range so that a broken clock cannot index past
// the month table or print a character that is not a digit.
int clamp(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

std::tm readLocalClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (localtime_r(&now, &local) == nullptr) local = std::tm{};
  return local;
}

}  // namespace

RunStamp formRunStamp(const std::tm& dateClock, const std::tm& timeClock) {
  RunStamp stamp;
  char* date = stamp.dateText.data();
  putTwoDigits(date, clamp(dateClock.tm_mday, 0, 99));
  date[2] = '-';
  std::string_view month = kMonths[clamp(dateClock.tm_mon, 0, 11)];
  date[3] = month[0];
  date[4] = month[1];
  date[5] = month[2];
  date[6] = '-';
  // tm_year counts from 1900; the year modulo 100 is never negative here.
  int year = ((dateClock.tm_year + 1900) % 100 + 100) % 100;
  putTwoDigits(date + 7, year);

  char* time = stamp.timeText.data();
  putTwoDigits(time, clamp(timeClock.tm_hour, 0, 23));
  time[2] = ':';
  putTwoDigits(time + 3, clamp(timeClock.tm_min, 0, 59));
  time[5] = ':';
  // A leap second reads as 60 and prints so.
  putTwoDigits(time + 6, clamp(timeClock.tm_sec, 0, 60));
  return stamp;
}

RunStamp takeRunStamp() {
  // Two separate readings: a run started in the last instant before midnight
  // may stamp the new day's time beside the old day's date.
  std::tm dateClock = readLocalClock();
  std::tm timeClock = readLocalClock();
  return formRunStamp(dateClock, timeClock);
}
