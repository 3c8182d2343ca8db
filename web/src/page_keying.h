// A value typed in the page's form keyed into its card's field exactly as
// signfound-deck keys one: the shortest text that signfound reads back as
// the value, right-justified in the field's columns. A value typed with its
// unit ("2.2 ksf") is converted to the deck's by the units table.
#pragma once

#include <string>
#include <string_view>

// Returns {"card": NEW CARD, "keyed": TEXT, "value": VALUE, "unit": THE
// DECK'S, "conversion": WORDS, empty where none was made, "rounded": whether
// the columns held only a value near it, said in its words} with the card
// `card` (a control, soil or sign card, by `role`) whose field `field` (from
// 0) holds
// `typed`; or {"refused": WHY} where the text is no number, its unit is not
// the field's quantity's, or no text of the field's columns reads back as it.
// Of a control card, the problem number (2) and the title (3) are keyed, as
// signfound-deck writes them from a table.
std::string keyFieldForPage(std::string_view card, std::string_view role, int field, std::string_view typed);
