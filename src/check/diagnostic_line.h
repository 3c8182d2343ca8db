// One finding as a line in the form compilers use, which editors and CI
// annotate: DECK:LINE:COLUMN: error|warning|note: message [kind]. Said by the
// diagnostics, and by the tables on standard error where signfound stops.
#pragma once

#include <string>
#include <string_view>

#include "check/finding.h"

// Appends the line of `finding`, with its line end, to `out`; `shownDeck` is
// the deck's name as shown.
void appendDiagnosticLine(std::string& out, std::string_view shownDeck, const Finding& finding);

// Returns that line.
std::string diagnosticLine(std::string_view shownDeck, const Finding& finding);
