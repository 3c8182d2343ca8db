// The working of a design as a checker reworks it by hand: each quantity as
// its formula in symbols, then with the numbers put in, then its value with
// its unit, from the soil terms to the base; the path of depths in words.
// Every number is one the design code stored, read from its own trace of the
// solve; the page computes none.
#pragma once

#include <string>

#include "check/sheet/sign_design.h"

void appendWorking(std::string& out, const SignDesign& design);
