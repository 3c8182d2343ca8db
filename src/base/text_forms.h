// How the checker writes values and deck text into its messages and tables.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/blanks.h"  // trimmed, for the formats

// The shortest decimal that reads back to the same single-precision value:
// "0.0032", "96", "1e+20"; "NaN", "Infinity" and "-Infinity" for the others.
std::string shortestDecimal(float value);

// The room the longest of those texts needs.
inline constexpr size_t kShortestDecimalRoom = 40;

// Writes shortestDecimal(value) at `out`, which has kShortestDecimalRoom
// bytes, and returns the end of what it wrote: the tables write a number
// for every column of every row.
char* writeShortestDecimal(char* out, float value);

// The same for a value the design computes in double and never stores.
std::string shortestDouble(double value);

// A value in the fewest digits that read back to it, as above, with a
// negative zero shown as 0 (its sign means nothing to a reader of a sheet).
std::string plainNumber(float value);
std::string plainNumber(double value);

// Appends a whole number without a string of its own: a listing of a large
// deck writes several for every card.
void appendInteger(std::string& out, long value);

// Appends `text` as a person can read it on any terminal: printable ASCII as
// it is, a tab as \t, a carriage return as \r, every other byte as \xNN, and
// a backslash as \\. No byte of the deck reaches the terminal raw.
void appendShown(std::string& out, std::string_view text);

// Appends `text` with only the bytes a terminal would not show plainly
// written as above; a backslash stays as it is. For texts built of shown
// parts, so that they are not shown twice.
void appendPrintable(std::string& out, std::string_view text);

// `text` shown as above, between double quotes.
std::string quoted(std::string_view text);

// Where a field or a group of keys stands on the card: "column 7" or
// "columns 1-10" (from 1).
std::string columnsText(long first, long last);

// Appends the code point `code` (at most 0x10FFFF) in UTF-8.
void appendUtf8(std::string& out, uint32_t code);

// The bytes a writer of text treats apart; the others it copies as they are.
using ByteClass = std::array<bool, 256>;

template <class IsSpecial>
constexpr ByteClass byteClass(IsSpecial isSpecial) {
  ByteClass special{};
  for (int byte = 0; byte < 256; ++byte) special[static_cast<size_t>(byte)] = isSpecial(static_cast<unsigned char>(byte));
  return special;
}

// The length of the run of `text` before its first special byte: the writers
// copy that run whole, as nearly every text the checker writes is plain.
// `mayHoldSpecial` looks at eight bytes at once and may answer true for a
// block with none, never false for one with some: the bytes of the first
// block it flags are looked at one by one.
template <class MayHoldSpecial>
size_t plainPrefix(std::string_view text, const ByteClass& special, MayHoldSpecial mayHoldSpecial) {
  size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    uint64_t block;
    std::memcpy(&block, text.data() + i, 8);
    if (mayHoldSpecial(block)) break;
  }
  while (i < text.size() && !special[static_cast<unsigned char>(text[i])]) ++i;
  return i;
}

// Tests on eight bytes at once, each true when some byte of `block` is
// below `bound` (at most 128), equal to `byte`, or above `bound` (below 128).
namespace bytes8 {
inline constexpr uint64_t kOnes = 0x0101010101010101u;
inline constexpr uint64_t kHighs = 0x8080808080808080u;
constexpr bool anyBelow(uint64_t block, unsigned bound) { return ((block - kOnes * bound) & ~block & kHighs) != 0; }
constexpr bool anyEqual(uint64_t block, unsigned char byte) {
  const uint64_t x = block ^ (kOnes * byte);
  return ((x - kOnes) & ~x & kHighs) != 0;
}
constexpr bool anyAbove(uint64_t block, unsigned bound) {
  return (((block + kOnes * (127 - bound)) | block) & kHighs) != 0;
}
}  // namespace bytes8
