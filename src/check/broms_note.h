// The note where a design is shallower than Broms' depth: a difference of
// methods that a reviewer looks at again, never a slip, so never a warning.
#pragma once

#include <vector>

#include "check/finding.h"
#include "design/broms_depth.h"
#include "design/sign.h"

// Whether a solved design's depth is below Broms' depth times the ratio of
// the bounds table (judgement_bounds.h).
bool shallowerThanBroms(const SignResult& result, const BromsDepth& broms);

// Adds the note (line 0, column 1) when the design is shallower; without its
// message when `noteMessages` is false, for a sink that never shows them.
void noteBromsDepth(const SignResult& result, const BromsDepth& broms, std::vector<Finding>& out,
                    bool noteMessages = true);
