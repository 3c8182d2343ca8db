#include "deck/real_conversion.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/ascii.h"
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

namespace {

// The digits of a mantissa: M, and how many digits stand where. Leading
// zeros leave M at zero; they are counted apart from the significant digits.
struct Mantissa {
  std::uint64_t digits = 0;
  long long count = 0;
  long long leadingZeros = 0;
  long long beforePoint = -1;  // -1: no point written
};

// Reads digits, blanks and one point; stops at any other byte.
Mantissa readMantissa(Cursor& cursor) {
  Mantissa m;
  for (; !cursor.done(); ++cursor.at) {
    unsigned digit = static_cast<unsigned>(*cursor.at) - '0';
    if (digit <= 9) {
      ++m.count;
      if (m.digits == 0 && digit == 0) {
        ++m.leadingZeros;
      } else if (m.count - m.leadingZeros <= kMaxKeptDigits) {
        m.digits = m.digits * 10 + digit;
      }
    } else if (*cursor.at == ' ') {
      continue;
    } else if (*cursor.at == '.' && m.beforePoint < 0) {
      m.beforePoint = m.count;
    } else {
      break;
    }
  }
  return m;
}

struct Exponent {
  bool negative = false;
  long long value = 0;
  int digits = 0;  // significant digits written; value keeps the first kMaxExponentDigits
};

// Reads the exponent, a letter with an optional sign or a bare sign, up to
// the end of the field; nullopt when the field holds anything else.
std::optional<Exponent> readExponent(Cursor& cursor) {
  Exponent x;
  if (cursor.done()) return x;
  unsigned char c = *cursor.at;
  if (isExponentLetter(c)) {
    ++cursor.at;
    cursor.skipBlanks();
  } else if (c != '+' && c != '-') {
    return std::nullopt;
  }
  if (!cursor.done() && (*cursor.at == '+' || *cursor.at == '-')) {
    x.negative = *cursor.at == '-';
    ++cursor.at;
  }
  for (; !cursor.done(); ++cursor.at) {
    c = *cursor.at;
    if (c == ' ') continue;
    if (!isDigit(c)) return std::nullopt;
    if (c == '0' && x.digits == 0) continue;
    if (++x.digits <= kMaxExponentDigits) x.value = x.value * 10 + (c - '0');
  }
  return x;
}

// The value of a mantissa and exponent read, with the field's implied
// decimals where no point is written.
std::optional<float> valueOf(const Mantissa& m, const Exponent& x, bool negative, int decimals) {
  const bool point = m.beforePoint >= 0;
  const long long afterPoint = point ? m.count - m.beforePoint : 0;
  const long long significant = m.count - m.leadingZeros;  // s
  const long long keptDigits = significant < kMaxKeptDigits ? significant : kMaxKeptDigits;
  if (significant == 0) return (negative && m.leadingZeros > 0) ? -0.0f : 0.0f;

  const long long e = (x.negative ? -x.value : x.value) - (point ? afterPoint : decimals);
  const long long magnitude = significant + e;
  if (x.digits > kMaxExponentDigits || magnitude > kHighestMagnitude || magnitude < kLowestMagnitude) {
    if (!x.negative) return std::nullopt;
    return negative ? -0.0f : 0.0f;
  }
  const float value = roundToSingle(scale(m.digits, e + (significant - keptDigits)));
  if (std::isinf(value)) return std::nullopt;
  return negative ? -value : value;
}

}  // namespace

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
  const Mantissa mantissa = readMantissa(cursor);
  const std::optional<Exponent> exponent = readExponent(cursor);
  if (!exponent) return std::nullopt;
  return valueOf(mantissa, *exponent, negative, decimals);
}
