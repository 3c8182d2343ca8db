// Stored single-precision values whose arithmetic is done in double.
//
// Every value the design keeps is single precision, but every formula is
// evaluated in double from those values and rounded once when its result is
// stored. `Single` makes that the only thing the code can do: it converts
// only to double, so any expression of Singles and constants is computed in
// double, and it is built from a double by rounding to nearest. No float
// arithmetic can slip in, provided card values and constants enter as Singles.
#pragma once

class Single {
 public:
  constexpr Single() = default;
  // Rounds value to single precision (to nearest, ties to even): a store.
  constexpr Single(double value) : value_(static_cast<float>(value)) {}

  // The stored value, widened exactly, as the operand of a formula.
  constexpr operator double() const { return value_; }
  constexpr float value() const { return value_; }

 private:
  float value_ = 0;
};

// Decimal constants at their single-precision values as written (0.333333 is
// 0.33333299, not 1/3). Built from float literals so the decimal is rounded
// straight to single precision, never through double.
namespace single {
inline constexpr Single kThird{0.333333f};
inline constexpr Single kSixth{0.166667f};
inline constexpr Single kTwoThirds{0.666667f};
inline constexpr Single kDegreesToRadians{0.017453f};
inline constexpr Single kRadiansToDegrees{57.29578f};
}  // namespace single

// |value| of a double; written out so the test of a NaN stays a NaN.
constexpr double magnitude(double value) { return value < 0 ? -value : value; }
