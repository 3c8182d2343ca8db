// The few pieces of inline SVG the sheet's drawing and plot are made of.
#pragma once

#include <string>
#include <string_view>

// A coordinate: one decimal is finer than a printed dot.
std::string px(double value);

void appendSvgText(std::string& out, double x, double y, std::string_view cls, std::string_view anchor,
                   std::string_view text);
void appendSvgLine(std::string& out, double x1, double y1, double x2, double y2, std::string_view cls);
