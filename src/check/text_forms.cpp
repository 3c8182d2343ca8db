#include "check/text_forms.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// The text std::to_chars gives, found without it for the values a deck
// holds (from 2^-6 up to 2^16 in magnitude): the fewest decimals whose
// nearest number reads back as `value`. Its general search costs most of a
// table row. Returns false to leave the value to std::to_chars: out of the
// range, a power of two (its gaps to the neighbours differ, so the nearest
// candidate may not be the one that reads back) or a candidate half-way.
bool shortestFixed(float value, std::string& out) {
  const float magnitude = std::fabs(value);
  if (!(magnitude >= 0x1p-6f && magnitude < 0x1p16f)) return false;
  const uint32_t bits = std::bit_cast<uint32_t>(magnitude);
  const uint32_t fraction = bits & 0x7FFFFFu;
  if (fraction == 0) return false;
  // Half the gap to each neighbour; a decimal exactly on its edge reads
  // back as `value` only when the last bit of `value` is 0.
  const double half = std::bit_cast<double>(static_cast<uint64_t>((bits >> 23) - 127 - 24 + 1023) << 52);
  const bool edgeReadsBack = (fraction & 1u) == 0;
  const double exact = magnitude;
  double scale = 1.0;
  for (int decimals = 0; decimals <= 12; ++decimals, scale *= 10.0) {
    // Exact products and differences: 24 bits times 10^12 fit in a double.
    const double scaled = exact * scale;
    if (scaled >= 0x1p52) return false;
    const int64_t digits = static_cast<int64_t>(scaled + 0.5);
    const double miss = std::fabs(static_cast<double>(digits) - scaled);
    const double bound = half * scale;
    if (miss == 0.5) return false;
    if (digits == 0 || miss > bound || (miss == bound && !edgeReadsBack)) continue;
    char text[32];
    char* end = text + sizeof text;
    char* start = end;
    uint64_t rest = static_cast<uint64_t>(digits);
    for (int i = 0; i < decimals; ++i) {
      *--start = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    if (decimals > 0) *--start = '.';
    do {
      *--start = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (std::signbit(value)) *--start = '-';
    out.assign(start, end);
    return true;
  }
  return false;
}

template <class Real>
std::string shortestOf(Real value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[40];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string shortestDecimal(float value) {
  std::string text;
  if (shortestFixed(value, text)) return text;
  return shortestOf(value);
}

std::string shortestDouble(double value) { return shortestOf(value); }

namespace {

constexpr ByteClass kNotShown = byteClass([](unsigned char byte) { return byte < 0x20 || byte >= 0x7F; });
constexpr ByteClass kNotShownOrBackslash =
    byteClass([](unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '\\'; });

void appendEscaped(std::string& out, std::string_view text, bool backslashes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Runs of bytes shown as they are go in whole: most text is plain.
  const size_t plain = plainPrefix(text, backslashes ? kNotShownOrBackslash : kNotShown);
  out.append(text.data(), plain);
  for (char c : text.substr(plain)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '\\' && backslashes) {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
}

}  // namespace

void appendShown(std::string& out, std::string_view text) { appendEscaped(out, text, true); }

void appendPrintable(std::string& out, std::string_view text) { appendEscaped(out, text, false); }

std::string quoted(std::string_view text) {
  std::string out = "\"";
  appendShown(out, text);
  out += '"';
  return out;
}
