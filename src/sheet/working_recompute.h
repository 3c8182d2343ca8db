// Reads a printed working back and recomputes it, knowing nothing of how it
// was written: for each line, the formula in symbols and the same formula
// with the numbers put in must match token for token (a symbol for a
// number, every operator, bracket and constant the same); the numbers are
// evaluated in double in the written order (× and ÷ before + and −, each
// left to right; a sign before either; brackets, |magnitudes|, sin, cos and
// √), each read as
// the stored single-precision value its digits name, or as a double for the
// symbols the sheet says are doubles; the result, rounded to single unless
// the line gives a double, must equal the printed value at the precision it
// is printed with. A test ("… ≤ 0") must print "met" exactly where its
// rounded left side is 0 or less. Across the lines, a symbol puts in the value an earlier
// line printed for it, and the same number wherever it is put in.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

// One line as a reader sees it: plain text, HTML entities decoded, "= "
// before a formula, its numbers and its value allowed.
struct WorkingLineText {
  std::string_view symbol;
  std::string_view formula;
  std::string_view numbers;
  std::string_view value;
};

struct RecomputeFailure {
  size_t line = 0;  // index in the block
  std::string why;
};

// Every line of `lines` that does not recompute, and why; empty when all do.
// `doubles`: the symbols whose values are doubles, never stored.
std::vector<RecomputeFailure> recomputeWorking(std::span<const WorkingLineText> lines,
                                               std::span<const std::string_view> doubles);
