// The slips that spoil a whole card, found from its text as a person keyed
// it: a blank line, a sentinel of four nines, a comma for a decimal point or
// between thousands, a comma after a full field, a sign card where the soil
// card is due or a soil card where a sign card is due, numbers keyed apart from their
// columns, a field left blank. Each is one finding naming the cause and how
// to key the card; what follows from it on the card is not said again.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/card_view.h"
#include "check/finding.h"

struct CardCause {
  FindingKind kind;
  long column;  // from 1
  std::string message;
};

// The slip that spoils a soil or sign card `view` (role Soil or Sign), or
// nullopt. `problem` names the card's problem in a sentence; `soilRecord` is
// its soil card as keyed, for a sign card (empty for a soil card).
std::optional<CardCause> findKeyingCause(const CardView& view, std::string_view problem,
                                         std::string_view soilRecord = {});

// The encoding a deck was saved in when its first line shows one other than
// plain text (a byte-order mark, UTF-16), in words; empty otherwise.
std::string_view deckEncoding(std::string_view firstLine);
