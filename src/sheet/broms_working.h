// Broms' depth beside a design's working: each quantity as its formula,
// the numbers put in and its value, from the factored load to the depth, and
// the design's depth against it; or, where the method has no figure, why.
// Every number is one the library stored (design/broms_depth.h), printed in
// the fewest digits that read back to it, so that the block can be worked
// again from its printed text.
#pragma once

#include <string>

#include "sheet/sign_design.h"

// For a solved design (a target base); nothing for a trial or a missed sign.
void appendBromsWorking(std::string& out, const SignDesign& design);
