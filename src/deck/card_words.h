// What the deck's card reads give: the words of a card read with the control
// layout, and the header of the problem such a card opens.
#pragma once

#include <array>

using Word = std::array<char, 4>;

// What makes a card a control card: an asterisk in column 1 and, on the
// deck's first card only, the program code in columns 2-4.
inline constexpr Word kControlMarker = {'*', ' ', ' ', ' '};
inline constexpr Word kProgramCode = {'K', '7', '1', ' '};

struct CardWords {
  Word marker{};                  // column 1, then three blanks
  Word programCode{};             // columns 2-4, then one blank
  Word problemNumber{};           // columns 5-8
  std::array<char, 72> title{};   // columns 9-80, as 18 words
};

struct ProblemHeader {
  Word problemNumber{};
  std::array<char, 72> title{};
};
