// A deck re-keyed: every soil and sign card written again with each value in
// the shortest text with a point that signfound reads back as the value it
// read from the card; every other card, and every line end, byte for byte.
#pragma once

#include <string>

#include "keying/keying_report.h"
#include "table/byte_source.h"

struct RekeyCounts {
  long errors = 0;
  long notes = 0;
  long cardsRekeyed = 0;
};

// Reads the deck from `in` to its end and writes it re-keyed to `out`. A
// place where signfound would stop (a field that is not a number, the end of
// the deck inside a problem) is an error; the output is then not to be used.
// Throws StatusError when the deck cannot be read (table/byte_source.h).
RekeyCounts rekeyDeck(ByteSource& in, OutputStream& out, KeyingReport& report);
