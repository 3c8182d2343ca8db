// The depth solver's constants, named once. The solver computes with them;
// the sheet, the method statement, the messages and the guide's test print
// them from here, so no text can state a step or a tolerance the code does
// not use.
#pragma once

#include "design/single_math.h"

// The most depth increases, and the most target moves, for one sign.
inline constexpr int kSolverCountLimit = 1000;

// Newton's iteration gives up after this many steps without one of
// kNewtonTolerance or less, and the sign is Missed. Converging iterations in
// single precision need far fewer (see depth_solver.cpp).
inline constexpr int kNewtonStepLimit = 100;

// Each a single-precision value, as the solver adds or compares it (ft).
inline constexpr Single kDepthIncrease{1.0f};     // when a depth has no usable root
inline constexpr Single kTargetMove{0.1f};        // toward a target base
inline constexpr Single kTargetTolerance{0.1f};   // a base this near its target meets it
inline constexpr Single kNewtonTolerance{0.01f};  // Newton stops at a step this small

// Newton's iteration starts at the depth times this (the program's 1/3).
inline constexpr Single kNewtonStartFraction = single::kThird;
