// Comparing stored single-precision results with the figures the worked
// examples give to eight significant digits.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// Passes when value is the single-precision number nearest to the decimal
// text, bit for bit.
inline testing::AssertionResult isStored(float value, const char* text) {
  const float expected = std::strtof(text, nullptr);
  if (value == expected || (value != value && expected != expected)) {
    return testing::AssertionSuccess();
  }
  char shown[64];
  std::snprintf(shown, sizeof shown, "%.9g", static_cast<double>(value));
  return testing::AssertionFailure() << "stored " << shown << ", expected " << text;
}
