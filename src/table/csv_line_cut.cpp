#include "table/csv_line_cut.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "table/table_columns.h"

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7Fu;

// Eight bytes, the first the lowest, on a processor of either byte order.
std::uint64_t loadEight(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

// The high bit of each byte of `word` that is `c`, and no other bit. Unlike
// the quicker test for a zero byte, no borrow runs from byte to byte, so
// every byte is told exactly, not only the first.
std::uint64_t bytesThatAre(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(c));
  return ~(((x & kLows) + kLows) | x | kLows);
}

// The high bits of the eight bytes as eight bits, the first byte's lowest:
// each byte's bit is moved to its own place of the top byte by one multiply.
std::uint32_t gatherHighBits(std::uint64_t highs) {
  return static_cast<std::uint32_t>(((highs >> 7) * 0x0102040810204080u) >> 56);
}

std::uint32_t marksOfEight(const char* bytes) {
  const std::uint64_t word = loadEight(bytes);
  return gatherHighBits(bytesThatAre(word, ',') | bytesThatAre(word, '"') | bytesThatAre(word, '\n'));
}

inline std::uint32_t marksInIntegers(const char* bytes) { return marksOfEight(bytes) | marksOfEight(bytes + 8) << 8; }

inline std::uint32_t marks(const char* bytes) {
#if defined(__SSE2__)
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(',')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
                                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\n')));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(found));
#else
  return marksInIntegers(bytes);
#endif
}

template <std::uint32_t (*Marks)(const char*)>
size_t cutLine(std::string_view bytes, std::span<CsvFieldCut> cuts, size_t* count) {
  const char* const line = bytes.data();
  // A line longer than a row may be is never cut: the field-by-field reading
  // refuses it.
  const size_t size = std::min(bytes.size(), kMaxRowBytes + 1);
  size_t fields = 0;
  size_t fieldStart = 0;     // where the open field starts (its quote, if quoted)
  size_t resume = 0;         // the marks before it are taken already
  bool inQuotes = false;     // the open field is quoted and not yet closed
  const auto addField = [&](size_t begin, size_t end, bool quoted) {
    if (fields < cuts.size())
      cuts[fields] = CsvFieldCut{static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), quoted};
    ++fields;
  };
  for (size_t at = 0; at < size; at += 16) {
    std::uint32_t marks;
    if (at + 16 <= size) {
      marks = Marks(line + at);
    } else {
      // The last bytes, short of sixteen: zeros after them are no marks.
      char last[16] = {};
      std::memcpy(last, line + at, size - at);
      marks = Marks(last);
    }
    while (marks != 0) {
      const size_t i = at + static_cast<size_t>(std::countr_zero(marks));
      marks &= marks - 1;
      if (i < resume) continue;
      const char c = line[i];
      if (inQuotes) {
        if (c == '\n') return 0;  // a line end within quotes: a record of more lines
        if (c == ',') continue;
        // The closing quote: a comma or the line's end must follow it; a
        // doubled quote or text after it is the field-by-field reading's.
        if (i + 1 >= size) return 0;
        const char after = line[i + 1];
        if (after == ',') {
          addField(fieldStart + 1, i, true);
          inQuotes = false;
          fieldStart = i + 2;
          resume = i + 2;
          continue;
        }
        size_t feed = i + 1;
        if (after == '\r') {
          if (i + 2 >= size || line[i + 2] != '\n') return 0;
          feed = i + 2;
        } else if (after != '\n') {
          return 0;
        }
        addField(fieldStart + 1, i, true);
        *count = fields;
        return feed + 1;
      }
      if (c == ',') {
        addField(fieldStart, i, false);
        fieldStart = i + 1;
        continue;
      }
      if (c == '\n') {
        const size_t end = i > fieldStart && line[i - 1] == '\r' ? i - 1 : i;
        addField(fieldStart, end, false);
        *count = fields;
        return i + 1;
      }
      // A double quote opens a field, or, within an unquoted one, leaves the
      // line to the field-by-field reading.
      if (i != fieldStart) return 0;
      inQuotes = true;
    }
  }
  return 0;  // no line end in the bytes
}

}  // namespace

std::uint32_t csvMarks(const char* bytes) { return marks(bytes); }

std::uint32_t csvMarksInIntegers(const char* bytes) { return marksInIntegers(bytes); }

size_t cutCsvLine(std::string_view bytes, std::span<CsvFieldCut> cuts, size_t* count) {
  return cutLine<marks>(bytes, cuts, count);
}

size_t cutCsvLineInIntegers(std::string_view bytes, std::span<CsvFieldCut> cuts, size_t* count) {
  return cutLine<marksInIntegers>(bytes, cuts, count);
}
