// The coefficients of a problem's soil, derived once from its soil card.
#pragma once

#include "design/soil.h"

// Returns the cohesion term, friction term and reported friction angle of
// soil. Pure; cannot fail.
SoilCoefficients deriveSoilCoefficients(SoilParameters soil);
