// One deck walked into a sink: the checker over the deck's walk, and for a
// sink that asks for them, the cards after the line where signfound stops.
#pragma once

#include "check/check_sink.h"
#include "deck/deck_reader.h"

// Walks the deck from the reader's position to its end into `sink`, from
// deckStarted to deckFinished; returns the checker's summary.
DeckSummary walkDeckInto(DeckReader& reader, const DeckInfo& deck, CheckSink& sink);
