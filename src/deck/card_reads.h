// The card and console reads. Each card is read from one record, its
// layout's fields in column order; the reads that fetch the record as well
// raise their failures as RunFailure with the catalogue number, the unit and
// the file name of the source. No read prints anything.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "deck/card_words.h"
#include "deck/deck_reader.h"
#include "deck/real_field_span.h"
#include "design/sign.h"
#include "design/soil.h"

// A card of real fields read from one record: the values, or the index of
// the first field that is not a number (a conversion error).
template <class Card>
struct RealCardRead {
  Card card{};
  int badField = -1;  // -1 when every field read
  bool ok() const { return badField < 0; }
};

// The words of `record` read with the control layout.
CardWords readCardWords(std::string_view record);

// The soil or sign card held by `record`. Fills `spans` (one per field, up to
// and including the first bad one) when given.
RealCardRead<SoilParameters> readSoilCard(std::string_view record, std::array<RealFieldSpan, 4>* spans = nullptr);
RealCardRead<SignInput> readSignCard(std::string_view record, std::array<RealFieldSpan, 6>* spans = nullptr);

// The values a soil or sign card reads, in its fields' order; empty when it
// cannot be read. What advice is proved against: signfound's own reading.
std::vector<float> readCardValues(std::string_view record, bool soilCard);

// Returns the next card read with the control layout, or nullopt at the end
// of the deck. Raises 39 or 98.
std::optional<CardWords> readCardWords(DeckReader& deck);

// Returns the soil card. Raises 24 at the end of the deck, 39, 64 or 98.
SoilParameters readSoilCard(DeckReader& deck);

// Returns the sign card. Raises 24 at the end of the deck, 39, 64 or 98.
SignInput readSignCard(DeckReader& deck);

// Returns the catalogue number of a failed record fetch: 24, 39 or 98.
int fetchFailureNumber(ReadFailure failure);

// Returns the whole next line of the console (never cut). Raises 24, 39 or 98
// on unit 5, "CONIN$".
std::string readNameLine(DeckReader& console);

// Returns the first character of the next console line, a blank for an empty
// line. Raises 24, 39 or 98 on unit -4, "CONIN$".
char readReply(DeckReader& console);
