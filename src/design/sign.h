// One sign card and what the depth solver makes of it. Single precision.
#pragma once

struct SignInput {
  float area = 0;
  float height = 0;
  float depth = 0;  // starting depth
  float intensity = 0;
  float k = 0;
  float targetBase = 0;  // 0 or less: no matching
};

struct SignResult {
  float depth = 0;   // the depth at which the sign was accepted
  float flange = 0;  // the root of the cubic there
  float base = 0;    // the base width computed there
};

enum class SolveStatus { Solved, Missed };

struct SolveOutcome {
  SolveStatus status = SolveStatus::Missed;
  SignResult result;  // meaningful when Solved
};
