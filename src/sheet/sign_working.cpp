#include "sheet/sign_working.h"

#include "base/text_forms.h"
#include "sheet/html_text.h"
#include "design/depth_evaluation.h"
#include "design/depth_solver.h"
#include "design/single_math.h"
#include "design/soil_coefficients.h"
#include "design/solve_trace.h"

namespace {

constexpr std::string_view kTimes = " &#215; ";
constexpr std::string_view kMinus = " &#8722; ";
constexpr std::string_view kOver = " &#247; ";

// A number as put into a formula: in brackets when negative, so that
// "3 × (-2)" reads as it is meant.
std::string in(float value) {
  const std::string text = plainNumber(value);
  return text[0] == '-' ? "(" + text + ")" : text;
}

// One line of the working: the quantity, its formula in symbols, the
// numbers put in, its value and unit. Formula and numbers are the sheet's
// own markup; numbers within them are plain text.
void appendLine(std::string& out, std::string_view key, std::string_view symbol, std::string_view formula,
                const std::string& numbers, const std::string& value, std::string_view unit) {
  out += "<tr class=\"" + std::string(key) + "\"><th>";
  out += symbol;
  out += "</th><td class=\"f\">= ";
  out += formula;
  out += "</td><td class=\"n\">= ";
  out += numbers;
  out += "</td><td class=\"v\">= ";
  appendHtmlEscaped(out, value);
  out += "</td><td class=\"u\">";
  out += unit;
  out += "</td></tr>";
}

std::string times(int count) { return count == 1 ? std::string("once") : std::to_string(count) + " times"; }

// How the depth came to be accepted, counted from the trace: increases of
// 1 ft and why, target moves of 0.1 ft each way.
std::string pathWords(const SignDesign& design, const SolveTrace& trace) {
  const SolveOutcome& o = design.outcome;
  int noBracket = 0, noResistance = 0, shallower = 0, deeper = 0;
  for (size_t i = 0; i < trace.trials.size(); ++i) {
    const DepthTrial& t = trace.trials[i];
    const bool based = t.bracketed && t.converged && t.resisted;
    if (!t.bracketed)
      ++noBracket;
    else if (t.converged && !t.resisted)
      ++noResistance;
    if (based && i + 1 < trace.trials.size()) (trace.trials[i + 1].depth < t.depth ? shallower : deeper) += 1;
  }
  std::string words = "The depth started at the card's D = " + plainNumber(design.sign.depth) + " ft";
  if (o.depthIncreases > 0) {
    words += "; it was raised by 1 ft " + times(o.depthIncreases) + " (";
    if (noBracket > 0) words += times(noBracket) + " because P(D)&#183;c0 was not negative: no root between 0 and D";
    if (noBracket > 0 && noResistance > 0) words += "; ";
    if (noResistance > 0) words += times(noResistance) + " because R(x) was not positive at the root";
    words += ")";
  }
  if (o.targetMoves > 0) {
    words += "; it was moved by 0.1 ft " + times(o.targetMoves) + " toward the target base (";
    if (deeper > 0) words += std::to_string(deeper) + " deeper, the base being wider than the target";
    if (deeper > 0 && shallower > 0) words += "; ";
    if (shallower > 0) words += std::to_string(shallower) + " shallower, the base being narrower than the target";
    words += ")";
    if (o.targetMoves >= kSolverCountLimit) words += ", the solver's limit";
  }
  words += "; Newton's method took " + std::to_string(o.newtonSteps) + " steps at the " +
           std::to_string(trace.trials.size()) + (trace.trials.size() == 1 ? " depth" : " depths") + " tried";
  return words;
}

}  // namespace

void appendWorking(std::string& out, const SignDesign& design, std::string_view figures, std::string_view between) {
  const SignInput& sign = design.sign;
  const SolveOutcome& o = design.outcome;
  SolveTrace trace;
  const SolveOutcome traced = solveWithTrace(sign, design.coefficients, design.safetyFactor(), trace);
  out += "<div class=\"working\"><div class=\"workhead\">";
  out += figures;
  out += "<div class=\"workpath\"><h4>The working, line " + std::to_string(design.line) + "</h4>";
  out += "<p class=\"path\">" + pathWords(design, trace);
  if (!design.solved()) {
    out += "; missed: ";
    appendHtmlEscaped(out, design.missWords);
    out += ".</p></div></div></div>";
    return;
  }
  out += "; accepted at D = " + plainNumber(o.result.depth) + " ft.</p></div></div></div>";
  out += between;
  out += "<div class=\"working worktable\">";
  // The trace comes from the same code on the same values; were it ever to
  // differ from the row, the working would not be the row's, and says so.
  if (traced.status != o.status || traced.result.depth != o.result.depth || traced.result.base != o.result.base ||
      trace.trials.empty()) {
    out += "<p class=\"end stop\">The solver's trace does not give this row's result; no working is shown.</p></div>";
    return;
  }
  const DepthTrial& t = trace.trials.back();
  const SoilParameters& soil = design.soil;
  const FrictionAngleTerms angle = frictionAngleTerms(soil.frictionAngle);
  const SoilCoefficients& s = design.coefficients;
  const std::string a = in(s.cohesionTerm), b = in(s.frictionTerm), k = in(sign.k), d = in(t.depth), w = in(t.w);
  const std::string third = in(single::kThird.value()), sixth = in(single::kSixth.value()),
                    twoThirds = in(single::kTwoThirds.value());
  out +=
      "<table class=\"work\"><thead><tr><th>quantity</th><th>formula</th><th>numbers put in</th><th>value</th>"
      "<th>unit</th></tr></thead><tbody>";
  appendLine(out, "a", "A", "4c &#247; cos &#966;",
             "4" + std::string(kTimes) + in(soil.cohesion) + std::string(kOver) + in(angle.cosine),
             plainNumber(s.cohesionTerm), "psf");
  appendLine(out, "b", "B", "4&#947; tan &#966; &#247; cos &#966;",
             "4" + std::string(kTimes) + in(soil.unitWeight) + std::string(kTimes) + in(angle.tangent) +
                 std::string(kOver) + in(angle.cosine),
             plainNumber(s.frictionTerm), "pcf");
  appendLine(out, "load", "F", "AREA &#215; p &#215; S.F.",
             in(sign.area) + std::string(kTimes) + in(sign.intensity) + std::string(kTimes) + in(soil.safetyFactor),
             plainNumber(factoredLoad(sign, soil.safetyFactor)), "lb");
  appendLine(out, "w", "W", "H + D", in(sign.height) + " + " + d, plainNumber(t.w), "ft");
  appendLine(out, "c3", "c3", "&#8722;(1/3)&#183;B&#183;(K &#8722; 1)",
             "&#8722;" + third + std::string(kTimes) + b + std::string(kTimes) + "(" + k + std::string(kMinus) + "1)",
             plainNumber(t.cubic.c3), "lb/ft&#179;");
  appendLine(out, "c2", "c2", "(1/6 &#8722; K/2)&#183;A + ((D &#8722; W)&#183;(K &#8722; 1)/2 &#8722; D/3)&#183;B",
             "(" + sixth + std::string(kMinus) + k + std::string(kTimes) + "0.5)" + std::string(kTimes) + a + " + ((" +
                 d + std::string(kMinus) + w + ")" + std::string(kTimes) + "(" + k + std::string(kMinus) + "1)" +
                 std::string(kTimes) + "0.5" + std::string(kMinus) + d + std::string(kTimes) + third + ")" +
                 std::string(kTimes) + b,
             plainNumber(t.cubic.c2), "lb/ft&#178;");
  appendLine(out, "c1", "c1", "D&#183;((K&#183;(1 &#8722; W/D) &#8722; 1/3)&#183;A + (2D/3 &#8722; W)&#183;B)",
             d + std::string(kTimes) + "((" + k + std::string(kTimes) + "(1" + std::string(kMinus) + w +
                 std::string(kOver) + d + ")" + std::string(kMinus) + third + ")" + std::string(kTimes) + a + " + (" +
                 twoThirds + std::string(kTimes) + d + std::string(kMinus) + w + ")" + std::string(kTimes) + b + ")",
             plainNumber(t.cubic.c1), "lb/ft");
  appendLine(out, "c0", "c0", "(D&#178;/6)&#183;((3W &#8722; D)&#183;B + A)",
             "(" + d + std::string(kTimes) + d + std::string(kTimes) + sixth + ")" + std::string(kTimes) + "((3" +
                 std::string(kTimes) + w + std::string(kMinus) + d + ")" + std::string(kTimes) + b + " + " + a + ")",
             plainNumber(t.cubic.c0), "lb");
  appendLine(out, "bracket", "P(D)&#183;c0", "(c3D&#179; + c2D&#178; + c1D + c0)&#183;c0",
             "negative: P(x) changes sign between 0 and D", plainNumber(t.tau), "lb&#178;");
  std::string newton = "Newton from x&#8320; = D/3 = " + in(t.start) + ", " + std::to_string(t.steps.size()) +
                       (t.steps.size() == 1 ? " step" : " steps");
  if (!t.steps.empty()) newton += ", the last &#916;x = " + in(t.steps.back().delta) + " (0.01 or less)";
  appendLine(out, "root", "x", "the root of P(x) = c3x&#179; + c2x&#178; + c1x + c0 = 0", newton,
             plainNumber(o.result.flange), "ft");
  appendLine(out, "r", "R(x)", "A&#183;x&#183;K &#8722; 0.5&#183;B&#183;((x &#8722; D)&#178; &#8722; K&#183;x&#178;)",
             a + std::string(kTimes) + in(o.result.flange) + std::string(kTimes) + k + std::string(kMinus) + "0.5" +
                 std::string(kTimes) + b + std::string(kTimes) + "((" + in(o.result.flange) + std::string(kMinus) + d +
                 ")&#178;" + std::string(kMinus) + k + std::string(kTimes) + in(o.result.flange) + "&#178;)",
             plainNumber(t.r), "lb/ft");
  appendLine(out, "base", "b", "F &#247; R(x)",
             plainNumber(factoredLoad(sign, soil.safetyFactor)) + std::string(kOver) + in(t.r),
             plainNumber(o.result.base), "ft");
  if (design.isDesign()) {
    const bool met = baseMatchesTarget(sign.targetBase, o.result.base);
    appendLine(out, "target", "target", "|b &#8722; target| &#8804; 0.1",
               "|" + plainNumber(o.result.base) + std::string(kMinus) + in(sign.targetBase) + "|",
               met ? "met" : "not met", "");
  }
  out +=
      "</tbody></table><p class=\"note\">Each value as the solver stores it (single precision; F in double, "
      "never stored); 0.333333, 0.166667 and 0.666667 are the program's constants for 1/3, 1/6 and 2/3. R(x) is "
      "evaluated afresh in double for b, so F &#247; R(x) may differ from b in its last digit. The report rounds: "
      "D " +
      reportValue(o.result.depth, ReportField::Depth) + ", x " + reportValue(o.result.flange, ReportField::Flange) +
      ", b " + reportValue(o.result.base, ReportField::Base) + ".</p></div>";
}
