/*
 * Turns one sign's design into HTML for the sheet: an SVG drawing of the foundation, an SVG plot
 * of base against depth, a table of the working and a target-base verdict. Values are printed
 * either with the report's own rounding through reportValue or in full through shortestDecimal and
 * shortestDouble, many of them inside classed spans or data attributes. The drawing asks offScale
 * first and, when refused, writes the values as text instead. The plot and the table evaluate the
 * design again through baseAtDepth, and the working re-solves the sign with a trace only when the
 * depth was raised.
 */
#include "check/sheet/sign_figures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "check/sheet/html_text.h"
#include "base/text_forms.h"
#include "design/depth_evaluation.h"
#include "design/depth_solver.h"
#include "design/solve_trace.h"
#include "report/fixed_field_writer.h"
#include "report/report_layouts.h"

namespace {

// Coordinates in the SVG: one decimal is finer than a printed dot.
std::string px(double value) {
  char text[32];
  // One decimal, so 12.345 gives "12.3".
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

bool isSolved(const SignDesign& design) { return design.outcome.status == SolveStatus::Solved; }

void appendText(std::string& out, double x, double y, std::string_view cls, std::string_view anchor,
                std::string_view text) {
  out += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" class=\"" + std::string(cls) + "\"";
  if (!anchor.empty()) out += " text-anchor=\"" + std::string(anchor) + "\"";
  out += ">";
  appendHtmlEscaped(out, text);
  out += "</text>";
}

void appendLine(std::string& out, double x1, double y1, double x2, double y2, std::string_view cls) {
  out += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) + "\" class=\"" +
         std::string(cls) + "\"/>";
}

// A labelled value of the drawing: "D = 6.40 ft", its number in a span the
// tests read back.
void appendLabel(std::string& out, double x, double y, std::string_view anchor, std::string_view key,
                 std::string_view letter, const std::string& value, std::string_view unit) {
  out += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" class=\"dim\"";
  if (!anchor.empty()) out += " text-anchor=\"" + std::string(anchor) + "\"";
  out += ">";
  appendHtmlEscaped(out, letter);
  out += " = <tspan class=\"v-" + std::string(key) + "\">";
  appendHtmlEscaped(out, value);
  out += "</tspan> ";
  appendHtmlEscaped(out, unit);
  out += "</text>";
}

// Why the values cannot be drawn to any sensible scale; empty when they can.
std::string offScale(const SignDesign& design) {
  // Returns the first reason that applies, in order: a missed sign, a non-finite value, a depth or
  // base not above 0, a negative height, a rotation point outside 0 to D, a base out of proportion
  // to H + D, then a value the report cannot fit. E.g. H = 10 and D = 5 give 15, so a base above
  // 150 or below 0.015 is refused.
  if (!isSolved(design)) return "no design: the sign was missed (" + std::string(design.missWords) + ")";
  const SignResult& r = design.outcome.result;
  const float h = design.sign.height;
  if (!std::isfinite(h) || !std::isfinite(r.depth) || !std::isfinite(r.flange) || !std::isfinite(r.base))
    return "a value is not a finite number";
  if (r.depth <= 0) return "the depth is not positive";
  if (h < 0) return "the height is negative";
  if (r.base <= 0) return "the base is not positive";
  if (r.flange < 0 || r.flange > r.depth) return "the point of rotation lies outside the embedment";
  const double overall = double{h} + r.depth;
  if (r.base > 10 * overall) return "the base is more than ten times the height and depth together";
  if (r.base * 1000 < overall) return "the base is less than a thousandth of the height and depth together";
  const std::pair<float, ReportField> printed[] = {
      {h, ReportField::Height}, {r.depth, ReportField::Depth}, {r.flange, ReportField::Flange}, {r.base, ReportField::Base}};
  for (const auto& [value, field] : printed)
    if (reportValue(value, field).find('*') != std::string::npos) return "a value is too wide for the report's field";
  return {};
}

}  // namespace

std::string reportValue(float value, ReportField field) {
  // The width and decimals come from the report's result-line layout for that field, and blanks
  // are trimmed, so the sheet shows the report's own rounding.
  const FixedFieldFormat format = kResultLineFields[static_cast<size_t>(field)];
  return std::string(trimmed(FixedFieldWriter::editFixed(value, format.width, format.decimals)));
}

void appendFoundationDrawing(std::string& out, const SignDesign& design) {
  const std::string why = offScale(design);
  out += "<figure class=\"foundation\">";
  // A solved sign that cannot be drawn still gets H, D, x and b, in the same classed spans the
  // drawing's labels use.
  if (!why.empty()) {
    out += "<p class=\"nodraw\">Not drawn: ";
    appendHtmlEscaped(out, why);
    out += ".";
    if (isSolved(design)) {
      const SignResult& r = design.outcome.result;
      out += " H = <span class=\"v-height\">" + reportValue(design.sign.height, ReportField::Height) +
             "</span> ft, D = <span class=\"v-depth\">" + reportValue(r.depth, ReportField::Depth) +
             "</span> ft, x = <span class=\"v-flange\">" + reportValue(r.flange, ReportField::Flange) +
             "</span> ft, b = <span class=\"v-base\">" + reportValue(r.base, ReportField::Base) + "</span> ft.";
    }
    out += "</p><figcaption>The foundation</figcaption></figure>";
    return;
  }
  const SignResult& r = design.outcome.result;
  const double h = design.sign.height, d = r.depth, x = r.flange, b = r.base;
  // The panel is drawn as a square of the sign's area, centred on the load.
  const double side = design.sign.area > 0 && std::isfinite(design.sign.area) ? std::sqrt(double{design.sign.area}) : 0;
  const double top = 18, bottom = 200, left = 24, right = 176;
  const double above = h + side / 2;
  // Units per foot, fitting the span from the panel's top to the footing's bottom into the 182
  // units between top and bottom. E.g. h = 10, side = 6 and d = 6.5 give above = 13 and s = 182 /
  // 19.5, about 9.33.
  double s = (bottom - top) / (above + d);
  bool toScale = true;
  // Too thin to see, or too wide for the box: drawn in proportions of its
  // own, and said so.
  double depthPx = d * s, basePx = b * s, abovePx = above * s;
  // Falls back when the footing would be under 14 units deep or 4 wide, wider than the 152-unit
  // box, or the part above ground would be under 30 tall. Depth is then held to 40..110 and the
  // base to 10..120, and the rest of the 182 units goes above ground; s = 0 means no scale
  // applies.
  if (depthPx < 14 || basePx < 4 || basePx > right - left || abovePx < 30) {
    toScale = false;
    depthPx = std::max(40.0, std::min(depthPx, 110.0));
    abovePx = (bottom - top) - depthPx;
    basePx = std::max(10.0, std::min(basePx, 120.0));
    s = 0;
  }
  const double cx = (left + right) / 2;
  const double ground = top + abovePx;
  // Not to scale, the panel is a fixed 36-unit square at the top with the load at its centre. To
  // scale, the panel is at most 140 units wide.
  const double sidePx = toScale ? std::min(side * s, 140.0) : 36;
  const double loadY = toScale ? ground - h * s : top + sidePx / 2;
  // Not to scale, the rotation point keeps its share x / d of the drawn depth: x = 4, d = 6 and
  // depthPx = 60 give 40.
  const double xPx = toScale ? x * s : depthPx * (d > 0 ? x / d : 0);
  out += "<svg class=\"drawing\" viewBox=\"0 0 300 240\" width=\"300\" height=\"240\" role=\"img\">"
         "<title>The foundation of this sign";
  out += toScale ? ", to scale" : ", not to scale";
  out += "</title>";
  // Soil, ground line, foundation, post, panel.
  out += "<rect x=\"6\" y=\"" + px(ground) + "\" width=\"190\" height=\"" + px(depthPx + 24) + "\" class=\"soil\"/>";
  out += "<rect x=\"" + px(cx - basePx / 2) + "\" y=\"" + px(ground) + "\" width=\"" + px(basePx) + "\" height=\"" +
         px(depthPx) + "\" class=\"footing\"/>";
  appendLine(out, 6, ground, 196, ground, "ground");
  out += "<rect x=\"" + px(cx - 2) + "\" y=\"" + px(loadY) + "\" width=\"4\" height=\"" + px(ground - loadY) +
         "\" class=\"post\"/>";
  out += "<rect x=\"" + px(cx - sidePx / 2) + "\" y=\"" + px(loadY - sidePx / 2) + "\" width=\"" + px(sidePx) +
         "\" height=\"" + px(sidePx) + "\" class=\"panel\"/>";
  // The wind load at the centre of the panel, blowing from the left.
  appendLine(out, 8, loadY, cx - sidePx / 2 - 2, loadY, "load");
  // The arrowhead is a triangle 7 wide and 8 tall whose tip touches the load line's end and points
  // right.
  out += "<path d=\"M" + px(cx - sidePx / 2 - 2) + "," + px(loadY) + " l-7,-4 l0,8 z\" class=\"loadhead\"/>";
  appendText(out, 8, loadY - 5, "note", "", "wind load");
  // H: ground to the load; D: the embedment; x: the point of rotation; b.
  const double dimX = 205;
  // Dimensions stand at x = 205, to the right of the ground line, which ends at 196.
  appendLine(out, dimX, loadY, dimX, ground, "dimline");
  appendLine(out, cx + 2, loadY, dimX + 4, loadY, "ext");
  appendLabel(out, dimX + 4, (loadY + ground) / 2 + 4, "", "height", "H",
              reportValue(design.sign.height, ReportField::Height), "ft");
  appendLine(out, dimX, ground, dimX, ground + depthPx, "dimline");
  appendLine(out, cx + basePx / 2, ground + depthPx, dimX + 4, ground + depthPx, "ext");
  appendLabel(out, dimX + 4, ground + depthPx / 2 + 4, "", "depth", "D", reportValue(r.depth, ReportField::Depth), "ft");
  // The rotation line lies x below the ground and reaches 10 units past each side of the footing.
  const double rotY = ground + xPx;
  appendLine(out, cx - basePx / 2 - 10, rotY, cx + basePx / 2 + 10, rotY, "rot");
  out += "<circle cx=\"" + px(cx) + "\" cy=\"" + px(rotY) + "\" r=\"3\" class=\"rotpt\"/>";
  appendLine(out, 14, ground, 14, rotY, "dimline rotdim");
  appendLabel(out, 18, rotY - 3, "", "flange", "x", reportValue(r.flange, ReportField::Flange), "ft");
  const double baseY = ground + depthPx + 10;
  appendLine(out, cx - basePx / 2, baseY, cx + basePx / 2, baseY, "dimline");
  appendLabel(out, cx, baseY + 13, "middle", "base", "b", reportValue(r.base, ReportField::Base), "ft");
  if (!toScale) appendText(out, 298, 236, "note", "end", "not to scale");
  out += "</svg><figcaption>The foundation: x is the point of rotation (FLANGE)";
  if (toScale) out += ", drawn to scale";
  out += "</figcaption></figure>";
}

// Samples 49 depths from D minus span to D plus span, where span is at least 2 ft or half of |D|
// (D = 6 gives 3 to 9). It plots base on a range of 0 to 2.5 times the larger of the accepted base
// and a shown target. It then adds the target line, the axes' end values and the accepted point.
void appendBasePlot(std::string& out, const SignDesign& design) {
  out += "<figure class=\"plot\">";
  if (!isSolved(design) || !std::isfinite(design.outcome.result.depth) || !std::isfinite(design.outcome.result.base)) {
    out += "<p class=\"nodraw\">No plot: there is no accepted depth and base.</p>"
           "<figcaption>Base against depth</figcaption></figure>";
    return;
  }
  const SignResult& r = design.outcome.result;
  const double d = r.depth;
  const double span = std::max(2.0, std::fabs(d) / 2);
  const double lo = d - span, hi = d + span;
  constexpr int kSamples = 48;
  const float target = design.sign.targetBase;
  // An infinite target (a number too large for single precision) has no
  // place on the plot; the line below the plot says it.
  const bool targetShown = target > 0 && std::isfinite(target);
  double top = std::max(double{r.base}, targetShown ? double{target} : 0.0) * 2.5;
  // !(top > 0) also catches NaN. A top of 0, as for a base of 0 with no target, becomes 1 so that
  // sy never divides by 0.
  if (!(top > 0)) top = 1;
  // The plot's box in SVG units.
  const double x0 = 40, x1 = 290, y0 = 14, y1 = 160;
  // sx maps lo..hi onto x0..x1 and never divides by 0, since hi - lo is at least 4. sy puts a base
  // of 0 at the bottom (y1) and top at y0.
  const auto sx = [&](double depth) { return x0 + (depth - lo) / (hi - lo) * (x1 - x0); };
  const auto sy = [&](double base) { return y1 - base / top * (y1 - y0); };
  out += "<svg class=\"baseplot\" viewBox=\"0 0 300 190\" width=\"300\" height=\"190\" role=\"img\" data-depth-from=\"" +
         shortestDouble(lo) + "\" data-depth-to=\"" + shortestDouble(hi) + "\" data-base-to=\"" + shortestDouble(top) +
         "\"><title>Base against depth</title>";
  out += "<rect x=\"" + px(x0) + "\" y=\"" + px(y0) + "\" width=\"" + px(x1 - x0) + "\" height=\"" + px(y1 - y0) +
         "\" class=\"frame\"/>";
  // The curve: one path, broken where the solver has no base at a depth
  // (no root, no resistance) or the base is off the top.
  std::string path;
  bool drawing = false;
  int gaps = 0;
  for (int i = 0; i <= kSamples; ++i) {
    // Each sample depth is rounded to single precision before it is evaluated.
    const float depth = static_cast<float>(lo + (hi - lo) * i / kSamples);
    const DepthEvaluation e = baseAtDepth(design.sign, design.coefficients, design.safetyFactor, depth);
    // A sample is usable only for a Based check with a finite base from 0 to top; anything else
    // breaks the path.
    const bool usable = e.check == DepthCheck::Based && std::isfinite(e.base) && e.base >= 0 && e.base <= top;
    if (!usable) {
      // gaps counts each break after a drawn stretch, plus one when the very first sample is
      // unusable. A run of unusable samples counts once.
      if (drawing || i == 0) ++gaps;
      drawing = false;
      continue;
    }
    // M starts a new stretch after a break and L continues it; substr(1) later drops the leading
    // space.
    path += drawing ? " L" : " M";
    path += px(sx(depth)) + "," + px(sy(e.base));
    drawing = true;
  }
  if (!path.empty()) out += "<path d=\"" + path.substr(1) + "\" class=\"curve\"/>";
  if (targetShown) {
    appendLine(out, x0, sy(target), x1, sy(target), "target");
    appendText(out, x0 + 3, sy(target) - 3, "note", "", "target " + reportValue(target, ReportField::Base) + " ft");
  }
  // Axes: the depth range and the base range, as numbers at the ends.
  appendText(out, x0, y1 + 12, "tick", "start", shortestDouble(std::round(lo * 100) / 100));
  appendText(out, x1, y1 + 12, "tick", "end", shortestDouble(std::round(hi * 100) / 100));
  appendText(out, (x0 + x1) / 2, y1 + 26, "axis", "middle", "depth D (ft)");
  appendText(out, x0 - 3, y1 + 3, "tick", "end", "0");
  appendText(out, x0 - 3, y0 + 4, "tick", "end", shortestDouble(std::round(top * 100) / 100));
  out += "<text x=\"10\" y=\"" + px((y0 + y1) / 2) + "\" class=\"axis\" text-anchor=\"middle\" transform=\"rotate(-90 10 " +
         px((y0 + y1) / 2) + ")\">base b (ft)</text>";
  // The accepted point, from the same evaluation at the accepted depth.
  const DepthEvaluation at = baseAtDepth(design.sign, design.coefficients, design.safetyFactor, r.depth);
  // A base off the plot (above its top, or below 0) stands at its edge.
  const double shownBase = std::clamp(double{at.base}, 0.0, top);
  // data-depth and data-base carry the stored values in full, while the title and the label show
  // the report's rounding.
  out += "<circle cx=\"" + px(sx(at.depth)) + "\" cy=\"" + px(sy(shownBase)) +
         "\" r=\"4\" class=\"accepted\" data-depth=\"" + shortestDecimal(at.depth) + "\" data-base=\"" +
         shortestDecimal(at.base) + "\"><title>accepted: D = " + reportValue(at.depth, ReportField::Depth) +
         " ft, b = " + reportValue(at.base, ReportField::Base) + " ft</title></circle>";
  appendText(out, sx(at.depth) + 6, sy(shownBase) - 6, "note", "",
             "D " + reportValue(at.depth, ReportField::Depth) + ", b " + reportValue(at.base, ReportField::Base));
  out += "</svg><figcaption>Base against depth, from the solver's own steps at each depth";
  if (gaps > 0) out += "; gaps where no usable root exists or the base is off the top";
  out += "</figcaption></figure>";
}

namespace {

void appendWorkRow(std::string& out, std::string_view key, std::string_view what, const std::string& value,
                   std::string_view unit) {
  out += "<tr class=\"" + std::string(key) + "\"><th>";
  out += what;  // the sheet's own words, with markup of its own
  out += "</th><td class=\"v\">";
  appendHtmlEscaped(out, value);
  out += "</td><td class=\"u\">";
  // unit is written unescaped too, as units such as lb/ft carry entity markup.
  out += unit;
  out += "</td></tr>";
}

// A count of 1 gives "once"; any other count, e.g. 3, gives "3 times".
std::string times(int count) {
  return count == 1 ? std::string("once") : std::to_string(count) + " times";
}

}  // namespace

// Writes one sentence on the solver's path from the outcome's counters. For a solved sign only, it
// then evaluates again at the accepted depth and writes each step from the load to the base at
// full precision, closing with the report's rounded depth, FLANGE and base.
void appendWorking(std::string& out, const SignDesign& design) {
  const SignInput& sign = design.sign;
  const SolveOutcome& o = design.outcome;
  out += "<details class=\"working\" open><summary>The working, line " + std::to_string(design.line) + "</summary>";
  // The path in words, from the solver's counts.
  out += "<p class=\"path\">Started at D = " + shortestDecimal(sign.depth) + " ft";
  if (o.depthIncreases > 0) {
    // Why each increase was made, from the solver's own record of its path;
    // only for the signs that took one, as the record holds every depth.
    SolveTrace trace;
    // The sign is solved once more, with a trace. A trial that was not bracketed counts as no
    // root, and one that converged but did not resist counts as no resistance. A trial that was
    // bracketed but did not converge counts as neither.
    solveWithTrace(sign, design.coefficients, design.safetyFactor, trace);
    int noRoot = 0, noResistance = 0;
    for (const DepthTrial& trial : trace.trials) {
      if (!trial.bracketed) ++noRoot;
      else if (trial.converged && !trial.resisted) ++noResistance;
    }
    const std::string_view rootWhy = "because the cubic had no root between 0 and the depth";
    const std::string_view resistanceWhy = "because R(x) was not positive at the root";
    out += "; raised 1 ft " + times(o.depthIncreases) + " ";
    // With both causes present, each gets its count. With one, only its words are given, with no
    // count; with neither counted, the resistance words are printed.
    if (noRoot > 0 && noResistance > 0)
      out += "(" + times(noRoot) + " " + std::string(rootWhy) + ", " + times(noResistance) + " " +
             std::string(resistanceWhy) + ")";
    else
      out += noRoot > 0 ? rootWhy : resistanceWhy;
  }
  if (o.targetMoves > 0) out += "; moved 0.1 ft " + times(o.targetMoves) + " to meet the target base";
  out += "; Newton's method took " + std::to_string(o.newtonSteps) + " steps in all";
  if (o.status == SolveStatus::Solved)
    out += "; accepted at D = " + shortestDecimal(o.result.depth) + " ft.</p>";
  else
    out += "; missed: " + std::string(design.missWords) + ".</p>";
  if (o.status != SolveStatus::Solved) {
    out += "</details>";
    return;
  }
  // Area times intensity in double, e.g. 40 sq ft at 25 psf gives 1000 lb. The factored load row
  // takes its value from factoredLoad, not from this product.
  const double load = double{sign.area} * double{sign.intensity};
  const DepthEvaluation e = baseAtDepth(sign, design.coefficients, design.safetyFactor, o.result.depth);
  out += "<table class=\"work\"><tbody>";
  appendWorkRow(out, "load", "load = area &#215; intensity = " + shortestDecimal(sign.area) + " &#215; " +
                                 shortestDecimal(sign.intensity),
                shortestDouble(load), "lb");
  appendWorkRow(out, "factored", "factored load = load &#215; S.F. = " + shortestDouble(load) + " &#215; " +
                                     shortestDecimal(design.safetyFactor),
                shortestDouble(factoredLoad(sign, design.safetyFactor)), "lb");
  // W uses the evaluation's depth, which the rows below share.
  appendWorkRow(out, "w", "W = H + D = " + shortestDecimal(sign.height) + " + " + shortestDecimal(e.depth),
                shortestDecimal(e.w), "ft");
  appendWorkRow(out, "c3", "c3 at D", shortestDecimal(e.cubic.c3), "lb/ft&#179;");
  appendWorkRow(out, "c2", "c2 at D", shortestDecimal(e.cubic.c2), "lb/ft&#178;");
  appendWorkRow(out, "c1", "c1 at D", shortestDecimal(e.cubic.c1), "lb/ft");
  appendWorkRow(out, "c0", "c0 at D", shortestDecimal(e.cubic.c0), "lb");
  appendWorkRow(out, "root", "x, the root of P(x) = c3x&#179; + c2x&#178; + c1x + c0 (FLANGE)",
                shortestDecimal(e.root), "ft");
  appendWorkRow(out, "terms", "with the soil's A and B and the card's K: A, B, K",
                shortestDecimal(design.coefficients.cohesionTerm) + " psf, " +
                    shortestDecimal(design.coefficients.frictionTerm) + " pcf, " + shortestDecimal(sign.k),
                "");
  appendWorkRow(out, "r", "R(x) = A&#183;x&#183;K &#8722; 0.5&#183;B&#183;((x &#8722; D)&#178; &#8722; K&#183;x&#178;)",
                shortestDecimal(e.resistance), "lb/ft");
  appendWorkRow(out, "base", "base = factored load &#247; R(x)", shortestDecimal(e.base), "ft");
  out += "</tbody></table><p class=\"note\">Full precision: each value as the solver stores it (single precision; "
         "loads in double). The report rounds: depth " +
         reportValue(o.result.depth, ReportField::Depth) + ", FLANGE " + reportValue(o.result.flange, ReportField::Flange) +
         ", base " + reportValue(o.result.base, ReportField::Base) + ".</p></details>";
}

// Writes nothing unless the target is above 0, which also leaves out NaN. A missed sign is NOT MET
// outright, and for a solved one baseMatchesTarget decides. A miss is put down to the move limit
// when targetMoves reached kSolverCountLimit, and otherwise to a difference that is not a number.
void appendTargetCheck(std::string& out, const SignDesign& design) {
  const float target = design.sign.targetBase;
  if (!(target > 0)) return;
  const SolveOutcome& o = design.outcome;
  out += "<p class=\"target ";
  if (o.status != SolveStatus::Solved) {
    out += "notmet\">Line " + std::to_string(design.line) + ": target base " + reportValue(target, ReportField::Base) +
           " ft: <b class=\"verdict\">NOT MET</b>, the sign was missed.</p>";
    return;
  }
  const bool met = baseMatchesTarget(target, o.result.base);
  out += met ? "met\">" : "notmet\">";
  out += "Line " + std::to_string(design.line) + ": target base " + reportValue(target, ReportField::Base) + " ft, base reached " +
         reportValue(o.result.base, ReportField::Base) + " ft: <b class=\"verdict\">";
  if (met) {
    out += "OK</b>, within 0.1 ft.</p>";
    return;
  }
  out += "NOT MET</b>, ";
  out += o.targetMoves >= kSolverCountLimit
             ? "the solver stopped after its limit of " + std::to_string(kSolverCountLimit) + " moves of 0.1 ft"
             : std::string("the difference is not a number, and the solver accepts the depth as it stands");
  out += ".</p>";
}
