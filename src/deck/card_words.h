// What the deck's card reads give: the words of a card read with the control
// layout, and the header of the problem such a card opens.
#pragma once

#include <array>

using Word = std::array<char, 4>;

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
