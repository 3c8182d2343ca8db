// The card and console reads: one record each, its layout's fields in column
// order. Failures are raised as RunFailure with the catalogue number, the
// unit and the file name of the source; no read prints anything.
#pragma once

#include <optional>
#include <string>

#include "design/sign.h"
#include "design/soil.h"
#include "records/card_words.h"
#include "records/deck_reader.h"

// Returns the next card read with the control layout, or nullopt at the end
// of the deck. Raises 39 or 98.
std::optional<CardWords> readCardWords(DeckReader& deck);

// Returns the soil card. Raises 24 at the end of the deck, 39, 64 or 98.
SoilParameters readSoilCard(DeckReader& deck);

// Returns the sign card. Raises 24 at the end of the deck, 39, 64 or 98.
SignInput readSignCard(DeckReader& deck);

// Returns the whole next line of the console (never cut). Raises 24, 39 or 98
// on unit 5, "CONIN$".
std::string readNameLine(DeckReader& console);

// Returns the first character of the next console line, a blank for an empty
// line. Raises 24, 39 or 98 on unit -4, "CONIN$".
char readReply(DeckReader& console);
