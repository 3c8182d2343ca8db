/*
 * Quotes a word so that a POSIX shell reads it back byte for byte. shellQuoted chooses among three
 * forms: bare when every byte is in isPlain's set, single quotes when isPrintable accepts the
 * word, and otherwise $'...' with \xNN escapes. shellSingleQuoted uses only the first two forms.
 * fileNameOf cuts a path after its last slash.
 */
#include "base/shell_words.h"

namespace {

// ASCII only: any byte at or above 0x80 fails this test, so a word holding UTF-8 is never left
// bare.
bool isPlain(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_@%+=:,./-").find(c) != std::string_view::npos;
}

// Whether `text` is UTF-8 of printable characters only: no control byte, no
// byte that is not UTF-8, and no invisible or direction-changing character.
bool isPrintable(std::string_view text) {
  // Walks one code point at a time; `at` advances by that code point's length in bytes.
  for (size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      if (byte < 0x20 || byte == 0x7F) return false;
      ++at;
      continue;
    }
    // A continuation byte (0x80 to 0xBF) or 0xC0 or 0xC1 in lead position gives length 0 and
    // fails.
    size_t length = byte >= 0xF0 && byte <= 0xF4 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 && byte <= 0xDF ? 2 : 0;
    if (length == 0 || at + length > text.size()) return false;
    uint32_t code = byte & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    // Rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. Also rejects surrogates
    // and values past 0x10FFFF.
    const uint32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    // C1 controls, zero-width and direction marks, embeddings and isolates.
    if (code <= 0x9F || (code >= 0x200B && code <= 0x200F) || (code >= 0x202A && code <= 0x202E) ||
        (code >= 0x2060 && code <= 0x206F) || code == 0xFEFF || (code >= 0xFFF9 && code <= 0xFFFB))
      return false;
    at += length;
  }
  return true;
}

}  // namespace

std::string shellQuoted(std::string_view word) {
  // An empty word is never plain; it is printable, so it comes out as ''.
  bool plain = !word.empty();
  for (char c : word) plain = plain && isPlain(c);
  if (plain) return std::string(word);
  std::string quoted;
  if (isPrintable(word)) {
    quoted = "'";
    // A quote ends the quoting, goes in escaped, and reopens it: it's becomes 'it'\''s'.
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
  }
  constexpr char kHex[] = "0123456789abcdef";
  quoted = "$'";
  for (char c : word) {
    const auto byte = static_cast<unsigned char>(c);
    // Inside $'...' the backslash and the quote are the printable bytes that carry a meaning, so
    // each takes a backslash.
    if (c == '\\' || c == '\'') {
      quoted += '\\';
      quoted += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      quoted += c;
    } else {
      // Every byte outside printable ASCII becomes \xNN in lower-case hex, each byte of a UTF-8
      // sequence included: a newline becomes \x0a.
      quoted += "\\x";
      quoted += kHex[byte >> 4];
      quoted += kHex[byte & 0xF];
    }
  }
  return quoted + "'";
}

std::string shellSingleQuoted(std::string_view word) {
  bool plain = !word.empty();
  for (char c : word) plain = plain && isPlain(c);
  if (plain) return std::string(word);
  std::string quoted = "'";
  // Unlike shellQuoted, control and non-UTF-8 bytes go between the quotes raw.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string_view fileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  // The result views the caller's bytes. A trailing slash gives an empty name, and a path with no
  // slash comes back whole.
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}
