#include "base/text_forms.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/decimal_numbers.h"

namespace {

// Writes `digits` with `decimals` of them after the point, and a minus when
// `negative`. `out` has room for 32 bytes, which are copied whole: a copy of
// fixed size costs a few moves, one of the text's own length a call.
char* writeFixed(char* out, uint64_t digits, int decimals, bool negative) {
  static_assert(kShortestDecimalRoom >= 32);
  char text[64];
  char* const end = text + 32;
  char* start = end;
  const bool point = decimals > 0;
  // Most texts fit 32 bits, whose division by 10 is cheaper.
  for (; digits > UINT32_MAX && decimals > 0; --decimals) {
    *--start = static_cast<char>('0' + digits % 10);
    digits /= 10;
  }
  // Two digits at a time, from a table of the hundred pairs.
  static constexpr auto kPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
      pairs[static_cast<size_t>(2 * i)] = static_cast<char>('0' + i / 10);
      pairs[static_cast<size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();
  const auto putPair = [&start](uint32_t pair) {
    start -= 2;
    std::memcpy(start, kPairs.data() + 2 * pair, 2);
  };
  auto rest = static_cast<uint32_t>(digits);
  for (; decimals >= 2; decimals -= 2) {
    putPair(rest % 100);
    rest /= 100;
  }
  if (decimals == 1) {
    *--start = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  if (point) *--start = '.';
  for (; rest >= 100; rest /= 100) putPair(rest % 100);
  if (rest >= 10)
    putPair(rest);
  else
    *--start = static_cast<char>('0' + rest);
  if (negative) *--start = '-';
  const auto length = static_cast<size_t>(end - start);
  std::memcpy(out, start, 32);
  return out + length;
}

// The text std::to_chars gives, found without it for the values a deck
// holds (whole numbers and zeros, and from 2^-6 up to 2^16 in magnitude):
// the fewest decimals whose nearest number reads back as `value`. Its
// general search costs most of a table row. Returns false to leave the value
// to std::to_chars: out of the range, a power of two that is no whole number
// (its gaps to the neighbours differ, so the nearest candidate may not be
// the one that reads back) or a candidate half-way, by returning nullptr.
char* shortestFixed(float value, char* out) {
  const float magnitude = std::fabs(value);
  const bool negative = std::signbit(value);
  if (!(magnitude < 0x1p16f)) return nullptr;
  if (const auto whole = static_cast<uint32_t>(magnitude); static_cast<float>(whole) == magnitude) {
    return writeFixed(out, whole, 0, negative);
  }
  if (!(magnitude >= 0x1p-6f)) return nullptr;
  const uint32_t bits = bitsOf(magnitude);
  const uint32_t fraction = bits & 0x7FFFFFu;
  if (fraction == 0) return nullptr;
  // Half the gap to each neighbour; a decimal exactly on its edge reads
  // back as `value` only when the last bit of `value` is 0.
  const double half = doubleOfBits(static_cast<uint64_t>((bits >> 23) - 127 - 24 + 1023) << 52);
  const bool edgeReadsBack = (fraction & 1u) == 0;
  const double exact = magnitude;
  static constexpr double kScales[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
  enum class Probe { ReadsBack, Not, Unsure };
  int64_t found = 0;
  // Whether the nearest number of `decimals` decimals reads back as `value`.
  const auto probe = [&](int decimals) {
    // Exact products and differences: 24 bits times 10^12 fit in a double.
    const double scale = kScales[decimals];
    const double scaled = exact * scale;
    if (scaled >= 0x1p52) return Probe::Unsure;
    const int64_t digits = static_cast<int64_t>(scaled + 0.5);
    const double miss = std::fabs(static_cast<double>(digits) - scaled);
    const double bound = half * scale;
    if (miss == 0.5) return Probe::Unsure;
    if (digits == 0 || miss > bound || (miss == bound && !edgeReadsBack)) return Probe::Not;
    found = digits;
    return Probe::ReadsBack;
  };
  // A keyed value needs few decimals: those are tried in turn.
  for (int decimals = 1; decimals <= 3; ++decimals) {
    const Probe result = probe(decimals);
    if (result == Probe::Unsure) return nullptr;
    if (result == Probe::ReadsBack) {
      return writeFixed(out, static_cast<uint64_t>(found), decimals, negative);
    }
  }
  // With equal gaps on both sides, a number that reads back has one that
  // reads back at every longer length (its digits with a 0 appended are no
  // nearer than the nearest): the fewest decimals past 3 are found by halving.
  int low = 4, high = 12;
  while (low < high) {
    const int middle = (low + high) / 2;
    const Probe result = probe(middle);
    if (result == Probe::Unsure) return nullptr;
    if (result == Probe::ReadsBack)
      high = middle;
    else
      low = middle + 1;
  }
  if (probe(low) != Probe::ReadsBack) return nullptr;
  return writeFixed(out, static_cast<uint64_t>(found), low, negative);
}

template <class Real>
char* writeShortestOf(char* out, Real value) {
  const auto word = [out](std::string_view text) { return std::copy(text.begin(), text.end(), out); };
  if (std::isnan(value)) return word("NaN");
  if (std::isinf(value)) return word(value < 0 ? "-Infinity" : "Infinity");
  return writeShortest(out, out + kShortestDecimalRoom, value);
}

}  // namespace

char* writeShortestDecimal(char* out, float value) {
  if (char* end = shortestFixed(value, out)) return end;
  return writeShortestOf(out, value);
}

std::string shortestDecimal(float value) {
  char text[kShortestDecimalRoom];
  return std::string(text, writeShortestDecimal(text, value));
}

void appendInteger(std::string& out, long value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string shortestDouble(double value) {
  char text[kShortestDecimalRoom];
  return std::string(text, writeShortestOf(text, value));
}

namespace {

constexpr ByteClass kNotShown = byteClass([](unsigned char byte) { return byte < 0x20 || byte >= 0x7F; });
constexpr ByteClass kNotShownOrBackslash =
    byteClass([](unsigned char byte) { return byte < 0x20 || byte >= 0x7F || byte == '\\'; });

void appendEscaped(std::string& out, std::string_view text, bool backslashes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Runs of bytes shown as they are go in whole: most text is plain.
  const size_t plain =
      backslashes ? plainPrefix(text, kNotShownOrBackslash,
                                [](uint64_t block) {
                                  return bytes8::anyBelow(block, 0x20) || bytes8::anyAbove(block, 0x7E) ||
                                         bytes8::anyEqual(block, '\\');
                                })
                  : plainPrefix(text, kNotShown, [](uint64_t block) {
                      return bytes8::anyBelow(block, 0x20) || bytes8::anyAbove(block, 0x7E);
                    });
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

std::string columnsText(long first, long last) {
  return first == last ? "column " + std::to_string(first)
                       : "columns " + std::to_string(first) + "-" + std::to_string(last);
}

void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}
