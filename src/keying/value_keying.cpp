#include "keying/value_keying.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/decimal_numbers.h"
#include "base/shortest_digits.h"
#include "deck/fixed_field_reader.h"

namespace {

// Card fields are at most nine columns wide; this leaves room for any.
constexpr size_t kMaxWidth = 40;
// Nine significant digits tell any two single-precision values apart.
constexpr int kMaxDigits = 9;

// A decimal as keyed: its significant digits (no trailing zeros) and the
// power of ten of the first one, so 0.0032 is "32" at -3.
struct Decimal {
  std::array<char, 16> digits{};
  int count = 0;
  int exponent = 0;
};

// The shortest decimal that reads back as `magnitude` under correct
// rounding.
Decimal shortestOf(float magnitude) {
  const ShortestDigits shortest = shortestDigitsOf(bitsOf(magnitude));
  Decimal decimal;
  const char* const end = std::to_chars(decimal.digits.data(), decimal.digits.data() + decimal.digits.size(), shortest.digits).ptr;
  decimal.count = static_cast<int>(end - decimal.digits.data());
  decimal.exponent = shortest.exponent + decimal.count - 1;
  return decimal;
}

// The decimal `magnitude` rounded to `precision` significant digits.
Decimal decimalOf(float magnitude, int precision) {
  char text[kDecimalTextRoom];
  const char* const written = writeScientific(text, text + sizeof text, magnitude, precision - 1);
  Decimal decimal;
  const char* at = text;
  for (; at != written && *at != 'e'; ++at)
    if (*at != '.') decimal.digits[static_cast<size_t>(decimal.count++)] = *at;
  if (at != written) std::from_chars(at + 1 + (at[1] == '+' ? 1 : 0), written, decimal.exponent);
  while (decimal.count > 1 && decimal.digits[static_cast<size_t>(decimal.count - 1)] == '0') --decimal.count;
  return decimal;
}

// A text being built in a fixed buffer; `fits` turns false once it would
// pass the field's width.
struct FieldText {
  std::array<char, kMaxWidth> bytes{};
  size_t size = 0;
  size_t width = 0;
  bool fits = true;
  void add(char c) {
    if (size < width) bytes[size++] = c;
    else fits = false;
  }
  void add(const char* text, size_t count) {
    for (size_t i = 0; i < count; ++i) add(text[i]);
  }
  std::string_view view() const { return {bytes.data(), size}; }
};

enum class Form { LeadingZero, Bare, Exponent };

FieldText build(bool negative, const Decimal& d, Form form, size_t width) {
  FieldText out;
  out.width = width;
  if (negative) out.add('-');
  const char* digits = d.digits.data();
  const int count = d.count;
  if (form == Form::Exponent) {
    out.add(digits[0]);
    out.add('.');
    out.add(digits + 1, static_cast<size_t>(count - 1));
    out.add('E');
    char exponent[8];
    const std::to_chars_result r = std::to_chars(exponent, exponent + sizeof exponent, d.exponent);
    out.add(exponent, static_cast<size_t>(r.ptr - exponent));
    return out;
  }
  if (d.exponent >= 0) {
    // Whole part: the digits up to the point, then zeros if they run out.
    if (d.exponent + 1 > static_cast<int>(width)) {
      out.fits = false;
      return out;
    }
    for (int i = 0; i <= d.exponent; ++i) out.add(i < count ? digits[i] : '0');
    out.add('.');
    for (int i = d.exponent + 1; i < count; ++i) out.add(digits[i]);
    return out;
  }
  if (-d.exponent > static_cast<int>(width)) {
    out.fits = false;
    return out;
  }
  if (form == Form::LeadingZero) out.add('0');
  out.add('.');
  for (int i = 1; i < -d.exponent; ++i) out.add('0');
  out.add(digits, static_cast<size_t>(count));
  return out;
}

// The reader gives one NaN whatever its text: any NaN is the same value.
bool sameValue(float read, float wanted) {
  if (std::isnan(wanted)) return std::isnan(read);
  return bitsOf(read) == bitsOf(wanted);
}

// The preferred text among the forms of one decimal that read back, or an
// empty text.
std::string choose(bool negative, const Decimal& decimal, float value, size_t width, int decimals) {
  std::string full;
  const bool small = decimal.exponent < 0;
  for (Form form : {Form::LeadingZero, Form::Bare, Form::Exponent}) {
    if (form == Form::Bare && !small) continue;
    const FieldText text = build(negative, decimal, form, width);
    if (!text.fits || !readsBackAs(text.view(), width, decimals, value)) continue;
    // A text that leaves the first column blank keeps the number off the
    // previous field's last digit.
    if (text.size < width) return std::string(text.view());
    if (full.empty()) full = text.view();
  }
  return full;
}

// A decimal whose last digit is moved by `step` units.
Decimal nudged(const Decimal& d, long step) {
  std::uint64_t m = 0;
  for (int i = 0; i < kMaxDigits; ++i) m = m * 10 + static_cast<std::uint64_t>(i < d.count ? d.digits[static_cast<size_t>(i)] - '0' : 0);
  m = static_cast<std::uint64_t>(static_cast<long long>(m) + step);
  char text[24] = {};
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, m);
  Decimal out;
  const int length = static_cast<int>(r.ptr - text);
  out.exponent = d.exponent + (length - kMaxDigits);
  for (int i = 0; i < length && i < 15; ++i) out.digits[static_cast<size_t>(out.count++)] = text[i];
  while (out.count > 1 && out.digits[static_cast<size_t>(out.count - 1)] == '0') --out.count;
  return out;
}

}  // namespace

bool readsBackAs(std::string_view text, size_t width, int decimals, float value) {
  if (text.size() > width || width > kMaxWidth) return false;
  std::array<char, kMaxWidth> field;
  const size_t pad = width - text.size();
  std::memset(field.data(), ' ', pad);
  std::memcpy(field.data() + pad, text.data(), text.size());
  FixedFieldReader reader(std::string_view(field.data(), width));
  const std::optional<float> read = reader.readReal(width, decimals);
  return read && reader.position() == width && sameValue(*read, value);
}

std::optional<std::string> keyValue(float value, size_t width, int decimals) {
  if (width > kMaxWidth) return std::nullopt;
  const bool negative = std::signbit(value);
  const auto firstThatReads = [&](std::initializer_list<const char*> texts) -> std::optional<std::string> {
    for (const char* text : texts)
      if (readsBackAs(text, width, decimals, value)) return std::string(text);
    return std::nullopt;
  };
  if (std::isnan(value)) return firstThatReads({"NaN"});
  if (std::isinf(value)) return firstThatReads({negative ? "-INF" : "INF"});
  if (value == 0.0f) return firstThatReads({negative ? "-0." : "0."});

  const float magnitude = std::fabs(value);
  const Decimal shortest = shortestOf(magnitude);
  for (int digits = shortest.count; digits <= kMaxDigits; ++digits) {
    const Decimal decimal = digits == shortest.count ? shortest : decimalOf(magnitude, digits);
    std::string text = choose(negative, decimal, value, width, decimals);
    if (!text.empty()) return text;
  }
  // The reader rounds a long decimal through a double: where that misses by
  // an ulp, a neighbouring nine-digit decimal reads back instead.
  const Decimal longest = decimalOf(magnitude, kMaxDigits);
  for (long step : {1L, -1L, 2L, -2L}) {
    std::string text = choose(negative, nudged(longest, step), value, width, decimals);
    if (!text.empty()) return text;
  }
  return std::nullopt;
}

std::optional<std::string> keyWithoutPoint(float value, size_t width, int decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  const double scaled = std::nearbyint(static_cast<double>(value) * std::pow(10.0, decimals));
  if (std::fabs(scaled) >= std::pow(10.0, static_cast<double>(width))) return std::nullopt;
  std::string text = std::to_string(static_cast<long long>(scaled));
  if (std::signbit(value) && scaled == 0.0) text = "-0";
  if (!readsBackAs(text, width, decimals, value)) return std::nullopt;
  return text;
}

FittingNeighbours fittingNeighbours(float value, size_t width, int decimals) {
  FittingNeighbours found;
  if (!std::isfinite(value) || value == 0.0f) return found;
  const bool negative = std::signbit(value);
  const double magnitude = std::fabs(static_cast<double>(value));
  const int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  const int sign = negative ? 1 : 0;
  // The finest last digit any form can key in the width: plain ("12.345",
  // ".0032") or with an exponent ("1.23E30").
  std::optional<int> finest;
  const int columns = static_cast<int>(width);
  const int whole = exponent >= 0 ? exponent + 1 : 0;
  if (columns - sign - whole - 1 >= 0 && (whole > 0 || columns - sign - 1 >= 1)) finest = -(columns - sign - whole - 1);
  const int exponentLength = static_cast<int>(std::to_string(exponent).size());
  const int mantissaDigits = columns - sign - 2 - exponentLength;
  if (mantissaDigits >= 1) {
    const int last = exponent - mantissaDigits + 1;
    if (!finest || last < *finest) finest = last;
  }
  if (!finest) return found;
  for (int last = *finest; last < *finest + 3 && !(found.below && found.above); ++last) {
    const double step = std::pow(10.0, last);
    const double lower = std::floor(magnitude / step) * step;
    const double upper = lower + step;
    for (double candidate : {lower, upper}) {
      const float single = static_cast<float>(negative ? -candidate : candidate);
      if (single == value || !keyValue(single, width, decimals)) continue;
      std::optional<float>& side = (single < value) ? found.below : found.above;
      if (!side || std::fabs(*side - value) > std::fabs(single - value)) side = single;
    }
  }
  return found;
}
