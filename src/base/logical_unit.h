// The numbered connections that error reports name.
#pragma once

#include <string_view>

namespace unit {
// Console input while the names are read, then the deck.
inline constexpr int kDeck = 5;
// Console output while the prompts are written, then the report.
inline constexpr int kReport = 6;
// Console input for the overwrite reply.
inline constexpr int kConsoleReply = -4;
// Console output for the overwrite question and the closing message.
inline constexpr int kConsoleMessage = -1;

inline constexpr std::string_view kConsoleInName = "CONIN$";
inline constexpr std::string_view kConsoleOutName = "CONOUT$";
}  // namespace unit
