/*
 * Turns a solved or missed sign into the verdict the sheet prints. judgeVerdict gathers every
 * reason a sign falls short: a target base not met, bounds the checker rejects, a working that
 * does not recompute, and warnings at its card. A sign is OK only when it is a solved design and
 * that list is empty. verdictKind and verdictResult name the verdict, and appendVerdict writes it
 * as one HTML paragraph, adding build dimensions when the sign can be built. workDesign must set
 * design.workingFault before judgeVerdict runs, or a failed recompute is not reported.
 */
#include "sheet/sign_design.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "base/text_forms.h"
#include "check/design_judgement.h"
#include "check/judgement_bounds.h"
#include "sheet/html_text.h"
#include "design/depth_evaluation.h"
#include "design/depth_solver.h"
#include "report/fixed_field_writer.h"
#include "report/report_layouts.h"

namespace {

// The decimals a dimension to build is given with: as many as the step has.
int stepDecimals(double step) {
  // Tries 0, 1 and 2 decimals and takes the first at which the scaled step is whole within 1e-9. A
  // step of 0.5 gives 1, since 5.0 is whole; 0.25 gives 2 and 1 gives 0. Anything finer, such as
  // 0.125, is capped at 3.
  for (int decimals = 0; decimals < 3; ++decimals) {
    const double scaled = step * std::pow(10.0, decimals);
    if (std::fabs(scaled - std::round(scaled)) < 1e-9) return decimals;
  }
  return 3;
}

// Why a solved sign cannot be built, in words, by the checker's own bounds;
// empty when it can.
std::string unbuildableWords(const SignInput& sign, const SignResult& r) {
  if (!(r.depth > 0)) return "the final depth of " + plainNumber(r.depth) + " ft is not below the ground line";
  if (buildable(sign, r)) return {};
  // The base judged is the one the checker judges: the target where the
  // solver took it as met.
  const float base = judgedBase(sign, r);
  if (base < boundValue(BoundId::BaseLow))
    return "the base of " + reportValue(base, ReportField::Base) + " ft is narrower than any shaft or footing (about " +
           shortestDouble(boundValue(BoundId::BaseLow)) + " ft)";
  if (base > boundValue(BoundId::BaseHigh))
    return "the base of " + reportValue(base, ReportField::Base) +
           " ft is wider than the widest shafts and footings built for signs (about " +
           shortestDouble(boundValue(BoundId::BaseHigh)) + " ft)";
  if (r.depth > boundValue(BoundId::FinalDepthHigh))
    return "the final depth of " + reportValue(r.depth, ReportField::Depth) +
           " ft is deeper than any foundation built for signs (about " +
           shortestDouble(boundValue(BoundId::FinalDepthHigh)) + " ft)";
  // Reached only when buildable() rejects the sign yet none of the three bounds above is crossed.
  // Comparisons with NaN are false, so a NaN base lands here.
  return "a value is not a number";
}

}  // namespace

// Uses the result line's own width and decimals, so the sheet's figures match the printed report.
// kResultLineFields is indexed in the enum's order, so ReportField and that table must list the
// fields alike.
std::string reportValue(float value, ReportField field) {
  const FixedFieldFormat format = kResultLineFields[static_cast<size_t>(field)];
  std::string text(trimmed(FixedFieldWriter::editFixed(value, format.width, format.decimals)));
  // The report's -0.00 is a zero to a reader.
  if (text.find_first_not_of("-0.") == std::string::npos && text.front() == '-') text.erase(0, 1);
  return text;
}

std::string buildDimension(float value, double step) {
  if (!std::isfinite(value) || !(value > 0) || !(step > 0)) return {};
  // Rounds up to whole steps in double. For example, 44.2 with a step of 0.5 is 88.4 steps, which
  // is raised to 89 and printed with one decimal as "44.5". A value already on a step stays as it
  // is.
  const double steps = std::ceil(double{value} / step);
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", stepDecimals(step), steps * step);
  return text;
}

bool parseBuildStep(std::string_view text, double& step) {
  // Only digits and dots pass, so signs, exponents and spaces are refused before strtod runs. A
  // second dot stops strtod early and fails the end check below.
  if (text.empty() || text.size() > 16) return false;
  for (char c : text)
    if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
  const std::string copy(text);
  char* end = nullptr;
  const double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !(value >= 0.01 && value <= 10.0)) return false;
  step = value;
  return true;
}

SignVerdict judgeVerdict(const SignDesign& design, std::span<const Finding> findings) {
  SignVerdict verdict;
  verdict.design = design.isDesign();
  const SignResult& r = design.outcome.result;
  if (!design.solved()) {
    verdict.reasons.push_back("the sign was missed: " + design.missWords);
  } else {
    // Only a design has a target to miss. The words depend on the move count: at kSolverCountLimit
    // the solver ran out of moves, and below it the reason given is that the difference is not a
    // number.
    if (verdict.design && !baseMatchesTarget(design.sign.targetBase, r.base)) {
      std::string why = "the target base of " + reportValue(design.sign.targetBase, ReportField::Base) +
                        " ft is not met: the base reached is " + reportValue(r.base, ReportField::Base) + " ft, ";
      why += design.outcome.targetMoves >= kSolverCountLimit
                 ? "after the solver's limit of " + std::to_string(kSolverCountLimit) + " moves of " +
                       plainNumber(kTargetMove.value()) + " ft"
                 : std::string("and the difference is not a number, so the solver took the depth as it stood");
      verdict.reasons.push_back(why);
    }
    const std::string unbuildable = unbuildableWords(design.sign, r);
    verdict.buildable = unbuildable.empty();
    // A trial's result word says it already.
    if (!verdict.buildable)
      verdict.reasons.push_back(verdict.design ? "it cannot be built: " + unbuildable : unbuildable);
    if (!design.workingFault.empty()) verdict.reasons.push_back(design.workingFault);
  }
  // Every warning or error at the card, by its number in the sign's block.
  std::string marks;
  int count = 0;
  // Notes are skipped but the index still advances, so each mark is the finding's position in the
  // whole list plus one. For findings Note, Warning, Error, the marks read 2 and 3 and the count
  // is 2.
  for (size_t i = 0; i < findings.size(); ++i) {
    if (findings[i].severity == Severity::Note) continue;
    marks += (count == 0 ? "" : ", ") + std::string("\xE2\x96\xB2") + std::to_string(i + 1);
    ++count;
  }
  if (count > 0)
    verdict.reasons.push_back(std::to_string(count) + (count == 1 ? " warning stands" : " warnings stand") +
                              " at this card (" + marks + ")");
  // A trial is never OK because verdict.design is false for it. For a design, any reason at all,
  // including a warning, makes it NOT OK.
  verdict.ok = verdict.design && design.solved() && verdict.reasons.empty();
  return verdict;
}

std::string_view verdictKind(const SignVerdict& verdict) { return verdict.design ? "DESIGN" : "TRIAL"; }

std::string_view verdictResult(const SignDesign& design, const SignVerdict& verdict) {
  if (verdict.ok) return "OK";
  // A missed trial has no base to build or not: it is missed.
  return verdict.design        ? "NOT OK"
         : !design.solved()    ? "MISSED"
         : verdict.buildable   ? "TRIAL ONLY"
                               : "CANNOT BE BUILT";
}

void appendVerdict(std::string& out, const SignDesign& design, const SignVerdict& verdict) {
  const SignResult& r = design.outcome.result;
  out += "<p class=\"verdict ";
  out += verdict.design ? "design" : "trial";
  out += verdict.ok ? " ok" : " notok";
  out += "\"><b class=\"kind\">";
  out += verdictKind(verdict);
  out += "</b> line " + std::to_string(design.line) + ", ";
  if (verdict.design)
    out += "target base " + reportValue(design.sign.targetBase, ReportField::Base) + " ft";
  else
    out += "no target base: the base at one depth, not a design";
  if (design.solved())
    out += "; D = " + reportValue(r.depth, ReportField::Depth) + " ft, b = " + reportValue(r.base, ReportField::Base) +
           " ft";
  out += ": <b class=\"result\">";
  if (verdict.ok) {
    out +=
        "OK</b>: the target is met within " + plainNumber(kTargetTolerance.value()) +
        " ft, the working recomputes, the foundation can be built and no warning stands at this card";
  } else {
    out += verdictResult(design, verdict);
    out += "</b>: ";
    if (!verdict.design && verdict.buildable && verdict.reasons.empty())
      out += "a target base in columns 34-40 makes it a design";
    for (size_t i = 0; i < verdict.reasons.size(); ++i) {
      if (i > 0) out += "; ";
      // Reasons are escaped because they carry miss words and working faults built elsewhere. The
      // rest of the paragraph is fixed text and formatted numbers.
      appendHtmlEscaped(out, verdict.reasons[i]);
    }
  }
  out += ".";
  if (design.solved() && verdict.buildable) {
    const std::string step = plainNumber(design.buildStep);
    out += " <span class=\"build\">To build (rounded up to " + step + " ft): D = <b class=\"build-depth\">" +
           buildDimension(r.depth, design.buildStep) + "</b> ft, b = <b class=\"build-base\">" +
           buildDimension(r.base, design.buildStep) + "</b> ft (exact " + plainNumber(r.depth) + " and " +
           plainNumber(r.base) + ").</span>";
  }
  out += "</p>";
}

void appendNoResultVerdict(std::string& out, long line, long stopLine) {
  out += "<p class=\"verdict noresult notok\"><b class=\"kind\">SIGN</b> line " + std::to_string(line) +
         ": <b class=\"result\">NOT DESIGNED</b>: ";
  // When stopLine equals line, the stop happened at this card because it could not be read.
  // Otherwise the stop came at an earlier line.
  if (stopLine == line)
    out += "its card could not be read, so signfound stops here and gives no result for it; see the findings below.";
  else
    out += "signfound stops at line " + std::to_string(stopLine) + ", before this card, and gives no result for it.";
  out += "</p>";
}
