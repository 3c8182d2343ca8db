/*
 * Turns a time_t into the sheet's local time text, or empty text.
 */
#include "program_io/local_time.h"

std::string localTimeText(time_t when) {
  std::tm local{};
  if (localtime_r(&when, &local) == nullptr) return {};
  char text[64];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return std::string(text, length);
}
