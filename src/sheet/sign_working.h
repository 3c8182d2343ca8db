// The working of a design as a checker reworks it by hand: each quantity as
// its formula in symbols, then with the numbers put in, then its value with
// its unit, from the soil card's angle to the base; the path of depths in
// words. The lines are printed from their one description
// (working_description.h) with the values the walk's own solve stored (its
// trace), and read back as printed before the sheet says OK of the sign.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/sign_design.h"
#include "sheet/working_formula.h"
#include "sheet/working_recompute.h"

struct SignWorking {
  std::vector<PrintedWorkingLine> lines;  // none: missed, or no trace of the solve
  std::vector<RecomputeFailure> failures;
};

// The printed lines of a solved design's working, each recomputed from its
// own text.
SignWorking workSign(const SignDesign& design);

// The working of a design that was solved, read back as printed; why it
// does not recompute is kept in design.workingFault for its verdict. A
// trial or a missed sign has none. The sheet and the page judge by it.
SignWorking workDesign(SignDesign& design);

// Reads printed lines back (the check the corpus tests run on a sheet).
std::vector<RecomputeFailure> recomputePrinted(const std::vector<PrintedWorkingLine>& lines);

// Why the working does not recompute, in words; empty when it does.
std::string recomputeWords(const SignWorking& working);

// `figures` (the sign's drawing and plot, already written) open the working,
// grouped with its heading and path so that print can set them side by side
// and keep them on one page. `between` closes the table row they stand in
// and opens the next, for the working's table: a row of their own that print
// may carry over to the next page without taking the drawing with it.
void appendWorking(std::string& out, const SignDesign& design, const SignWorking& working, std::string_view figures,
                   std::string_view between);
