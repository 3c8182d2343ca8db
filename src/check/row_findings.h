// The finding kinds a sign row carries in every format: those of its own
// card, and those of its problem's control and soil cards marked with the
// card ("soil:unit-slip"), so that a slip on the soil reaches every sign it
// changes. Warnings and errors only, each once, in deck order.
#pragma once

#include <string_view>
#include <vector>

#include "check/check_sink.h"

struct RowKind {
  std::string_view card;  // "control", "soil", or empty for the sign's own card
  FindingKind kind;
};

class RowFindings {
 public:
  // Takes every card as the walk hands it on: a control card starts its
  // problem's kinds, a soil card adds to them; a sign card's kinds are made.
  void cardChecked(const CheckedCard& card);
  // The kinds of the last sign card taken.
  const std::vector<RowKind>& kinds() const { return kinds_; }

 private:
  std::vector<RowKind> problemKinds_;
  std::vector<RowKind> kinds_;
};

// "control:inconsistent-number out-of-range" (CSV) or the same as a JSON list
// of strings.
void appendKindsText(std::string& out, const std::vector<RowKind>& kinds);
void appendKindsJson(std::string& out, const std::vector<RowKind>& kinds);
