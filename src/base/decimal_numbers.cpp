#include "base/decimal_numbers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "base/shortest_digits.h"

namespace {

// A decimal d.ddd x 10^exponent with its digits as text.
struct Digits {
  char digits[24] = {};
  int count = 0;
  int exponent = 0;
};

// The decimal printf gives with `count` significant digits: the nearest,
// as printf rounds the exact value correctly.
Digits roundedTo(double value, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*e", count - 1, value);
  Digits d;
  const char* at = text;
  for (; *at != 'e'; ++at)
    if (*at != '.') d.digits[d.count++] = *at;
  d.exponent = std::atoi(at + 1);
  return d;
}

// The same decimal one unit higher in its last digit.
Digits nextUp(Digits d) {
  int i = d.count - 1;
  while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
  if (i >= 0) {
    ++d.digits[i];
  } else {
    d.digits[0] = '1';
    for (int k = 1; k < d.count; ++k) d.digits[k] = '0';
    ++d.exponent;
  }
  return d;
}

void textOf(const Digits& d, char* text) {
  char* out = text;
  *out++ = d.digits[0];
  *out++ = '.';
  for (int i = 1; i < d.count; ++i) *out++ = d.digits[i];
  std::snprintf(out, 16, "e%d", d.exponent);
}

bool readsBack(const Digits& d, double value) {
  char text[64];
  textOf(d, text);
  return bitsOf(std::strtod(text, nullptr)) == bitsOf(value);
}

bool isPowerOfTwo(double value) { return (bitsOf(value) & 0xFFFFFFFFFFFFFull) == 0; }

// The fewest digits that read back as `magnitude` (finite, above zero), the
// nearest of them. A double's are found by trying the nearest decimal of
// each length in turn; at a power of two the gap below is half the gap
// above, so the nearest may miss while the one above it reads back. Only
// the sheet writes doubles, a few for each sign.
Digits shortestDigits(double magnitude) {
  constexpr int kMost = 17;
  Digits found;
  for (int count = 1; count <= kMost; ++count) {
    found = roundedTo(magnitude, count);
    if (readsBack(found, magnitude)) break;
    if (isPowerOfTwo(magnitude)) {
      const Digits above = nextUp(found);
      if (readsBack(above, magnitude)) {
        found = above;
        break;
      }
    }
  }
  while (found.count > 1 && found.digits[found.count - 1] == '0') --found.count;
  return found;
}

char* writeScientificDigits(char* out, const Digits& d) {
  *out++ = d.digits[0];
  if (d.count > 1) {
    *out++ = '.';
    for (int i = 1; i < d.count; ++i) *out++ = d.digits[i];
  }
  *out++ = 'e';
  *out++ = d.exponent < 0 ? '-' : '+';
  const int exponent = std::abs(d.exponent);
  if (exponent < 10) *out++ = '0';
  return std::to_chars(out, out + 4, exponent).ptr;
}

// inf, nan, 0 with their signs, as std::to_chars writes them; nullptr for
// any other value.
template <class Real>
char* writeSpecial(char* out, Real value) {
  const auto word = [&](const char* text) {
    if (std::signbit(value)) *out++ = '-';
    for (; *text; ++text) *out++ = *text;
    return out;
  };
  if (std::isnan(value)) return word("nan");
  if (std::isinf(value)) return word("inf");
  if (value == 0) return word("0");
  return nullptr;
}

// A whole number in full, every digit of its exact value.
char* writeWhole(char* out, char* last, double magnitude) {
  return out + std::snprintf(out, static_cast<size_t>(last - out), "%.0f", magnitude);
}

template <class Real>
char* writeShortestOf(char* out, char* last, Real value) {
  if (char* end = writeSpecial(out, value)) return end;
  if (std::signbit(value)) *out++ = '-';
  const Real magnitude = std::fabs(value);
  const Digits d = shortestDigits(magnitude);
  // printf's choice: fixed when it is no longer than scientific.
  const int scientific = d.count + (d.count > 1 ? 1 : 0) + 2 + (std::abs(d.exponent) >= 100 ? 3 : 2);
  const int fixed = d.exponent >= d.count - 1 ? d.exponent + 1 : d.exponent >= 0 ? d.count + 1 : d.count + 1 - d.exponent;
  if (fixed > scientific) return writeScientificDigits(out, d);
  if (d.exponent >= d.count - 1) return writeWhole(out, last, magnitude);
  if (d.exponent >= 0) {
    for (int i = 0; i < d.count; ++i) {
      *out++ = d.digits[i];
      if (i == d.exponent) *out++ = '.';
    }
    return out;
  }
  *out++ = '0';
  *out++ = '.';
  for (int i = 1; i < -d.exponent; ++i) *out++ = '0';
  for (int i = 0; i < d.count; ++i) *out++ = d.digits[i];
  return out;
}

// A single's shortest text, with integers alone: every table row and keyed
// value needs one. As printf chooses: fixed when no longer than scientific.
char* writeShortestSingle(char* out, char* last, std::uint32_t bits) {
  if (bits >> 31) *out++ = '-';
  const std::uint32_t magnitude = bits & 0x7FFFFFFFu;
  const auto word = [&out](std::string_view text) { return std::copy(text.begin(), text.end(), out); };
  if (magnitude >= 0x7F800000u) return word(magnitude == 0x7F800000u ? "inf" : "nan");
  if (magnitude == 0) return word("0");
  const ShortestDigits shortest = shortestDigitsOf(magnitude);
  char digits[12];
  const int count = static_cast<int>(std::to_chars(digits, digits + sizeof digits, shortest.digits).ptr - digits);
  const int exponent = shortest.exponent + count - 1;  // of the first digit; at most 45 either way
  const int scientific = count + (count > 1 ? 1 : 0) + 4;
  const int fixed = exponent >= count - 1 ? exponent + 1 : exponent >= 0 ? count + 1 : count + 1 - exponent;
  if (fixed > scientific) {
    Digits d;
    std::memcpy(d.digits, digits, static_cast<size_t>(count));
    d.count = count;
    d.exponent = exponent;
    return writeScientificDigits(out, d);
  }
  if (exponent >= count - 1) {
    // Whole, and below 10^14: its exact value is c x 2^q in 64 bits (below
    // 2^24 a whole number is itself a single, so the value is that number).
    const std::uint64_t c = (magnitude & 0x7FFFFFu) | 0x800000u;
    const int q = static_cast<int>(magnitude >> 23) - 150;
    return std::to_chars(out, last, q >= 0 ? c << q : c >> -q).ptr;
  }
  if (exponent >= 0) {
    const auto whole = static_cast<size_t>(exponent + 1);
    out = std::copy(digits, digits + whole, out);
    *out++ = '.';
    return std::copy(digits + whole, digits + count, out);
  }
  *out++ = '0';
  *out++ = '.';
  out = std::fill_n(out, -exponent - 1, '0');
  return std::copy(digits, digits + count, out);
}


// The length of `word` at the start of [at, last), case aside, or 0.
size_t wordAt(const char* at, const char* last, const char* word) {
  size_t n = 0;
  for (; word[n]; ++n)
    if (at + n == last || lowerAscii(at[n]) != word[n]) return 0;
  return n;
}

template <class Real>
Real readText(const char* text);
template <>
float readText<float>(const char* text) {
  return std::strtof(text, nullptr);
}
template <>
double readText<double>(const char* text) {
  return std::strtod(text, nullptr);
}

template <class Real>
std::from_chars_result readDecimalOf(const char* first, const char* last, Real& value) {
  const char* at = first;
  const bool negative = at != last && *at == '-';
  if (negative) ++at;
  // The words first: inf, infinity, nan and nan(chars).
  if (const size_t n = wordAt(at, last, "inf")) {
    const size_t longer = wordAt(at, last, "infinity");
    value = negative ? -HUGE_VAL : HUGE_VAL;
    return {at + (longer ? longer : n), std::errc()};
  }
  if (const size_t n = wordAt(at, last, "nan")) {
    const char* end = at + n;
    if (end != last && *end == '(') {
      const char* close = end + 1;
      while (close != last && (isDigit(*close) || (lowerAscii(*close) >= 'a' && lowerAscii(*close) <= 'z') || *close == '_')) ++close;
      if (close != last && *close == ')') end = close + 1;
    }
    value = static_cast<Real>(negative ? -NAN : NAN);
    return {end, std::errc()};
  }
  // A decimal: digits, a point and digits, at least one digit, then an
  // exponent only when it has digits of its own.
  const char* start = at;
  bool digit = false, nonZero = false;
  for (; at != last && isDigit(*at); ++at) digit = true, nonZero |= *at != '0';
  if (at != last && *at == '.')
    for (++at; at != last && isDigit(*at); ++at) digit = true, nonZero |= *at != '0';
  if (!digit) return {first, std::errc::invalid_argument};
  if (at != last && (*at == 'e' || *at == 'E')) {
    const char* exponent = at + 1;
    if (exponent != last && (*exponent == '+' || *exponent == '-')) ++exponent;
    if (exponent != last && isDigit(*exponent)) {
      while (exponent != last && isDigit(*exponent)) ++exponent;
      at = exponent;
    }
  }
  const std::string text(start, at);
  const Real read = readText<Real>(text.c_str());
  if (std::isinf(read) || (read == 0 && nonZero)) return {at, std::errc::result_out_of_range};
  value = negative ? -read : read;
  return {at, std::errc()};
}

}  // namespace

char* writeShortest(char* first, char* last, float value) { return writeShortestSingle(first, last, bitsOf(value)); }

char* writeShortest(char* first, char* last, double value) { return writeShortestOf(first, last, value); }

char* writeScientific(char* first, char* last, double value, int precision) {
  if (!std::isfinite(value)) return writeSpecial(first, value);
  return first + std::snprintf(first, static_cast<size_t>(last - first), "%.*e", precision, value);
}

std::from_chars_result readDecimal(const char* first, const char* last, float& value) {
  return readDecimalOf(first, last, value);
}

std::from_chars_result readDecimal(const char* first, const char* last, double& value) {
  return readDecimalOf(first, last, value);
}

std::optional<double> readPlainNumber(std::string_view text) {
  const size_t from = !text.empty() && (text.front() == '+' || text.front() == '-') ? 1 : 0;
  bool digit = false, point = false;
  for (size_t i = from; i < text.size(); ++i) {
    if (isDigit(text[i]))
      digit = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      return std::nullopt;
  }
  if (!digit) return std::nullopt;
  double value = 0;
  // readDecimal takes a minus, not a plus.
  const size_t at = text.front() == '+' ? 1 : 0;
  const std::from_chars_result result = readDecimal(text.data() + at, text.data() + text.size(), value);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}
