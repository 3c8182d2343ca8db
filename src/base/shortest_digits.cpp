#include "base/shortest_digits.h"

#include <array>
#include <cstddef>

namespace {

// A single-precision value is c x 2^q: c below 2^24, q from -149 to 104.
constexpr int kLeastExponent = -149;

// floor(q log10 2) and floor(q log10 2 + log10 3/4) for |q| up to a few
// thousand, in fixed point: a float's q never comes near their error.
constexpr int floorLog10Pow2(int q) { return static_cast<int>((static_cast<std::int64_t>(q) * 661971961083) >> 41); }
constexpr int floorLog10ThreeQuartersPow2(int q) {
  return static_cast<int>((static_cast<std::int64_t>(q) * 661971961083 - 274743187321) >> 41);
}

// The powers of ten the values need: 10^e for e from -31 to 45.
constexpr int kLeastPower = -floorLog10Pow2(104);
constexpr int kMostPower = -floorLog10Pow2(kLeastExponent);

// A wide unsigned integer, enough for the table below; built at compile time.
struct Wide {
  static constexpr int kLimbs = 8;
  std::array<std::uint32_t, kLimbs> limbs{};  // least significant first

  constexpr void times10() {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t x = static_cast<std::uint64_t>(limb) * 10 + carry;
      limb = static_cast<std::uint32_t>(x);
      carry = x >> 32;
    }
  }
  constexpr void over10() {
    std::uint64_t rest = 0;
    for (int i = kLimbs - 1; i >= 0; --i) {
      const std::uint64_t x = (rest << 32) | limbs[static_cast<std::size_t>(i)];
      limbs[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(x / 10);
      rest = x % 10;
    }
  }
  constexpr int bitLength() const {
    for (int i = kLimbs - 1; i >= 0; --i)
      for (int b = 31; b >= 0; --b)
        if ((limbs[static_cast<std::size_t>(i)] >> b) & 1) return 32 * i + b + 1;
    return 0;
  }
  constexpr bool bit(int at) const {
    return at >= 0 && ((limbs[static_cast<std::size_t>(at / 32)] >> (at % 32)) & 1) != 0;
  }
  // The 64 bits from bit `from` up (bits below 0 read as 0).
  constexpr std::uint64_t bitsFrom(int from) const {
    std::uint64_t out = 0;
    for (int b = 63; b >= 0; --b) out = (out << 1) | (bit(from + b) ? 1 : 0);
    return out;
  }
};

// 10^e as g x 2^r with g from 2^63 to 2^64, g rounded up: the product of g
// and a value errs above the exact one by less than the value.
struct Power {
  std::uint64_t g = 0;
  int r = 0;
};

constexpr Power powerOfTen(int e) {
  Wide wide;
  int scale = 0;  // wide holds 10^e x 2^scale
  if (e >= 0) {
    wide.limbs[0] = 1;
    for (int i = 0; i < e; ++i) wide.times10();
  } else {
    // 2^scale / 10^-e, with room for 64 bits and more: floor(floor(x/a)/b)
    // is floor(x/(ab)), so dividing by ten in turn is exact.
    scale = 64 + 4 * -e + 8;
    wide.limbs[static_cast<std::size_t>(scale / 32)] = 1u << (scale % 32);
    for (int i = 0; i < -e; ++i) wide.over10();
  }
  const int from = wide.bitLength() - 64;
  return {wide.bitsFrom(from) + 1, from - scale};
}

constexpr auto kPowers = [] {
  std::array<Power, kMostPower - kLeastPower + 1> powers{};
  for (int e = kLeastPower; e <= kMostPower; ++e) powers[static_cast<std::size_t>(e - kLeastPower)] = powerOfTen(e);
  return powers;
}();
static_assert(kPowers[static_cast<std::size_t>(-kLeastPower)].g == (std::uint64_t{1} << 63) + 1 &&
              kPowers[static_cast<std::size_t>(-kLeastPower)].r == -63);

// x (below 2^27) times g x 2^-shift, rounded to odd: the whole part, its last
// bit set when a fraction is left. Of the 96-bit product the lowest 32 bits
// are spent on g's error; a fraction shows above them.
std::uint32_t scaledToOdd(std::uint64_t g, std::uint32_t x, int shift) {
  const std::uint64_t high = (g >> 32) * x;
  const std::uint64_t low = (g & 0xFFFFFFFFu) * x;
  const std::uint64_t product = high + (low >> 32);  // the product over 2^32
  const int rest = shift - 32;
  const std::uint64_t whole = product >> rest;
  const bool fraction = (product & ((std::uint64_t{1} << rest) - 1)) != 0;
  return static_cast<std::uint32_t>(whole | (fraction ? 1 : 0));
}

ShortestDigits withoutTrailingZeros(std::uint32_t digits, int exponent) {
  while (digits % 100 == 0) {
    digits /= 100;
    exponent += 2;
  }
  if (digits % 10 == 0) return {digits / 10, exponent + 1};
  return {digits, exponent};
}

}  // namespace

ShortestDigits shortestDigitsOf(std::uint32_t bits) {
  const std::uint32_t field = bits >> 23;
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  const std::uint32_t c = field == 0 ? fraction : fraction | 0x800000u;
  const int q = field == 0 ? kLeastExponent : static_cast<int>(field) - 150;
  // A whole number below 2^24 is its own shortest decimal: its interval is
  // at most 1 wide, and any other decimal in it has more digits.
  if (q <= 0 && q > -24 && (c & ((1u << -q) - 1)) == 0) return withoutTrailingZeros(c >> -q, 0);
  // The value and the ends of its rounding interval in quarters of 2^q; at a
  // power of two the gap below is half the gap above. An even c owns its
  // ends (ties round to even), an odd one does not.
  const bool narrowBelow = fraction == 0 && field > 1;
  const std::uint32_t cb = c << 2;
  const std::uint32_t cbr = cb + 2;
  const std::uint32_t cbl = narrowBelow ? cb - 1 : cb - 2;
  const std::uint32_t open = c & 1;
  // 10^k at most the interval's width: it holds a whole number of that unit.
  const int k = narrowBelow ? floorLog10ThreeQuartersPow2(q) : floorLog10Pow2(q);
  const Power& power = kPowers[static_cast<std::size_t>(-k - kLeastPower)];
  const int shift = -(q + power.r);
  const std::uint32_t vb = scaledToOdd(power.g, cb, shift);
  const std::uint32_t vbl = scaledToOdd(power.g, cbl, shift);
  const std::uint32_t vbr = scaledToOdd(power.g, cbr, shift);
  const std::uint32_t s = vb >> 2;
  // The interval is narrower than 10 units: a multiple of ten in it is the
  // only one, and shorter than any other number in it.
  if (s >= 10) {
    const std::uint32_t tens = s / 10 * 10;
    const bool lowIn = vbl + open <= tens << 2;
    const bool highIn = ((tens + 10) << 2) + open <= vbr;
    if (lowIn != highIn) return withoutTrailingZeros(lowIn ? tens : tens + 10, k);
  }
  const bool lowIn = vbl + open <= s << 2;
  const bool highIn = ((s + 1) << 2) + open <= vbr;
  if (lowIn != highIn) return withoutTrailingZeros(lowIn ? s : s + 1, k);
  // Both in: the nearer, the even one at a tie.
  const std::uint32_t middle = (s << 2) | 2;
  const bool up = vb > middle || (vb == middle && (s & 1) != 0);
  return withoutTrailingZeros(up ? s + 1 : s, k);
}

int decimalDigitCount(std::uint32_t value) {
  int count = 1;
  for (; value >= 10; value /= 10) ++count;
  return count;
}
