#include "sheet/base_plot.h"

#include <algorithm>
#include <cmath>

#include "base/text_forms.h"
#include "sheet/sheet_svg.h"
#include "design/depth_evaluation.h"

void appendBasePlot(std::string& out, const SignDesign& design) {
  out += "<figure class=\"plot\">";
  const SignResult& r = design.outcome.result;
  if (!design.solved() || !std::isfinite(r.depth) || !std::isfinite(r.base) || !(r.depth > 0)) {
    out +=
        "<p class=\"nodraw\">No plot: there is no accepted depth and base below the ground line.</p>"
        "<figcaption>Base against depth</figcaption></figure>";
    return;
  }
  // Both axes from 0; the depth axis half as far again as the accepted
  // depth, in whole feet.
  const double d = r.depth;
  const double lo = 0, hi = std::ceil(std::max(2.0, d * 1.5));
  constexpr int kSamples = 48;
  const float target = design.sign.targetBase;
  // An infinite target (a number too large for single precision) has no
  // place on the plot; the verdict says it.
  const bool targetShown = target > 0 && std::isfinite(target);
  double top = std::max(double{r.base}, targetShown ? double{target} : 0.0) * 2.5;
  if (!(top > 0) || !std::isfinite(top)) top = 1;
  const double x0 = 40, x1 = 290, y0 = 14, y1 = 160;
  const auto sx = [&](double depth) { return x0 + (depth - lo) / (hi - lo) * (x1 - x0); };
  const auto sy = [&](double base) { return y1 - base / top * (y1 - y0); };
  out +=
      "<svg class=\"baseplot\" viewBox=\"0 0 300 190\" width=\"300\" height=\"190\" role=\"img\" data-depth-from=\"" +
      shortestDouble(lo) + "\" data-depth-to=\"" + shortestDouble(hi) + "\" data-base-to=\"" + shortestDouble(top) +
      "\"><title>Base against depth</title>";
  out += "<rect x=\"" + px(x0) + "\" y=\"" + px(y0) + "\" width=\"" + px(x1 - x0) + "\" height=\"" + px(y1 - y0) +
         "\" class=\"frame\"/>";
  // The curve: one path, broken where the solver has no base at a depth
  // (no root, no resistance) or the base is off the top. Depth 0 has none.
  std::string path;
  bool drawing = false;
  int gaps = 0;
  for (int i = 1; i <= kSamples; ++i) {
    const float depth = static_cast<float>(lo + (hi - lo) * i / kSamples);
    const DepthEvaluation e = baseAtDepth(design.sign, design.coefficients, design.safetyFactor(), depth);
    const bool usable = e.check == DepthCheck::Based && std::isfinite(e.base) && e.base >= 0 && e.base <= top;
    if (!usable) {
      if (drawing) ++gaps;
      drawing = false;
      continue;
    }
    path += drawing ? " L" : " M";
    path += px(sx(depth)) + "," + px(sy(e.base));
    drawing = true;
  }
  if (!path.empty()) out += "<path d=\"" + path.substr(1) + "\" class=\"curve\"/>";
  if (targetShown) {
    appendSvgLine(out, x0, sy(target), x1, sy(target), "target");
    // On the side away from the accepted point, whose label it would cover.
    const bool left = sx(d) > (x0 + x1) / 2;
    appendSvgText(out, left ? x0 + 3 : x1 - 3, sy(target) - 3, "note", left ? "" : "end",
                  "target " + reportValue(target, ReportField::Base) + " ft");
  }
  // Axes from 0, with their ends and middles as numbers.
  for (double at : {lo, (lo + hi) / 2, hi}) appendSvgText(out, sx(at), y1 + 12, "tick", "middle", plainNumber(at));
  appendSvgText(out, (x0 + x1) / 2, y1 + 26, "axis", "middle", "depth D (ft)");
  appendSvgText(out, x0 - 3, y1 + 3, "tick", "end", "0");
  appendSvgText(out, x0 - 3, y0 + 4, "tick", "end", plainNumber(std::round(top * 100) / 100));
  out += "<text x=\"10\" y=\"" + px((y0 + y1) / 2) +
         "\" class=\"axis\" text-anchor=\"middle\" transform=\"rotate(-90 10 " + px((y0 + y1) / 2) +
         ")\">base b (ft)</text>";
  // The accepted point: the solver's result. A base off the plot (above
  // its top) stands at its edge.
  const double shownBase = std::clamp(double{r.base}, 0.0, top);
  out += "<circle cx=\"" + px(sx(d)) + "\" cy=\"" + px(sy(shownBase)) + "\" r=\"4\" class=\"accepted\" data-depth=\"" +
         shortestDecimal(r.depth) + "\" data-base=\"" + shortestDecimal(r.base) +
         "\"><title>accepted: D = " + reportValue(r.depth, ReportField::Depth) +
         " ft, b = " + reportValue(r.base, ReportField::Base) + " ft</title></circle>";
  // Below and to the left, where the curve (the base falls as the depth
  // grows) and the target line above it leave room; to the right only when
  // the point is too near the base axis.
  const bool right = sx(d) < x0 + 100;
  appendSvgText(out, sx(d) + (right ? 6 : -6), sy(shownBase) + 14, "note", right ? "" : "end",
                "D " + reportValue(r.depth, ReportField::Depth) + ", b " + reportValue(r.base, ReportField::Base));
  out += "</svg><figcaption>Base against depth, from the solver's own steps at each depth";
  if (gaps > 0) out += "; gaps where no usable root exists or the base is off the top";
  out += "</figcaption></figure>";
}
