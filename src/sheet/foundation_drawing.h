// The sign's foundation as a schematic that claims no more than the cards:
// the wind load at its height, the ground line, and the foundation embedded
// to D, turning about x, of base b; to scale where the proportions allow.
#pragma once

#include <string>

#include "sheet/sign_design.h"

// Inline SVG, or words where there is nothing to draw: a missed sign, values
// off any sensible scale, a trial whose base cannot be built. A trial is
// drawn smaller and marked TRIAL; a design that cannot be built is marked so.
void appendFoundationDrawing(std::string& out, const SignDesign& design, const SignVerdict& verdict);
