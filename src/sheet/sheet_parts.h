// A sheet too long for a browser to print at once is printed in parts: each
// part is the sheet of a range of the deck's lines, cut where a problem
// starts when one is near, so that the parts together hold every card once.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "check/check_sink.h"

// The lines of a deck one sheet shows; all of them unless --lines says.
struct LineRange {
  long first = 1;
  long last = std::numeric_limits<long>::max();

  bool whole() const { return first <= 1 && last == std::numeric_limits<long>::max(); }
  bool holds(long line) const { return line >= first && line <= last; }
};

// "FIRST-LAST", "FIRST-" (to the deck's end) or "LINE"; lines count from 1.
bool parseLineRange(std::string_view text, LineRange& range);

// One part to print: its lines, the problems it opens or continues, and the
// signs it holds.
struct SheetPart {
  long firstLine = 1;
  long lastLine = 0;
  int firstProblem = 0;  // in deck order, from 1; 0 when no card of a problem is in it
  int lastProblem = 0;
  int signs = 0;
};

// Signs in a part at most. A browser printed the sheet of 500 signs in some
// 20 s, of 2 000 in two minutes, and of 10 000 never: it stalled once it had
// laid out the pages, its renderer at 8.8 GB.
inline constexpr int kSignsPerPart = 500;

// Cuts a deck into parts as its walk hands on the cards. A part is cut when
// it would pass its signs: at the start of its last problem if that leaves
// it half full or more, else at the sign card, so that a problem of
// thousands of signs is cut too.
class SheetParts {
 public:
  explicit SheetParts(int signsPerPart = kSignsPerPart) : signsPerPart_(signsPerPart) {}
  void cardChecked(const CheckedCard& card);
  // After the deck's last card: the parts, which end at it. (Not at the line
  // a run stops at: the cards after it are on the sheet too.)
  const std::vector<SheetPart>& finish();
  long lastLine() const { return lastLine_; }

 private:
  // The open part's last control card, where it may yet be cut.
  struct ProblemStart {
    long line = 0;
    int problem = 0;
    int signsBefore = 0;
    int problemBefore = 0;
  };
  int signsPerPart_;
  std::vector<SheetPart> parts_;
  ProblemStart start_;
  int problem_ = 0;  // the last problem met
  long lastLine_ = 0;
};

// "lines 1–1203", "line 7" or "lines 1204–end", as the sheet names a part.
void appendLineRangeText(std::string& out, long first, long last);
