// The working of one sign, described once: every line from the soil card's
// angle to the base, each as the operations the design code does in its
// order and with its constants. The sheet prints the lines from it, and the
// values put in are the ones the walk's own solve stored (its trace).
#pragma once

#include <array>
#include <vector>

#include "design/sign.h"
#include "design/soil.h"
#include "design/solve_trace.h"
#include "sheet/working_formula.h"

// The quantities of a sign's working, in the order of the list below.
enum class SignQuantity {
  Cohesion, UnitWeight, FrictionAngle, SafetyFactor, Area, Intensity, Height, K,
  Radians, Sine, Cosine, Tangent, CohesionTerm, FrictionTerm, Load, Depth, W,
  C3, C2, C1, C0, Bracket, Start, LastIterate, Step, Root, Resistance, Base,
  TargetBase, Margin, Met,
  Count
};

inline constexpr size_t kSignQuantityCount = static_cast<size_t>(SignQuantity::Count);

// The block: quantities and lines. Built once. A design's (a target base)
// ends with the base against its target, by the solver's own test; a
// trial's has no such lines.
const WorkingBlockDescription& signWorkingDescription(bool design = true);

// The values of a sign's quantities: the card's, and those the solve stored
// at the depth it accepted (the trace's last trial). Needs a trial that
// converged.
std::array<double, kSignQuantityCount> signWorkingValues(const SignInput& sign, const SoilParameters& soil,
                                                         const SoilCoefficients& coefficients,
                                                         const DepthTrial& accepted);
