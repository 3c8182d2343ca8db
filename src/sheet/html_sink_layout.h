// What the files of the sheet's sink share: the layout of the signs table,
// and small words of findings.
#pragma once

#include <string>
#include <string_view>

#include "check/finding.h"

namespace sheet_layout {

// The columns of the signs table.
inline constexpr int kSignColumns = 12;
// Signs per table: each table is a group the screen lays out when it comes
// into view, so a problem of thousands of signs opens at once.
inline constexpr int kSignsPerTable = 20;

inline std::string_view severityClass(Severity severity) { return severityWord(severity); }

// Whether a finding's column names a field, rather than the card as a whole
// (whose findings point at its first column).
inline bool pointsAtField(FindingKind kind) { return kindEntry(kind).place == FindingPlace::Field; }

}  // namespace sheet_layout
