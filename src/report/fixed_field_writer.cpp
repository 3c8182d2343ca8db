#include "report/fixed_field_writer.h"
#include "base/decimal_numbers.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>

// Fixed-point editing rounds the exact value of the float, m * 2^e with m
// below 2^24, to a multiple of 10^-d, ties to even. The fast paths form
// m * 10^d * 2^e as an integer and round once: in 64 bits for d <= 12 and
// values below 2^23 (all the report ever prints), in 128 bits for d <= 19 and
// |value| below about 2^64. The slow path handles the rest exactly: the
// integer part is below 2^128, and the fraction, a multiple of 2^-149, is
// expanded digit by digit in a small multi-word integer, so any width and any
// number of decimals work.

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kPow10[20] = {
    1ULL,
    10ULL,
    100ULL,
    1000ULL,
    10000ULL,
    100000ULL,
    1000000ULL,
    10000000ULL,
    100000000ULL,
    1000000000ULL,
    10000000000ULL,
    100000000000ULL,
    1000000000000ULL,
    10000000000000ULL,
    100000000000000ULL,
    1000000000000000ULL,
    10000000000000000ULL,
    100000000000000000ULL,
    1000000000000000000ULL,
    10000000000000000000ULL,
};
constexpr int kFastMaxDecimals = 19;
// m * 10^19 < 2^88, so a left shift by up to 40 stays below 2^128.
constexpr int kFastMaxExponent = 40;
// Enough for the digits of any value below 2^128 (39) with room to spare.
constexpr int kDigitBuffer = 48;

struct Decoded {
  bool negative;
  std::uint32_t mantissa;  // below 2^24
  int exponent;            // value = mantissa * 2^exponent, -149 <= exponent <= 104
};

Decoded decode(std::uint32_t bits) {
  const bool negative = (bits >> 31) != 0;
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  if (biased == 0) return {negative, fraction, -149};
  return {negative, fraction | 0x800000u, static_cast<int>(biased) - 150};
}

void fillAsterisks(char* field, int width) { std::memset(field, '*', static_cast<std::size_t>(width)); }

// Writes the digits of v so that they end just before `end`; returns the
// first. Writes nothing for 0.
char* digitsBackward(char* end, std::uint64_t v) {
  while (v != 0) {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  }
  return end;
}

// The same for a 128-bit value, in pieces of 19 digits.
char* digitsBackward(char* end, u128 v) {
  while ((v >> 64) != 0) {
    std::uint64_t low = static_cast<std::uint64_t>(v % kPow10[19]);
    v /= kPow10[19];
    char* stop = end - 19;
    end = digitsBackward(end, low);
    while (end > stop) *--end = '0';
  }
  return digitsBackward(end, static_cast<std::uint64_t>(v));
}

// Lays out sign, integer digits, point and `decimals` fraction digits, right-
// justified in the field, or asterisks when they are wider than it. The
// fraction digits given may be fewer than `decimals`; zeros follow them.
void assemble(char* field, int width, bool showSign, std::string_view integerDigits,
              std::string_view fractionDigits, int decimals) {
  const long long length =
      (showSign ? 1LL : 0LL) + static_cast<long long>(integerDigits.size()) + 1 + decimals;
  if (length > width) {
    fillAsterisks(field, width);
    return;
  }
  // A lone point gets its leading zero only when there is room for it.
  const bool leadingZero = integerDigits.empty() && length < width;
  const int used = static_cast<int>(length) + (leadingZero ? 1 : 0);
  char* out = field;
  std::memset(out, ' ', static_cast<std::size_t>(width - used));
  out += width - used;
  if (showSign) *out++ = '-';
  if (leadingZero) *out++ = '0';
  std::memcpy(out, integerDigits.data(), integerDigits.size());
  out += integerDigits.size();
  *out++ = '.';
  std::memcpy(out, fractionDigits.data(), fractionDigits.size());
  out += fractionDigits.size();
  std::memset(out, '0', static_cast<std::size_t>(decimals) - fractionDigits.size());
}

void editNonFinite(char* field, int width, bool isNaN, bool negative) {
  std::string_view text = isNaN ? std::string_view(" NaN")
                                : (negative ? std::string_view(" -Infinity") : std::string_view(" Infinity"));
  if (static_cast<int>(text.size()) > width) {
    fillAsterisks(field, width);
    return;
  }
  std::memcpy(field, text.data(), text.size());
  std::memset(field + text.size(), ' ', static_cast<std::size_t>(width) - text.size());
}

// "00" to "99": digits two at a time halve the divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two digits of v < 100 ending just before `end`.
void pairBackward(char* end, std::uint32_t v) { std::memcpy(end - 2, kDigitPairs + 2 * v, 2); }

// Writes the rounded magnitude q (in units of 10^-d) into the field from its
// right end: fraction digits, point, integer digits, the "0" of a lone point
// when there is room, the sign; asterisks over the whole field when it
// overflows. Returns the first byte written; the bytes before it are the
// caller's to blank. This is the size of every value the report prints:
// 32-bit arithmetic, two digits at a time.
char* emitRounded32(char* field, int width, bool negative, std::uint32_t q, int decimals) {
  const bool showSign = negative && q != 0;
  char* p = field + width;
  int k = decimals;  // decimals < width, so these fit
  for (; k >= 2; k -= 2, p -= 2) {
    pairBackward(p, q % 100);
    q /= 100;
  }
  if (k == 1) {
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  *--p = '.';
  // Columns left for the integer digits once the sign has its own.
  const long room = (p - field) - (showSign ? 1 : 0);
  if (q == 0) {
    if (room > 0) *--p = '0';
    if (room < 0) return fillAsterisks(field, width), field;
  } else {
    if (room < 10 && (room < 0 || q >= kPow10[room])) return fillAsterisks(field, width), field;
    for (; q >= 100; q /= 100, p -= 2) pairBackward(p, q % 100);
    if (q >= 10) {
      pairBackward(p, q);
      p -= 2;
    } else {
      *--p = static_cast<char>('0' + q);
    }
  }
  if (showSign) *--p = '-';
  return p;
}

// The same for any q.
char* emitRounded(char* field, int width, bool negative, std::uint64_t q, int decimals) {
  if (q <= 0xFFFFFFFFu) return emitRounded32(field, width, negative, static_cast<std::uint32_t>(q), decimals);
  char* p = field + width;
  for (int i = 0; i < decimals; ++i) {  // decimals < width, so these fit
    *--p = static_cast<char>('0' + q % 10);
    q /= 10;
  }
  *--p = '.';
  if (q == 0 && p - field > (negative ? 1 : 0)) *--p = '0';
  for (; q != 0; q /= 10) {
    if (p == field) return fillAsterisks(field, width), field;
    *--p = static_cast<char>('0' + q % 10);
  }
  if (negative) {
    if (p == field) return fillAsterisks(field, width), field;
    *--p = '-';
  }
  return p;
}

// Rounds m * 10^d * 2^e to an integer, ties to even; d <= 19, e <= 40.
u128 roundScaled(std::uint32_t mantissa, int exponent, int decimals) {
  const u128 scaled = static_cast<u128>(mantissa) * kPow10[decimals];
  if (exponent >= 0) return scaled << exponent;
  const int shift = -exponent;
  if (shift >= 128) return 0;  // scaled < 2^88 is below half of 2^shift
  const u128 quotient = scaled >> shift;
  const u128 remainder = scaled & ((static_cast<u128>(1) << shift) - 1);
  const u128 half = static_cast<u128>(1) << (shift - 1);
  if (remainder > half || (remainder == half && (quotient & 1) != 0)) return quotient + 1;
  return quotient;
}

// The common case in 64 bits: d <= 12 keeps m * 10^d below 2^64, and
// -63 <= e < 0 keeps the shift in range.
bool fitsSmall(const Decoded& v, int decimals) { return decimals <= 12 && v.exponent < 0 && v.exponent >= -63; }

// Rounds m * 10^d * 2^e to an integer, ties to even, for fitsSmall values.
std::uint64_t roundSmall(const Decoded& v, int decimals) {
  const std::uint64_t scaled = static_cast<std::uint64_t>(v.mantissa) * kPow10[decimals];
  const int shift = -v.exponent;
  std::uint64_t q = scaled >> shift;
  const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (remainder > half || (remainder == half && (q & 1) != 0)) ++q;
  return q;
}

// Returns the first byte written, as emitRounded.
char* editFast(char* field, const Decoded& v, int width, int decimals) {
  const u128 rounded = roundScaled(v.mantissa, v.exponent, decimals);
  if ((rounded >> 64) == 0) return emitRounded(field, width, v.negative, static_cast<std::uint64_t>(rounded), decimals);
  char buffer[kDigitBuffer];
  char* const end = buffer + kDigitBuffer;
  char* first = digitsBackward(end, rounded);
  char* const point = end - decimals;
  assemble(field, width, v.negative, std::string_view(first, static_cast<std::size_t>(point - first)),
           std::string_view(point, static_cast<std::size_t>(decimals)), decimals);
  return field;
}

// The fraction f / 2^k of a value, k <= 149, with f kept below 2^(k+4) in
// 32-bit words, so that multiplying by 10 brings the next digit above bit k.
class BinaryFraction {
 public:
  BinaryFraction(std::uint32_t numerator, int shift) : shift_(shift) { words_[0] = numerator; }

  bool isZero() const {
    return std::all_of(std::begin(words_), std::end(words_), [](std::uint32_t w) { return w == 0; });
  }

  // Returns the next decimal digit and keeps the rest.
  int nextDigit() {
    std::uint64_t carry = 0;
    for (std::uint32_t& word : words_) {
      const std::uint64_t t = static_cast<std::uint64_t>(word) * 10 + carry;
      word = static_cast<std::uint32_t>(t);
      carry = t >> 32;
    }
    const int index = shift_ / 32;
    const int bit = shift_ % 32;
    const std::uint64_t window =
        static_cast<std::uint64_t>(words_[index]) | (static_cast<std::uint64_t>(words_[index + 1]) << 32);
    const int digit = static_cast<int>((window >> bit) & 0xF);
    words_[index] &= bit == 0 ? 0u : ((1u << bit) - 1);
    words_[index + 1] = 0;
    return digit;
  }

  // Returns -1, 0 or 1 as the rest is below, at or above one half.
  int compareWithHalf() const {
    const int top = shift_ - 1;
    if (((words_[top / 32] >> (top % 32)) & 1u) == 0) return -1;
    for (int i = 0; i < top / 32; ++i)
      if (words_[i] != 0) return 1;
    const std::uint32_t below = words_[top / 32] & ((1u << (top % 32)) - 1);
    return below != 0 ? 1 : 0;
  }

 private:
  // 149 + 4 bits fit in five words; the sixth is the window's upper half.
  std::uint32_t words_[6] = {};
  int shift_;
};

void editExact(char* field, const Decoded& v, int width, int decimals) {
  u128 integerPart = 0;
  std::uint32_t fractionBits = 0;
  int shift = 0;
  if (v.exponent >= 0) {
    integerPart = static_cast<u128>(v.mantissa) << v.exponent;
  } else {
    shift = -v.exponent;
    integerPart = shift < 32 ? (v.mantissa >> shift) : 0;
    fractionBits = shift < 32 ? (v.mantissa & ((1u << shift) - 1)) : v.mantissa;
  }

  // The expansion of f / 2^k ends after k digits; zeros follow.
  const int generated = std::min(decimals, shift);
  std::string fraction(static_cast<std::size_t>(generated), '0');
  bool roundUp = false;
  if (fractionBits != 0) {
    BinaryFraction rest(fractionBits, shift);
    for (int i = 0; i < generated && !rest.isZero(); ++i) fraction[static_cast<std::size_t>(i)] = static_cast<char>('0' + rest.nextDigit());
    if (decimals < shift && !rest.isZero()) {
      const int versusHalf = rest.compareWithHalf();
      const bool lastOdd = decimals > 0 ? ((fraction.back() - '0') & 1) != 0 : (integerPart & 1) != 0;
      roundUp = versusHalf > 0 || (versusHalf == 0 && lastOdd);
    }
  }
  if (roundUp) {
    std::size_t i = fraction.size();
    while (i > 0 && fraction[i - 1] == '9') fraction[--i] = '0';
    if (i > 0)
      ++fraction[i - 1];
    else
      ++integerPart;
  }

  char buffer[kDigitBuffer];
  char* const end = buffer + kDigitBuffer;
  char* const first = digitsBackward(end, integerPart);
  const bool nonZero = integerPart != 0 || fraction.find_first_not_of('0') != std::string::npos;
  assemble(field, width, v.negative && nonZero, std::string_view(first, static_cast<std::size_t>(end - first)),
           fraction, decimals);
}

void checkFixedShape(int width, int decimals) {
  if (width < 1 || decimals < 0 || decimals >= width)
    throw std::invalid_argument("fixed field needs width >= 1 and 0 <= decimals < width");
}

// Everything but the common case of editRight, kept out of line so that the
// common case needs no large frame.
[[gnu::noinline]] char* editUncommon(char* field, std::uint32_t bits, int width, int decimals) {
  if ((bits & 0x7F800000u) == 0x7F800000u) {
    editNonFinite(field, width, (bits & 0x7FFFFFu) != 0, (bits >> 31) != 0);
    return field;
  }
  const Decoded v = decode(bits);
  if (fitsSmall(v, decimals)) return emitRounded(field, width, v.negative, roundSmall(v, decimals), decimals);
  if (decimals <= kFastMaxDecimals && v.exponent <= kFastMaxExponent) return editFast(field, v, width, decimals);
  editExact(field, v, width, decimals);
  return field;
}

// The edit of editFixedInto for a checked shape, except that it may leave the
// leading blanks unwritten: returns the first byte written.
char* editRight(char* field, float value, int width, int decimals) {
  const std::uint32_t bits = bitsOf(value);
  // What fitsSmall accepts (exponent -63 to -1), read off the bits; then a
  // rounded value within 32 bits.
  const std::uint32_t biased = (bits >> 23) & 0xFFu;
  if (biased >= 87 && biased < 150 && decimals <= 12) {
    const Decoded v = decode(bits);
    const std::uint64_t q = roundSmall(v, decimals);
    if (q <= 0xFFFFFFFFu) return emitRounded32(field, width, v.negative, static_cast<std::uint32_t>(q), decimals);
  }
  return editUncommon(field, bits, width, decimals);
}

}  // namespace

void FixedFieldWriter::editFixedInto(char* field, float value, int width, int decimals) {
  checkFixedShape(width, decimals);
  char* const first = editRight(field, value, width, decimals);
  std::memset(field, ' ', static_cast<std::size_t>(first - field));
}

void FixedFieldWriter::editTextInto(char* field, std::string_view item, int width) {
  if (width < 0) throw std::invalid_argument("text field needs width >= 0");
  const std::size_t w = static_cast<std::size_t>(width);
  const std::size_t copied = std::min(w, item.size());
  if (copied == 0) {
    if (w > 0) std::memset(field, ' ', w);
    return;
  }
  std::memset(field, ' ', w - copied);
  std::memcpy(field + (w - copied), item.data(), copied);
}

std::string FixedFieldWriter::editFixed(float value, int width, int decimals) {
  if (width < 1) throw std::invalid_argument("fixed field needs width >= 1");
  std::string field(static_cast<std::size_t>(width), ' ');
  editFixedInto(field.data(), value, width, decimals);
  return field;
}

std::string FixedFieldWriter::editText(std::string_view item, int width) {
  if (width < 0) throw std::invalid_argument("text field needs width >= 0");
  std::string field(static_cast<std::size_t>(width), ' ');
  editTextInto(field.data(), item, width);
  return field;
}

void FixedFieldWriter::startRecord() {
  if (recordLength_ > 0) std::memset(record_.data(), ' ', recordLength_);
  recordLength_ = 0;
  column_ = 0;
}

void FixedFieldWriter::growRecord(std::size_t end) { record_.resize(std::max(end, 2 * record_.size()), ' '); }

char* FixedFieldWriter::claimColumns(std::size_t width) {
  const std::size_t end = column_ + width;
  if (record_.size() < end) growRecord(end);
  char* first = record_.data() + column_;
  column_ = end;
  if (width > 0) recordLength_ = std::max(recordLength_, end);
  return first;
}

void FixedFieldWriter::placeLiteral(std::string_view text) {
  if (text.empty()) return;
  std::memcpy(claimColumns(text.size()), text.data(), text.size());
}

void FixedFieldWriter::placeSkip(int columns) {
  if (columns > 0) column_ += static_cast<std::size_t>(columns);
}

void FixedFieldWriter::placeText(std::string_view item, int width) {
  if (width < 0) throw std::invalid_argument("text field needs width >= 0");
  editTextInto(claimColumns(static_cast<std::size_t>(width)), item, width);
}

void FixedFieldWriter::placeFixed(float value, int width, int decimals) {
  checkFixedShape(width, decimals);
  // Claimed columns are still blank, so the leading blanks need no writing.
  editRight(claimColumns(static_cast<std::size_t>(width)), value, width, decimals);
}
