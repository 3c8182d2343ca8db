// What the values of a card mean together, as an engineer reads them, and
// whether a result can be built: the relations of the bounds table
// (judgement_bounds.h), each a finding that names the likely cause, the value
// in the unit meant, and how to key it. A keying is advised only when it is
// the one reading that gives values nothing flags, proved by the deck's own
// reader (advised_keying.h); with two readings the finding asks.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "check/card_view.h"
#include "check/finding.h"
#include "design/sign.h"
#include "design/soil.h"

// Whether a soil or a sign passes the judgement without a finding: every
// value in its range and no relation flagged.
bool soilSilent(const SoilParameters& soil);
bool signSilent(const SignInput& sign);

// Findings (line 0) on a soil card whose fields read as numbers. `flagged`
// marks the fields that already have a finding: a cause is named once.
void judgeSoil(const CardView& view, const SoilParameters& soil, std::array<bool, 6>& flagged,
               std::vector<Finding>& out);

// The same for a sign card. `resultFails`: what signfound gives for it is
// missed, cannot be built or misses its target; a possible value that reads
// as a slip is then a warning, and what follows from it is not said again.
void judgeSign(const CardView& view, const SignInput& sign, std::array<bool, 6>& flagged, bool resultFails,
               std::vector<Finding>& out);

// An out-of-range value of field `field` of a soil or sign card: names what it
// reads as (another unit, or a swap with another field of the card), adds it
// to `message`, marks the other field of a swap in `flagged`, and returns the
// finding's kind.
FindingKind nameRangeSlip(const CardView& view, size_t field, std::array<bool, 6>& flagged, std::string& message);

// Findings on a solved sign's result: a point of rotation outside the
// embedment; with a target base, a design that cannot be built (a warning);
// without one, a trial whose base cannot be built (a note).
// `noteMessages` false: the note on a trial's base is added without its
// message, for a sink that never shows the messages of notes.
void judgeResult(const SignInput& sign, const SignResult& result, std::vector<Finding>& out,
                 bool noteMessages = true);

// Whether a solved sign's design can be built as it stands: its base (or the
// target the solver took it as meeting) and its depth within what is built.
bool buildable(const SignInput& sign, const SignResult& result);

// The base a design is judged by: the target where the solver took the base
// reached as meeting it, else the base reached.
float judgedBase(const SignInput& sign, const SignResult& result);
