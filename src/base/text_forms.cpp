/*
 * Turns numbers and byte strings into the text of messages and tables. The float and double
 * decimal functions share writeShortestOf, which writes NaN and the infinities as words and passes
 * finite values to writeShortest with a buffer of kShortestDecimalRoom bytes. appendShown and
 * appendPrintable share appendEscaped. It copies the plain prefix that plainPrefix finds in one
 * piece, then escapes the rest byte by byte. The remaining helpers write integers, column ranges
 * and UTF-8.
 */
#include "base/text_forms.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "base/decimal_numbers.h"

namespace {

template <class Real>
char* writeShortestOf(char* out, Real value) {
  // Copies a fixed word and returns its end, just as writeShortest returns the end of what it
  // wrote.
  const auto word = [out](std::string_view text) { return std::copy(text.begin(), text.end(), out); };
  if (std::isnan(value)) return word("NaN");
  if (std::isinf(value)) return word(value < 0 ? "-Infinity" : "Infinity");
  return writeShortest(out, out + kShortestDecimalRoom, value);
}

}  // namespace

char* writeShortestDecimal(char* out, float value) { return writeShortestOf(out, value); }

std::string shortestDecimal(float value) {
  char text[kShortestDecimalRoom];
  return std::string(text, writeShortestDecimal(text, value));
}

// value == 0 also holds for -0.0, so a negative zero prints as "0".
std::string plainNumber(float value) { return value == 0 ? std::string("0") : shortestDecimal(value); }

std::string plainNumber(double value) { return value == 0 ? std::string("0") : shortestDouble(value); }

void appendInteger(std::string& out, long value) {
  char digits[24];
  // 24 bytes hold the sign and digits of any 64-bit long, 20 characters at most.
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string shortestDouble(double value) {
  char text[kShortestDecimalRoom];
  return std::string(text, writeShortestOf(text, value));
}

namespace {

// Flags every byte outside printable ASCII, 0x20 through 0x7E.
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
  // From here on, plain bytes are handled one at a time as well.
  for (char c : text.substr(plain)) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // Tested before the printable range, because a backslash is printable ASCII.
    if (c == '\\' && backslashes) {
      out += "\\\\";
    } else if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      // Upper-case hex: byte 0x1B becomes \x1B.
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
  // (7, 7) gives "column 7"; (1, 10) gives "columns 1-10".
  return first == last ? "column " + std::to_string(first)
                       : "columns " + std::to_string(first) + "-" + std::to_string(last);
}

// Example: 0xE9 is below 0x800, so it takes two bytes: 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | 0x29
// = 0xA9.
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
