// The exit statuses of signfound-check and signfound-deck, which their
// manual pages give: the worse of two is the higher.
#pragma once

namespace tool_exit {
inline constexpr int kClean = 0;       // nothing found; the deck written with nothing to say
inline constexpr int kWarnings = 1;    // warnings only; the deck written with them
inline constexpr int kErrors = 2;      // an error where signfound would stop; nothing written
inline constexpr int kUnreadable = 3;  // an input unread, the output unwritten, a wrong command line

// signfound-check --compare's, as diff's: the same results, a result moved,
// trouble.
inline constexpr int kCompareSame = 0;
inline constexpr int kCompareMoved = 1;
inline constexpr int kCompareTrouble = 2;
}  // namespace tool_exit
