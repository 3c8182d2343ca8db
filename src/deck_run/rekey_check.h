// A deck looked at by the checker, with the checker's own code, before it
// is re-keyed: re-keying puts a point in every number, and so would hide the
// slips the checker sees in the deck as keyed.
#pragma once

#include <string>
#include <vector>

#include "check/finding.h"
#include "deck_run/bounded_report.h"

struct DeckWarnings {
  // The checker's warnings, and its errors where signfound stops, as its
  // diagnostic lines (NAME:LINE:COLUMN: warning: ... [kind]), the first
  // kShownMessages of them.
  std::vector<std::string> lines;
  std::vector<Severity> severities;
  long warnings = 0;
  long designWarnings = 0;  // of `warnings`: about the design itself, which re-keying keeps in view
  long errors = 0;
  // The errno of a read that failed (0: the deck was read to its end), and
  // the words for it.
  int readError = 0;
  std::string readErrorText;
};

// Whether a warning of `kind` is about the design as keyed (it cannot be
// built, reach its target or be solved), not a keying slip: the re-keyed deck
// gives it again, so re-keying hides nothing of it.
bool aboutTheDesign(FindingKind kind);

// Walks the deck on `fd` from where it stands to its end, as signfound-check
// does; `name` is the deck's name as given ("-": standard input).
DeckWarnings checkBeforeRekey(int fd, const std::string& name);

// Says the lines on standard error through `report`.
void sayWarnings(const DeckWarnings& found, BoundedReport& report);
