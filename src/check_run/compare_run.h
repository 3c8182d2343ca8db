// signfound-check --compare OLD NEW: the run of a comparison of two
// revisions of a deck, with diff's exit status.
#pragma once

#include "check_run/check_options.h"

inline constexpr int kCompareSame = 0;
inline constexpr int kCompareMoved = 1;
inline constexpr int kCompareTrouble = 2;

// Compares options.decks[0] (OLD) with options.decks[1] (NEW) into the
// output; every trouble is said on standard error and is 2.
int runDeckComparison(const CheckOptions& options);
