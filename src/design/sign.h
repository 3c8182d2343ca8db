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

// Why a sign was missed.
enum class MissCause {
  None,          // solved
  DepthLimit,    // 1000 depth increases without a usable root
  NewtonFailed,  // Newton's iteration gave up (a NaN step, or its step limit)
};

struct SolveOutcome {
  SolveStatus status = SolveStatus::Missed;
  SignResult result;  // meaningful when Solved
  MissCause cause = MissCause::None;
  // The path taken: depth increases of 1, target moves of 0.1, Newton steps.
  int depthIncreases = 0;
  int targetMoves = 0;
  int newtonSteps = 0;
};
