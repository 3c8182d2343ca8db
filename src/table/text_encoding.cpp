/*
 * Looks at a table's first four bytes for a UTF-16 or UTF-32 byte-order mark, or for unmarked
 * UTF-16's ASCII-beside-zero pattern, and names the encoding found or returns empty;
 * foreignEncodingMessage turns a nonempty name into advice to resave the table as UTF-8.
 */
#include "table/text_encoding.h"

std::string foreignEncoding(std::string_view start) {
  // A position past the end reads as 0x100, which equals no byte, so a short start never matches a
  // pattern.
  const auto at = [&](size_t i) { return i < start.size() ? static_cast<unsigned char>(start[i]) : 0x100u; };
  // FF FE 00 00 is taken as UTF-32, which shares UTF-16's first two bytes.
  if (at(0) == 0xFF && at(1) == 0xFE)
    return at(2) == 0 && at(3) == 0 ? "UTF-32 (little-endian, with a byte-order mark)"
                                    : "UTF-16 (little-endian, with a byte-order mark)";
  if (at(0) == 0xFE && at(1) == 0xFF) return "UTF-16 (big-endian, with a byte-order mark)";
  if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) return "UTF-32 (big-endian, with a byte-order mark)";
  // Without a mark, text of ASCII letters has a zero byte beside each.
  if (at(0) != 0 && at(0) < 0x80 && at(1) == 0 && at(2) != 0 && at(3) == 0) return "UTF-16 (little-endian)";
  if (at(0) == 0 && at(1) != 0 && at(1) < 0x80 && at(2) == 0 && at(3) != 0) return "UTF-16 (big-endian)";
  return {};
}

std::string foreignEncodingMessage(std::string_view encoding) {
  return "the table is written in " + std::string(encoding) +
         ", and a table is read as UTF-8: save it as UTF-8 (a spreadsheet's \"CSV UTF-8\"; in a text editor, the "
         "encoding UTF-8) and give that file";
}
