#include "deck/real_conversion.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/decimal_numbers.h"
#include "deck/plain_real_field.h"
#include "deck/powers_of_ten.h"

// The value of a field is M x P(e) in double precision, rounded once more to
// single precision: M is the mantissa's digits as an integer, P(e) the nearest
// double to 10^e, e the written exponent less the digits after the point (or
// the implied decimals when no point is written). Blanks are skipped wherever
// they stand. The second rounding is deliberate: the deck's values have always
// been read this way, and correct decimal rounding would change the last bit
// of a few of them.

namespace {

// Digits kept exactly in M; further digits only move the exponent. Fields of
// the cards have at most 9 digits, so this only matters for wide fields.
constexpr int kMaxKeptDigits = 19;
// An exponent with more significant digits than this is out of range.
constexpr int kMaxExponentDigits = 6;
// Out of range when the number of digits before the point, s + e, leaves
// this span.
constexpr long long kHighestMagnitude = 39;
constexpr long long kLowestMagnitude = -45;

constexpr double kSmallestSubnormal = 0x1p-149;
constexpr double kHalfSmallestSubnormal = 0x1p-150;
constexpr double kSmallestNormal = 0x1p-126;

bool isLeadingSpace(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }
bool isExponentLetter(unsigned char c) {
  c = lower(c);
  return c == 'e' || c == 'd' || c == 'q';
}

struct Cursor {
  const unsigned char* at;
  const unsigned char* end;
  void skipBlanks() {
    while (at != end && *at == ' ') ++at;
  }
  bool done() const { return at == end; }
};

// Reads INF, INFINITY or NAN (any case, blanks skipped) up to the end of the
// field. Returns nullopt for anything else.
std::optional<float> readSpecialWord(Cursor cursor, bool negative) {
  char word[9];
  int length = 0;
  for (; !cursor.done(); ++cursor.at) {
    if (*cursor.at == ' ') continue;
    if (length == 8) return std::nullopt;
    word[length++] = static_cast<char>(lower(*cursor.at));
  }
  std::string_view text(word, static_cast<size_t>(length));
  if (text == "inf" || text == "infinity")
    return negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  if (text == "nan") return floatOfBits(0xFFC00000u);
  return std::nullopt;
}

// Returns M x P(e) in double; below the table the scaling takes two steps.
double scale(std::uint64_t mantissa, long long e) {
  double m = static_cast<double>(mantissa);
  if (e >= kLowestPowerOfTen) return m * powerOfTen(static_cast<int>(e));
  double partial = m * powerOfTen(kLowestPowerOfTen);
  return partial * powerOfTen(static_cast<int>(e - kLowestPowerOfTen));
}

}  // namespace

float roundToSingle(double v) {
  if (v <= kHalfSmallestSubnormal) return 0.0f;
  if (v < kSmallestNormal) {
    // Counted in units of the smallest subnormal the value stays exact, so a
    // tie shows as a fraction of exactly one half.
    double units = v / kSmallestSubnormal;
    double whole = std::floor(units);
    if (units - whole == 0.5) return static_cast<float>((whole + 1.0) * kSmallestSubnormal);
  }
  return static_cast<float>(v);
}

std::optional<float> convertRealField(std::string_view field, int decimals) {
  float plain = 0.0f;
  const char* const end = field.data() + field.size();
  if (readPlainField(field.data(), end, decimals, &plain) == end) return plain;

  Cursor cursor{reinterpret_cast<const unsigned char*>(field.data()),
                reinterpret_cast<const unsigned char*>(field.data()) + field.size()};
  while (!cursor.done() && isLeadingSpace(*cursor.at)) ++cursor.at;

  bool negative = false;
  if (!cursor.done() && (*cursor.at == '+' || *cursor.at == '-')) {
    negative = *cursor.at == '-';
    ++cursor.at;
  }
  cursor.skipBlanks();
  if (!cursor.done()) {
    unsigned char c = lower(*cursor.at);
    if (c == 'i' || c == 'n') return readSpecialWord(cursor, negative);
  }

  // Mantissa. Leading zeros leave M at zero; they are counted apart from the
  // significant digits.
  std::uint64_t mantissa = 0;
  long long digitCount = 0;
  long long leadingZeros = 0;
  long long digitsBeforePoint = -1;  // -1: no point written
  for (; !cursor.done(); ++cursor.at) {
    unsigned digit = static_cast<unsigned>(*cursor.at) - '0';
    if (digit <= 9) {
      ++digitCount;
      if (mantissa == 0 && digit == 0) {
        ++leadingZeros;
      } else if (digitCount - leadingZeros <= kMaxKeptDigits) {
        mantissa = mantissa * 10 + digit;
      }
    } else if (*cursor.at == ' ') {
      continue;
    } else if (*cursor.at == '.' && digitsBeforePoint < 0) {
      digitsBeforePoint = digitCount;
    } else {
      break;
    }
  }
  bool point = digitsBeforePoint >= 0;
  long long afterPoint = point ? digitCount - digitsBeforePoint : 0;
  long long significant = digitCount - leadingZeros;  // s
  long long keptDigits = significant < kMaxKeptDigits ? significant : kMaxKeptDigits;
  bool zeroDigit = leadingZeros > 0;

  // Exponent: a letter with an optional sign, or a bare sign.
  bool exponentNegative = false;
  long long exponent = 0;
  int exponentDigits = 0;
  if (!cursor.done()) {
    unsigned char c = *cursor.at;
    if (isExponentLetter(c)) {
      ++cursor.at;
      cursor.skipBlanks();
    } else if (c != '+' && c != '-') {
      return std::nullopt;
    }
    if (!cursor.done() && (*cursor.at == '+' || *cursor.at == '-')) {
      exponentNegative = *cursor.at == '-';
      ++cursor.at;
    }
    for (; !cursor.done(); ++cursor.at) {
      c = *cursor.at;
      if (c == ' ') continue;
      if (!isDigit(c)) return std::nullopt;
      if (c == '0' && exponentDigits == 0) continue;
      if (++exponentDigits <= kMaxExponentDigits) exponent = exponent * 10 + (c - '0');
    }
  }

  if (significant == 0) return (negative && zeroDigit) ? -0.0f : 0.0f;

  long long e = (exponentNegative ? -exponent : exponent) - (point ? afterPoint : decimals);
  long long magnitude = significant + e;
  if (exponentDigits > kMaxExponentDigits || magnitude > kHighestMagnitude || magnitude < kLowestMagnitude) {
    if (!exponentNegative) return std::nullopt;
    return negative ? -0.0f : 0.0f;
  }

  float value = roundToSingle(scale(mantissa, e + (significant - keptDigits)));
  if (std::isinf(value)) return std::nullopt;
  return negative ? -value : value;
}
