// What the calculation sheet shows of one solved or missed sign beyond its
// table row: a drawing of its foundation, the base against the depth, the
// working at the accepted depth and whether the target base was met.
#pragma once

#include <string>
#include <string_view>

#include "design/sign.h"
#include "design/soil.h"

// A sign with what it was designed with.
struct SignDesign {
  long line = 0;  // of the sign card
  SignInput sign;
  SoilCoefficients coefficients;
  float safetyFactor = 0;
  SolveOutcome outcome;
  std::string missWords;  // why it was missed, in a few words
};

// A value as the report prints it in the result line's field for it:
// "6.40", or the asterisks of a value too wide for its field.
enum class ReportField { Area, Height, Depth, Intensity, K, Flange, Base };
std::string reportValue(float value, ReportField field);

// The foundation drawn to scale (inline SVG), or in words when a value is
// off any sensible scale or there is no design.
void appendFoundationDrawing(std::string& out, const SignDesign& design);

// The base the solver gives at depths around the accepted one (inline SVG),
// the accepted point marked and the target as a line.
void appendBasePlot(std::string& out, const SignDesign& design);

// The working at the accepted depth, in full precision, and the path the
// solver took, in a <details> block open for print.
void appendWorking(std::string& out, const SignDesign& design);

// For a sign with a target base: the target, the base reached, OK or NOT MET
// as the solver decided. Nothing without a target.
void appendTargetCheck(std::string& out, const SignDesign& design);
