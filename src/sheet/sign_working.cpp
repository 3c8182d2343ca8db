/*
 * Builds and prints a solved design's hand working, along with words for how its depth was
 * reached. workSign takes the last trial of the solve trace as the accepted one, prints its lines
 * from signWorkingDescription and reads them back through recomputePrinted. workDesign stores the
 * outcome in design.workingFault, which judgeVerdict then reports. appendWorking writes the path
 * in words and then the working table, marking each line listed in failures and adding the target
 * line for designs.
 */
#include "sheet/sign_working.h"

#include "base/text_forms.h"
#include "design/depth_evaluation.h"
#include "design/solve_trace.h"
#include "design/solver_constants.h"
#include "sheet/html_text.h"
#include "sheet/working_description.h"

namespace {

std::string times(int count) { return count == 1 ? std::string("once") : std::to_string(count) + " times"; }

// How the depth came to be accepted, counted from the trace: increases and
// why, target moves each way.
std::string pathWords(const SignDesign& design, const SolveTrace& trace) {
  const SolveOutcome& o = design.outcome;
  // A trial falls in at most one of the first two counts: either not bracketed, or bracketed and
  // converged yet without resistance. A trial that is bracketed but did not converge counts in
  // neither.
  int noBracket = 0, noResistance = 0, shallower = 0, deeper = 0;
  for (size_t i = 0; i < trace.trials.size(); ++i) {
    const DepthTrial& t = trace.trials[i];
    const bool based = t.bracketed && t.converged && t.resisted;
    if (!t.bracketed)
      ++noBracket;
    else if (t.converged && !t.resisted)
      ++noResistance;
    // Each move toward the target is read from a fully based trial and the depth of the trial
    // after it: depths of 10 then 10.5 count one deeper. The last trial has no successor, so it
    // never counts.
    if (based && i + 1 < trace.trials.size()) (trace.trials[i + 1].depth < t.depth ? shallower : deeper) += 1;
  }
  const std::string increase = plainNumber(kDepthIncrease.value()), move = plainNumber(kTargetMove.value());
  std::string words = "The depth started at the card's D = " + plainNumber(design.sign.depth) + " ft";
  if (o.depthIncreases > 0) {
    words += "; it was raised by " + increase + " ft " + times(o.depthIncreases) + " (";
    // The text already holds HTML entities, so pathWords returns markup and its caller appends it
    // without escaping.
    if (noBracket > 0) words += times(noBracket) + " because &#964; = P(D)&#183;c0 was not negative: no root between 0 and D";
    if (noBracket > 0 && noResistance > 0) words += "; ";
    if (noResistance > 0) words += times(noResistance) + " because R(x) was not positive at the root";
    words += ")";
  }
  if (o.targetMoves > 0) {
    words += "; it was moved by " + move + " ft " + times(o.targetMoves) + " toward the target base (";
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

// tag, class and prefix are written as given; only the cell text is escaped.
void appendCell(std::string& out, std::string_view tag, std::string_view cls, std::string_view prefix,
                std::string_view text) {
  out += '<';
  out += tag;
  if (!cls.empty()) {
    out += " class=\"";
    out += cls;
    out += '"';
  }
  out += '>';
  out += prefix;
  appendHtmlEscaped(out, text);
  out += "</";
  out += tag;
  out += '>';
}

// One line of the working: the quantity, its formula in symbols, the
// numbers put in, its value and unit; marked when it does not recompute.
void appendLine(std::string& out, const PrintedWorkingLine& line, bool recomputes) {
  // A line that fails its recompute gets the extra class norecompute so it can be styled apart.
  out += "<tr class=\"" + std::string(line.key) + (recomputes ? "" : " norecompute") + "\">";
  appendCell(out, "th", "", "", line.symbol);
  appendCell(out, "td", "f", "= ", line.formula);
  appendCell(out, "td", "n", "= ", line.numbers);
  appendCell(out, "td", "v", "= ", line.value);
  out += "<td class=\"u\">" + std::string(line.unit) + "</td></tr>";
}

// Whether the base meets the target, by the solver's own test.
void appendTargetLine(std::string& out, const SignDesign& design) {
  const float base = design.outcome.result.base, target = design.sign.targetBase;
  // Uses the same test as judgeVerdict, so the table's "met" or "not met" agrees with the verdict.
  const bool met = baseMatchesTarget(target, base);
  out += "<tr class=\"target\"><th>target</th><td class=\"f\">= |b &#8722; target| &#8804; " +
         plainNumber(kTargetTolerance.value()) + "</td><td class=\"n\">= |";
  appendHtmlEscaped(out, workingNumber(base, Precision::Single) + " \xE2\x88\x92 " +
                             workingNumber(target, Precision::Single));
  out += "|</td><td class=\"v\">= " + std::string(met ? "met" : "not met") + "</td><td class=\"u\"></td></tr>";
}

// Lists the symbols of quantities held in double and passes them to recomputeWorking, so those
// values are not read as single values.
std::vector<std::string_view> doubleSymbols(const WorkingBlockDescription& block) {
  std::vector<std::string_view> doubles;
  for (const WorkingQuantity& quantity : block.quantities)
    if (quantity.precision == Precision::Double) doubles.push_back(quantity.symbol);
  return doubles;
}

}  // namespace

std::vector<RecomputeFailure> recomputePrinted(const std::vector<PrintedWorkingLine>& lines) {
  std::vector<WorkingLineText> texts;
  texts.reserve(lines.size());
  for (const PrintedWorkingLine& line : lines) texts.push_back({line.symbol, line.formula, line.numbers, line.value});
  // Built once on the first call from the fixed description and reused by every later call.
  static const std::vector<std::string_view> doubles = doubleSymbols(signWorkingDescription());
  return recomputeWorking(texts, doubles);
}

SignWorking workSign(const SignDesign& design) {
  SignWorking working;
  // Returns an empty working for a missed sign, a missing trace or a trace with no trials. The
  // accepted depth is the last trial.
  if (!design.solved() || design.trace == nullptr || design.trace->trials.empty()) return working;
  const DepthTrial& accepted = design.trace->trials.back();
  // A last trial that did not converge, or that recorded no Newton steps, has no values to print.
  if (!accepted.converged || accepted.steps.empty()) return working;
  const auto values = signWorkingValues(design.sign, design.soil, design.coefficients, accepted);
  working.lines = printWorking(signWorkingDescription(), values);
  working.failures = recomputePrinted(working.lines);
  return working;
}

SignWorking workDesign(SignDesign& design) {
  // A trial or a missed sign gets an empty working, and its workingFault is left as it was.
  if (!design.isDesign() || !design.solved()) return {};
  SignWorking working = workSign(design);
  // Must run before judgeVerdict. workingFault ends up empty only when lines were printed and
  // every one recomputed; printing no lines at all is itself a fault.
  design.workingFault = working.lines.empty() ? std::string("no working could be shown for it")
                                              : recomputeWords(working);
  return working;
}

std::string recomputeWords(const SignWorking& working) {
  if (working.failures.empty()) return {};
  const RecomputeFailure& first = working.failures.front();
  // Names only the first failure, by its line's symbol, then adds how many others there are. Three
  // failures give the first one's words followed by ", and 2 more".
  std::string words = "its working does not recompute from the numbers printed: " +
                      working.lines[first.line].symbol + ", " + first.why;
  if (working.failures.size() > 1) words += ", and " + std::to_string(working.failures.size() - 1) + " more";
  return words;
}

void appendWorking(std::string& out, const SignDesign& design, const SignWorking& working, std::string_view figures,
                   std::string_view between) {
  const SolveOutcome& o = design.outcome;
  out += "<div class=\"working\"><div class=\"workhead\">";
  out += figures;
  out += "<div class=\"workpath\"><h4>The working, line " + std::to_string(design.line) + "</h4>";
  if (design.trace == nullptr) {
    // Each early return closes the three open divs itself, because the table below is never
    // written.
    out += "<p class=\"end stop\">The walk kept no path of this sign's solve; no working is shown.</p></div></div></div>";
    return;
  }
  out += "<p class=\"path\">" + pathWords(design, *design.trace);
  if (!design.solved()) {
    out += "; missed: ";
    appendHtmlEscaped(out, design.missWords);
    out += ".</p></div></div></div>";
    return;
  }
  out += "; accepted at D = " + plainNumber(o.result.depth) + " ft.</p></div></div></div>";
  // between is written raw after the head's divs are closed, so the table starts in a row of its
  // own.
  out += between;
  out += "<div class=\"working worktable\">";
  out +=
      "<table class=\"work\"><thead><tr><th>quantity</th><th>formula</th><th>numbers put in</th><th>value</th>"
      "<th>unit</th></tr></thead><tbody>";
  size_t failure = 0;
  for (size_t i = 0; i < working.lines.size(); ++i) {
    // Failures are walked in step with the lines, so they must be in ascending line order with at
    // most one per line. Each match advances to the next failure.
    const bool fails = failure < working.failures.size() && working.failures[failure].line == i;
    if (fails) ++failure;
    appendLine(out, working.lines[i], !fails);
  }
  if (design.isDesign()) appendTargetLine(out, design);
  out += "</tbody></table><p class=\"note\">";
  if (!working.failures.empty()) {
    out += "<b class=\"norecompute\">";
    appendHtmlEscaped(out, recomputeWords(working));
    out += ".</b> ";
  }
  out +=
      "Each value as the solver stores it, in single precision, and each number put in read as the single "
      "value its digits name; F alone is a double, never stored. Each line is evaluated in double in the order "
      "written: &#215; and &#247; before + and &#8722;, each from left to right. &#964; = P(D)&#183;c0 is "
      "negative: P(x) changes sign between 0 and D. Newton's method starts at x&#8320; and stops at a step "
      "&#916;x of " +
      plainNumber(kNewtonTolerance.value()) + " ft or less; x&#8345; is the iterate before its last step (" +
      std::to_string(design.trace->trials.back().steps.size()) +
      " steps at this depth). b takes R(x) afresh in double, not the stored R. The report rounds: D " +
      reportValue(o.result.depth, ReportField::Depth) + ", x " + reportValue(o.result.flange, ReportField::Flange) +
      ", b " + reportValue(o.result.base, ReportField::Base) + ".</p></div>";
}
