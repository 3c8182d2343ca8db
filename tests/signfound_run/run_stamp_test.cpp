/*
 * Checks the run stamp's fixed-width DD-MON-YY date and HH:MM:SS time text: formRunStamp takes the
 * date from its first clock reading and the time from its second, and takeRunStamp reads the local
 * clock.
 */
#include "signfound_run/clock_stamp.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>

namespace {

// Fills only the calendar fields, with the usual offsets: clockAt(2008, 3, 5, ...) sets tm_year
// 108 and tm_mon 2, while the weekday, day of year and daylight flag stay zero.
std::tm clockAt(int year, int month, int day, int hour, int minute, int second) {
  std::tm clock{};
  clock.tm_year = year - 1900;
  clock.tm_mon = month - 1;
  clock.tm_mday = day;
  clock.tm_hour = hour;
  clock.tm_min = minute;
  clock.tm_sec = second;
  return clock;
}

std::string dateOf(const RunStamp& stamp) { return std::string(stamp.dateText.begin(), stamp.dateText.end()); }
std::string timeOf(const RunStamp& stamp) { return std::string(stamp.timeText.begin(), stamp.timeText.end()); }

}  // namespace

TEST(RunStampTest, FixedWidthDateAndTime) {
  // The last case shows the year kept to two digits, 2107 giving 07.
  struct Case {
    std::tm clock;
    const char* date;
    const char* time;
  } cases[] = {
      {clockAt(2008, 3, 5, 14, 7, 9), "05-MAR-08", "14:07:09"},
      {clockAt(2000, 1, 1, 0, 0, 0), "01-JAN-00", "00:00:00"},
      {clockAt(1999, 12, 31, 23, 59, 59), "31-DEC-99", "23:59:59"},
      {clockAt(2107, 9, 10, 9, 5, 1), "10-SEP-07", "09:05:01"},
  };
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (const Case& c : cases) {
    RunStamp stamp = formRunStamp(c.clock, c.clock);
    EXPECT_EQ(dateOf(stamp), c.date);
    EXPECT_EQ(timeOf(stamp), c.time);
  }
  // Only the date is compared, so the time reading is an empty tm; characters 3 to 5 of 28-JAN-24
  // give JAN.
  for (int month = 1; month <= 12; ++month)
    EXPECT_EQ(dateOf(formRunStamp(clockAt(2024, month, 28, 0, 0, 0), std::tm{})).substr(3, 3), months[month - 1]);
}

TEST(RunStampTest, DateAndTimeComeFromTheirOwnReadings) {
  // The last instant before midnight for the date, the first of the new day
  // for the time: the stamp shows them side by side as read.
  RunStamp stamp = formRunStamp(clockAt(2023, 12, 31, 23, 59, 59), clockAt(2024, 1, 1, 0, 0, 0));
  EXPECT_EQ(dateOf(stamp), "31-DEC-23");
  EXPECT_EQ(timeOf(stamp), "00:00:00");
}

TEST(RunStampTest, TakenFromTheLocalClock) {
  std::time_t before = std::time(nullptr);
  RunStamp stamp = takeRunStamp();
  std::time_t after = std::time(nullptr);
  // Both readings around the call are tried, so a date change between them still matches; the time
  // is checked only for its shape, as its seconds may have moved.
  bool matches = false;
  for (std::time_t at : {before, after}) {
    std::tm local{};
    localtime_r(&at, &local);
    RunStamp expected = formRunStamp(local, local);
    matches = matches || (dateOf(expected) == dateOf(stamp));
  }
  EXPECT_TRUE(matches) << dateOf(stamp);
  std::string time = timeOf(stamp);
  ASSERT_EQ(time.size(), 8u);
  EXPECT_EQ(time[2], ':');
  EXPECT_EQ(time[5], ':');
}
