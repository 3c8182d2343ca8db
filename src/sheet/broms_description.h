// Broms' block of a design's working, described once in the same terms as
// the deck's own (working_formula.h): each line the operations
// design/broms_depth.cpp does, in its order, with its constants, so that the
// one check that reads the deck's working back reads this block too.
#pragma once

#include <array>

#include "design/broms_depth.h"
#include "sheet/sign_design.h"
#include "sheet/working_formula.h"

// The quantities of Broms' block, in the order of its list.
enum class BromsQuantity {
  Area, Intensity, SafetyFactor, Load, Height, Base, UnitWeight, FrictionAngle, Radians, Sine, Kp, CubicFactor,
  LastIterate, LastStep, Root, Cohesion, F, Moment, G, Depth, DesignDepth, Ratio,
  Count
};

inline constexpr size_t kBromsQuantityCount = static_cast<size_t>(BromsQuantity::Count);

// The lines of a sand's block or of a clay's (the two cases with a figure).
const WorkingBlockDescription& bromsWorkingDescription(BromsCase soilCase);

// The values the library stored for `broms`, a figure of `design`.
std::array<double, kBromsQuantityCount> bromsWorkingValues(const SignDesign& design, const BromsDepth& broms);
