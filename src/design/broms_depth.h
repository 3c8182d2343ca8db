// A second opinion on a design's embedment: the depth Broms' method gives a
// rigid free-head shaft of the design's base under the deck's own factored
// load at the height to the load, in the soil of the card. A different
// method, not a check of the deck's: it counts other resistance.
#pragma once

#include <string_view>

#include "design/sign.h"
#include "design/soil.h"

// Which of Broms' two cases a row falls in, or why it has no figure.
enum class BromsCase {
  Cohesionless,   // c = 0, phi > 0: passive pressure 3 Kp gamma z on the width
  Cohesive,       // phi = 0, c > 0: 9 su on the width below 1.5 b
  Trial,          // no target base: the base of a trial depth is no design
  Missed,         // the solver gave no result
  MixedSoil,      // both cohesion and friction: the method has no c-phi case
  NoStrength,     // neither cohesion nor friction
  OutsideMethod,  // a base, load, height or unit weight the method cannot take
};

// The figure and every value it was worked from, each as stored (single
// precision, every formula evaluated in double in the order written), so
// that a working printed from it recomputes to the same depth.
struct BromsDepth {
  BromsCase soilCase = BromsCase::OutsideMethod;
  float depth = 0;  // L, ft; only for Cohesionless and Cohesive
  // The inputs, from the cards and the design.
  float base = 0;    // b, the design's base, ft
  float load = 0;    // H, AREA x p x S.F., lb
  float height = 0;  // e, ft
  // Cohesionless: the sine of the deck's angle, Kp = (1 + sin) / (1 - sin)
  // (that is tan^2(45 + phi/2)), and the cubic's leading factor 0.5 gamma b Kp.
  float sine = 0;
  float kp = 0;
  float cubicFactor = 0;  // lb/ft^3
  // Newton's last step, L = lastIterate - lastStep, in doubles never
  // stored, so that it can be worked again from print.
  double lastIterate = 0;  // ft
  double lastStep = 0;     // ft
  // Cohesive: f = H / (9 su b), M = H (e + 1.5 b + 0.5 f), g = sqrt(M / (2.25 b su)).
  float f = 0;       // ft
  float moment = 0;  // lb ft
  float g = 0;       // ft

  bool hasDepth() const { return soilCase == BromsCase::Cohesionless || soilCase == BromsCase::Cohesive; }
};

// Broms' depth for one sign row: solved for a target base, in a soil of one
// kind, with a positive base, load and unit weight. Pure.
BromsDepth bromsDepth(const SignInput& sign, const SoilParameters& soil, const SolveOutcome& outcome);

// Why a row has no figure, in a few words ("a trial: ..."); empty for a figure.
std::string_view bromsReason(BromsCase soilCase);

// The positive root L of factor L^3 = load (height + L): factor and load
// positive, height 0 or more (else NaN). Newton's method from an upper bound
// of the root, where the cubic is convex and rising, so every step falls
// toward the root; it stops where a step no longer falls.
double bromsCubicRoot(double factor, double load, double height);

// The same root, the iterate its last step was taken from and that step
// (the root itself and 0 when no step fell).
struct BromsRoot {
  double root = 0;
  double lastIterate = 0;
  double lastStep = 0;
};
BromsRoot bromsCubicNewton(double factor, double load, double height);
