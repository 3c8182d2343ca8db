#include "sheet/foundation_drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sheet/html_text.h"
#include "sheet/sheet_svg.h"

namespace {

// A labelled value of the drawing: "D = 6.40 ft", its number in a span the
// tests read back.
void appendLabel(std::string& out, double x, double y, std::string_view anchor, std::string_view key,
                 std::string_view letter, const std::string& value) {
  out += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" class=\"dim\"";
  if (!anchor.empty()) out += " text-anchor=\"" + std::string(anchor) + "\"";
  out += ">";
  appendHtmlEscaped(out, letter);
  out += " = <tspan class=\"v-" + std::string(key) + "\">";
  appendHtmlEscaped(out, value);
  out += "</tspan> ft</text>";
}

// Why the values cannot be drawn; empty when they can.
std::string notDrawn(const SignDesign& design, const SignVerdict& verdict) {
  if (!design.solved()) return "no design: the sign was missed (" + design.missWords + ")";
  if (!design.isDesign() && !verdict.buildable) return "a trial whose base cannot be built is no foundation to draw";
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
  const std::pair<float, ReportField> printed[] = {{h, ReportField::Height},
                                                   {r.depth, ReportField::Depth},
                                                   {r.flange, ReportField::Flange},
                                                   {r.base, ReportField::Base}};
  for (const auto& [value, field] : printed)
    if (reportValue(value, field).find('*') != std::string::npos) return "a value is too wide for the report's field";
  return {};
}

}  // namespace

namespace {

// The paragraph that stands for a drawing that cannot be made, with the
// values it would have shown.
void appendNotDrawn(std::string& out, const SignDesign& design, const std::string& why) {
  out += "<p class=\"nodraw\">Not drawn: ";
  appendHtmlEscaped(out, why);
  out += ".";
  if (design.solved()) {
    const SignResult& r = design.outcome.result;
    out += " H = <span class=\"v-height\">" + reportValue(design.sign.height, ReportField::Height) +
           "</span> ft, D = <span class=\"v-depth\">" + reportValue(r.depth, ReportField::Depth) +
           "</span> ft, x = <span class=\"v-flange\">" + reportValue(r.flange, ReportField::Flange) +
           "</span> ft, b = <span class=\"v-base\">" + reportValue(r.base, ReportField::Base) + "</span> ft.";
  }
  out += "</p><figcaption>The foundation</figcaption></figure>";
}

// Where the drawing puts the ground, the foundation and the load, in the
// viewBox's units.
struct DrawingLayout {
  bool toScale = true;
  double depthPx = 0, basePx = 0, cx = 0, ground = 0, loadY = 0, xPx = 0;
};

DrawingLayout layoutOf(const SignDesign& design) {
  const SignResult& r = design.outcome.result;
  const double h = design.sign.height, d = r.depth, x = r.flange, b = r.base;
  const double top = 22, bottom = 200, left = 30, right = 170;
  double s = (bottom - top) / (h + d);
  DrawingLayout at;
  // Too thin to see, or too wide for the box: drawn in proportions of its
  // own, and said so.
  double depthPx = d * s, basePx = b * s, abovePx = h * s;
  if (depthPx < 14 || basePx < 4 || basePx > right - left || abovePx < 24) {
    at.toScale = false;
    depthPx = std::clamp(depthPx, 40.0, 110.0);
    abovePx = (bottom - top) - depthPx;
    basePx = std::clamp(basePx, 10.0, 120.0);
  }
  at.depthPx = depthPx;
  at.basePx = basePx;
  at.cx = (left + right) / 2;
  at.ground = top + abovePx;
  at.loadY = at.ground - abovePx;
  at.xPx = at.toScale ? x * s : depthPx * (d > 0 ? x / d : 0);
  return at;
}

// H: ground to the load; D: the embedment; x: the point of rotation; b.
void appendDimensions(std::string& out, const SignDesign& design, const DrawingLayout& at) {
  const SignResult& r = design.outcome.result;
  const double cx = at.cx, ground = at.ground, loadY = at.loadY, depthPx = at.depthPx, basePx = at.basePx;
  const double dimX = 212;
  appendSvgLine(out, dimX, loadY, dimX, ground, "dimline");
  appendSvgLine(out, cx + 2, loadY, dimX + 4, loadY, "ext");
  appendLabel(out, dimX + 4, (loadY + ground) / 2 + 4, "", "height", "H",
              reportValue(design.sign.height, ReportField::Height));
  appendSvgLine(out, dimX, ground, dimX, ground + depthPx, "dimline");
  appendSvgLine(out, cx + basePx / 2, ground + depthPx, dimX + 4, ground + depthPx, "ext");
  appendLabel(out, dimX + 4, ground + depthPx / 2 + 4, "", "depth", "D", reportValue(r.depth, ReportField::Depth));
  const double rotY = ground + at.xPx;
  appendSvgLine(out, cx - basePx / 2 - 8, rotY, cx + basePx / 2 + 8, rotY, "rot");
  out += "<circle cx=\"" + px(cx) + "\" cy=\"" + px(rotY) + "\" r=\"3\" class=\"rotpt\"/>";
  appendSvgLine(out, 14, ground, 14, rotY, "dimline rotdim");
  // Below the ground line, never struck through by it.
  appendLabel(out, 18, std::max(rotY - 3, ground + 14), "", "flange", "x", reportValue(r.flange, ReportField::Flange));
  const double baseY = ground + depthPx + 10;
  appendSvgLine(out, cx - basePx / 2, baseY, cx + basePx / 2, baseY, "dimline");
  // Ticks at its ends, so that a narrow base reads as a width, not a stroke over its label.
  for (double end : {cx - basePx / 2, cx + basePx / 2}) appendSvgLine(out, end, baseY - 4, end, baseY + 4, "dimline");
  appendLabel(out, cx, baseY + 13, "middle", "base", "b", reportValue(r.base, ReportField::Base));
}

}  // namespace

void appendFoundationDrawing(std::string& out, const SignDesign& design, const SignVerdict& verdict) {
  const std::string why = notDrawn(design, verdict);
  const bool trial = !design.isDesign();
  out += trial ? "<figure class=\"foundation trial\">" : "<figure class=\"foundation\">";
  if (!why.empty()) {
    appendNotDrawn(out, design, why);
    return;
  }
  const DrawingLayout at = layoutOf(design);
  const double cx = at.cx, ground = at.ground, loadY = at.loadY;
  // A trial is drawn at 60 % and marked; its viewBox stays, so its text
  // shrinks with it.
  out += "<svg class=\"drawing\" viewBox=\"0 0 300 240\" ";
  out += trial ? "width=\"180\" height=\"144\"" : "width=\"300\" height=\"240\"";
  out += " role=\"img\"><title>The foundation of this sign, schematic";
  out += at.toScale ? ", to scale" : ", not to scale";
  out += "</title>";
  // Soil, ground line, foundation; the load's line of action down to it.
  out += "<rect x=\"6\" y=\"" + px(ground) + "\" width=\"190\" height=\"" + px(at.depthPx + 24) + "\" class=\"soil\"/>";
  out += "<rect x=\"" + px(cx - at.basePx / 2) + "\" y=\"" + px(ground) + "\" width=\"" + px(at.basePx) +
         "\" height=\"" + px(at.depthPx) + "\" class=\"footing\"/>";
  appendSvgLine(out, 6, ground, 196, ground, "ground");
  if (!trial) appendSvgText(out, 192, ground - 4, "note", "end", "ground line");
  appendSvgLine(out, cx, loadY, cx, ground, "axisline");
  // The wind load F at height H, blowing from the left onto the axis.
  appendSvgLine(out, 10, loadY, cx - 2, loadY, "load");
  out += "<path d=\"M" + px(cx - 2) + "," + px(loadY) + " l-8,-4 l0,8 z\" class=\"loadhead\"/>";
  // Clear of the arrow: its comma's tail reaches below the baseline.
  appendSvgText(out, 10, loadY - 7, "note", "", trial ? "F" : "F, the factored wind load");
  appendDimensions(out, design, at);
  // At the foot, right, clear of the base's label: at the top it ran into the load's.
  if (!verdict.buildable) appendSvgText(out, 298, 236, "mark unbuildable", "end", "CANNOT BE BUILT");
  if (!at.toScale) appendSvgText(out, 298, verdict.buildable ? 236 : 220, "note", "end", "not to scale");
  if (trial) appendSvgText(out, 298, 16, "mark trial", "end", "TRIAL");
  // A deck of thousands of trials: their captions say the least.
  if (trial) {
    out += "</svg><figcaption>A trial, schematic" + std::string(at.toScale ? ", to scale" : "") +
           "</figcaption></figure>";
    return;
  }
  out += "</svg><figcaption>";
  out +=
      "the load F at height H above the ground line and the foundation of base b embedded to D, turning about "
      "the point x (FLANGE)";
  out += at.toScale ? "; to scale" : "";
  out += ". The cards give no shape of panel or structure; none is drawn.</figcaption></figure>";
}
