// Text keyed in a number field, named by what it is: a unit after the
// number, feet and inches, a fraction, a ratio, dimensions, a spreadsheet's
// error value, quotes or an apostrophe around it, a letter for a digit, a
// point keyed twice, a percent sign. Each is read by a rule over the units
// table and the deck's own readers, never by a list of examples, and a
// keying is advised only where one reading is left and it reads back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "check/card_view.h"

// The marks a spreadsheet or a word processor puts around text: the straight
// quotes and the typographic ones of several languages, in UTF-8.
struct QuoteMark {
  std::string_view bytes;
  std::string_view name;  // "a double quote"
  bool ascii;
};

// The quote mark `text` starts with, or nullptr.
const QuoteMark* leadingQuote(std::string_view text);
// The quote mark `text` ends with, or nullptr.
const QuoteMark* trailingQuote(std::string_view text);

// The clause a run-ends finding gives for field `field` of `view`, which
// signfound cannot read as a number, when its text is one of the forms
// above; nullopt otherwise. `nonAscii` is set when the clause names the
// field's bytes outside ASCII (a typographic quote), said by it alone.
std::optional<std::string> numberTextCause(const CardView& view, size_t field, bool& nonAscii);

// The record between the quote marks that enclose it whole, blanks outside
// them aside, with the mark; nullopt when it is not so enclosed.
struct QuotedRecord {
  const QuoteMark* mark;
  size_t first;  // of the opening mark, from 0
  size_t last;   // of the closing mark's first byte, from 0
  std::string_view inner;
};
std::optional<QuotedRecord> quotedRecord(std::string_view record);
