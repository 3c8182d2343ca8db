// Broms' depth beside a design's working: each quantity as its formula,
// the numbers put in and its value, from the factored load to the depth, and
// the design's depth against it; or, where the method has no figure, why.
// The lines are printed from their one description (broms_description.h)
// with the values the library stored (design/broms_depth.h), and read back
// by the same check as the deck's own working before the sheet says OK.
#pragma once

#include <string>

#include "design/broms_depth.h"
#include "sheet/sign_design.h"
#include "sheet/sign_working.h"

struct BromsWorking {
  BromsDepth broms;
  SignWorking working;  // no lines: a trial, a missed sign, or no figure
};

// For a solved design (a target base); nothing for a trial or a missed sign.
BromsWorking workBroms(const SignDesign& design);

void appendBromsWorking(std::string& out, const SignDesign& design, const BromsWorking& worked);
