#include "check/text_forms.h"

#include <charconv>
#include <cmath>

namespace {

template <class Real>
std::string shortestOf(Real value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[40];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string shortestDecimal(float value) { return shortestOf(value); }

std::string shortestDouble(double value) { return shortestOf(value); }

namespace {

void appendEscaped(std::string& out, std::string_view text, bool backslashes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Runs of bytes shown as they are go in whole: most text is plain.
  size_t plain = 0;
  while (plain < text.size()) {
    const unsigned char byte = static_cast<unsigned char>(text[plain]);
    if (byte < 0x20 || byte >= 0x7F || (byte == '\\' && backslashes)) break;
    ++plain;
  }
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
