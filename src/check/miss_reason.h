// Why a sign was missed, as the tables name it and as the sheet says it.
#pragma once

#include <string>
#include <string_view>

#include "design/depth_solver.h"

enum class MissReason {
  None,        // solved
  KZero,       // K is 0: the cubic changes sign at no depth
  NoStrength,  // the soil's cohesion and friction terms are both 0
  NoRoot,      // Newton's iteration gave up
  DepthLimit,  // the solver's count of depth increases ran out
};

// The name the tables give it ("k-zero"); empty for None.
constexpr std::string_view missReasonName(MissReason reason) {
  switch (reason) {
    case MissReason::None:
      break;
    case MissReason::KZero:
      return "k-zero";
    case MissReason::NoStrength:
      return "no-strength";
    case MissReason::NoRoot:
      return "no-root";
    case MissReason::DepthLimit:
      return "depth-limit";
  }
  return {};
}

// A few words for a table cell; the finding says it in full.
inline std::string missReasonWords(MissReason reason) {
  switch (reason) {
    case MissReason::None:
      break;
    case MissReason::KZero:
      return "K is 0";
    case MissReason::NoStrength:
      return "the soil has no strength";
    case MissReason::NoRoot:
      return "Newton's iteration found no root";
    case MissReason::DepthLimit:
      return "no depth within " + std::to_string(kSolverCountLimit) + " steps";
  }
  return {};
}
