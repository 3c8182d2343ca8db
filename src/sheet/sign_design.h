// One solved or missed sign as the calculation sheet shows it beyond its
// table row: what it was designed with, its verdict, and the numbers the
// drawing, the plot and the working print (each in a file of its own).
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_forms.h"  // plainNumber, for the parts that write figures
#include "check/finding.h"
#include "design/sign.h"
#include "design/soil.h"

struct SolveTrace;

// The step a depth or base is rounded up to as a dimension to build, when
// none is chosen (--build-step), in feet.
inline constexpr double kDefaultBuildStep = 0.5;

// A sign with what it was designed with.
struct SignDesign {
  long line = 0;  // of the sign card
  SignInput sign;
  SoilParameters soil;
  SoilCoefficients coefficients;
  SolveOutcome outcome;
  std::string missWords;  // why it was missed, in a few words
  double buildStep = kDefaultBuildStep;
  const SolveTrace* trace = nullptr;  // the walk's own solve of it
  // Why its printed working does not recompute; empty when it does.
  std::string workingFault;

  float safetyFactor() const { return soil.safetyFactor; }
  bool solved() const { return outcome.status == SolveStatus::Solved; }
  // A design is solved for a target base; a trial has none.
  bool isDesign() const { return sign.targetBase > 0; }
};

// What the sheet says of a sign: DESIGN or TRIAL, and OK only where a
// design's target is met, it can be built and no warning stands at its card;
// otherwise each reason in words.
struct SignVerdict {
  bool design = false;
  bool ok = false;
  bool buildable = false;  // solved, and depth and base within what is built
  std::vector<std::string> reasons;
};

SignVerdict judgeVerdict(const SignDesign& design, std::span<const Finding> findings);

// The verdict's words: "DESIGN" or "TRIAL", and "OK", "NOT OK", "MISSED",
// "TRIAL ONLY" or "CANNOT BE BUILT".
std::string_view verdictKind(const SignVerdict& verdict);
std::string_view verdictResult(const SignDesign& design, const SignVerdict& verdict);

// The verdict line of a sign, its findings' numbers named.
void appendVerdict(std::string& out, const SignDesign& design, const SignVerdict& verdict);

// The verdict line of a sign card that has no result: signfound stops at
// `stopLine`, which is the card's own `line` when the card could not be read.
// It is never OK, and names neither DESIGN nor TRIAL: the card that would
// say which was not read.
void appendNoResultVerdict(std::string& out, long line, long stopLine);

// A value as the report prints it in the result line's field for it:
// "6.40", or the asterisks of a value too wide for its field.
enum class ReportField { Area, Height, Depth, Intensity, K, Flange, Base };
std::string reportValue(float value, ReportField field);

// `value` rounded up to a whole number of `step`s, as a dimension to build:
// "44.5"; with as many decimals as the step needs. Empty when the value is
// not a finite positive number.
std::string buildDimension(float value, double step);

// Reads a --build-step value: a decimal number of feet from 0.01 to 10.
// Returns false when it is not one.
bool parseBuildStep(std::string_view text, double& step);
