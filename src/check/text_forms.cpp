#include "check/text_forms.h"

#include <charconv>
#include <cmath>

std::string shortestDecimal(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
  char buffer[32];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

namespace {

void appendEscaped(std::string& out, std::string_view text, bool backslashes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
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
