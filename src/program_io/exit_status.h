// The exit statuses of signfound-check and signfound-deck, which their
// manual pages give: the worse of two is the higher.
#pragma once

namespace tool_exit {
inline constexpr int kClean = 0;       // nothing found; the deck written with nothing to say
inline constexpr int kWarnings = 1;    // warnings only; the deck written with them
inline constexpr int kErrors = 2;      // an error where signfound would stop; nothing written
inline constexpr int kUnreadable = 3;  // an input unread, the output unwritten, a wrong command line
}  // namespace tool_exit
