// The names the user types for the deck and the report, and the paths that
// are opened and reported for them.
#pragma once

#include <string>
#include <string_view>

// Returns the typed name trimmed of leading and trailing blanks and made
// absolute against `workingDirectory` (no resolution of links or ".."); an
// empty text for a name of blanks only. An empty `workingDirectory` leaves a
// relative name as it is.
std::string absoluteFileName(std::string_view typed, std::string_view workingDirectory);

// As above, against the process's working directory.
std::string absoluteFileName(std::string_view typed);
