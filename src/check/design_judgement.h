// What the values of a card mean together, as an engineer reads them, and
// whether a result can be built: the relations of the bounds table
// (judgement_bounds.h), each a finding that names the likely cause, the value
// in the unit meant, and how to key it.
#pragma once

#include <vector>

#include "check/card_view.h"
#include "check/finding.h"
#include "design/sign.h"
#include "design/soil.h"

// Findings (line 0) on a soil card whose fields read as numbers. `flagged`
// marks the fields that already have a finding: a cause is named once.
void judgeSoil(const CardView& view, const SoilParameters& soil, const std::array<bool, 6>& flagged,
               std::vector<Finding>& out);

// The same for a sign card.
void judgeSign(const CardView& view, const SignInput& sign, const std::array<bool, 6>& flagged,
               std::vector<Finding>& out);

// Findings on a solved sign's result: a point of rotation outside the
// embedment; with a target base, a design that cannot be built (a warning);
// without one, a trial whose base cannot be built (a note).
// `noteMessages` false: the note on a trial's base is added without its
// message, for a sink that never shows the messages of notes.
void judgeResult(const SignInput& sign, const SignResult& result, std::vector<Finding>& out,
                 bool noteMessages = true);

// Whether a solved sign's design can be built as it stands.
bool buildable(const SignResult& result);

// What the unit weight reads as in pcf when it was keyed in kN/m3, as a
// clause to add to its out-of-range finding; empty when it does not.
std::string unitWeightSlip(float unitWeight);
