// A line of the working described once, as data: the formula as a tree of
// the operations the design code does, in its order, over named quantities
// and the program's constants. The sheet prints both texts of a line from
// it: the formula in symbols and the same formula with the numbers put in.
// Nothing here evaluates: a check reads the printed texts back on its own
// (working_recompute.h).
//
// The texts are written so that the usual reading (× and ÷ before + and −,
// each left to right, brackets first) gives the tree back: a right operand
// of the same rank is bracketed, since a × (b × c) is not (a × b) × c in
// floating point.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// How a value of the working is held: stored in single precision, or a
// double the design computes and never stores.
enum class Precision { Single, Double };

// A named quantity: its symbol (no bracket or operator sign in it, so that
// the formula can be read back) and how it is held.
struct WorkingQuantity {
  std::string_view symbol;
  Precision precision = Precision::Single;
};

class Formula {
 public:
  // The quantity at `index` of the block's list.
  static Formula quantity(int index);
  // A constant of the program, printed as its stored single value.
  static Formula constant(float value);
  // sin, cos or the square root of the operand, and its magnitude, in double.
  static Formula sine(Formula operand);
  static Formula cosine(Formula operand);
  static Formula squareRoot(Formula operand);
  static Formula magnitude(Formula operand);

  friend Formula operator+(Formula left, Formula right);
  friend Formula operator-(Formula left, Formula right);
  friend Formula operator*(Formula left, Formula right);
  friend Formula operator/(Formula left, Formula right);
  friend Formula operator-(Formula operand);

  // The formula in symbols: "(0.166667 − K × 0.5) × A".
  void appendSymbols(std::string& out, std::span<const WorkingQuantity> quantities) const;
  // The same with each quantity's value in its place: a negative value
  // bracketed, "(−2)"; each in the fewest digits that read back to it.
  void appendNumbers(std::string& out, std::span<const WorkingQuantity> quantities, std::span<const double> values) const;
  // Every quantity the formula uses, in written order.
  void collectQuantities(std::vector<int>& out) const;

  // Edits, for tests that show an edited description fails the check: the
  // count of places of each kind, in written order, and the formula with
  // the one at `place` changed (a constant to `value`, a quantity to the one
  // at `index`, an operation to its opposite: + and −, × and ÷, sin and cos,
  // a sign dropped).
  enum class Place { Constant, Quantity, Operation };
  size_t count(Place place) const;
  Formula edited(Place place, size_t which, float value, int index) const;

  struct Node;

 private:
  explicit Formula(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
  std::shared_ptr<const Node> node_;
};

// One line of a block: the quantity it gives, the formula, and the unit.
// A test states the formula is 0 or less, as the design decides a verdict:
// both texts end in "≤ 0", and the value printed is "met" or "not met", from
// its quantity (not 0: met); a reader checks the word against the numbers.
struct WorkingLineDescription {
  std::string_view key;  // the row's class: "c2"
  int result = 0;        // index of the quantity the line gives
  Formula formula;
  std::string_view unit;  // HTML: "lb/ft&#178;"
  bool test = false;
};

// A block of working lines over one list of quantities. Another block (a
// second method's lines) is another list of quantities and lines.
struct WorkingBlockDescription {
  std::vector<WorkingQuantity> quantities;
  std::vector<WorkingLineDescription> lines;
};

// One line as printed: plain text, before HTML escaping.
struct PrintedWorkingLine {
  std::string_view key;
  std::string symbol;
  std::string formula;
  std::string numbers;
  std::string value;
  std::string_view unit;
};

// A value as the working prints it: the fewest digits that read back to it
// in its precision; 0 for either zero; "−" for a minus.
std::string workingNumber(double value, Precision precision);

// The block's lines printed with `values` (one per quantity, each a stored
// single widened or a double as its precision says).
std::vector<PrintedWorkingLine> printWorking(const WorkingBlockDescription& block, std::span<const double> values);
