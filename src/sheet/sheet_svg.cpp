/*
 * Formats coordinates and writes the SVG text and line elements the drawing and plot are built
 * from; each coordinate passes through px and is printed with one decimal.
 */
#include "sheet/sheet_svg.h"

#include <cstdio>

#include "sheet/html_text.h"

std::string px(double value) {
  char text[32];
  // Rounding to one decimal turns, for example, -0.04 into "-0.0", which is then printed as "0.0".
  std::snprintf(text, sizeof text, "%.1f", value);
  // "-0.0" is a zero.
  return std::string_view(text) == "-0.0" ? std::string("0.0") : std::string(text);
}

void appendSvgText(std::string& out, double x, double y, std::string_view cls, std::string_view anchor,
                   std::string_view text) {
  out += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" class=\"" + std::string(cls) + "\"";
  if (!anchor.empty()) out += " text-anchor=\"" + std::string(anchor) + "\"";
  out += ">";
  // Only the text is escaped; cls and anchor are written in as given.
  appendHtmlEscaped(out, text);
  out += "</text>";
}

void appendSvgLine(std::string& out, double x1, double y1, double x2, double y2, std::string_view cls) {
  out += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) + "\" class=\"" +
         std::string(cls) + "\"/>";
}
