// The base the solver gives at each depth, plotted from 0 with the accepted
// point marked and the target base as a line.
#pragma once

#include <string>

#include "sheet/sign_design.h"

// Inline SVG, from the solver's own steps at each depth plotted; words when
// there is no accepted depth and base.
void appendBasePlot(std::string& out, const SignDesign& design);
