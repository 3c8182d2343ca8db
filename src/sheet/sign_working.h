// The working of a design as a checker reworks it by hand: each quantity as
// its formula in symbols, then with the numbers put in, then its value with
// its unit, from the soil terms to the base; the path of depths in words.
// Every number is one the design code stored, read from its own trace of the
// solve; the page computes none.
#pragma once

#include <string>
#include <string_view>

#include "sheet/sign_design.h"

// `figures` (the sign's drawing and plot, already written) open the working,
// grouped with its heading and path so that print can set them side by side
// and keep them on one page. `between` closes the table row they stand in
// and opens the next, for the working's table: a row of their own that print
// may carry over to the next page without taking the drawing with it.
void appendWorking(std::string& out, const SignDesign& design, std::string_view figures, std::string_view between);
