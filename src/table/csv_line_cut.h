// Cutting a CSV line at its commas in one pass: the bytes that shape a line
// (commas, double quotes, line feeds) are found sixteen at a time as a mask
// of bits, and only those bytes are looked at one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// One field of a cut line: its text at [begin, end) of the line, without its
// quotes, and whether it was quoted.
struct CsvFieldCut {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  bool quoted = false;
};

// Bit i set when byte i of the sixteen at `bytes` is a comma, a double quote
// or a line feed. The first uses the processor's vector instructions where
// it has them (SSE2), the second plain 64-bit integers on any processor;
// both give the same bits.
std::uint32_t csvMarks(const char* bytes);
std::uint32_t csvMarksInIntegers(const char* bytes);

// Cuts the line at the start of `bytes` when it is plain: whole in `bytes`
// (its line feed there), each field either without a double quote or wholly
// quoted with no double quote within and no line end within, and a closing
// quote followed by a comma or the line's end. The first cuts.size() fields
// go to `cuts`, their number to *count; a carriage return before the line
// feed is not part of the last field. Returns the line's length with its
// line feed, or 0 for a line that is not plain (`cuts` may then hold part of
// it), which the field-by-field reading takes: the two agree on every plain
// line that does not start with a line end (the reader passes over empty
// lines first). Reads no byte past `bytes`.
size_t cutCsvLine(std::string_view bytes, std::span<CsvFieldCut> cuts, size_t* count);
// The same with csvMarksInIntegers, the form a processor without SSE2 runs,
// so that both are tested on every machine.
size_t cutCsvLineInIntegers(std::string_view bytes, std::span<CsvFieldCut> cuts, size_t* count);
