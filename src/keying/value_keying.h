// Keying one value into one real field of a card: the shortest text with a
// decimal point that signfound's own field reader takes back as exactly that
// single-precision value.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Returns the text for `value` (without padding: right-justify it) in a field of `width` columns with `decimals`
// implied decimals, or nullopt when no text with a point fits. Every text is
// proved by reading it back, right-justified, through the deck's field
// reader. Of the texts with the fewest digits it prefers, in this order, a
// plain decimal with a leading zero ("0.0032", "30."), one without it
// (".0032"), one with an exponent ("1.5E-7"), and a text that leaves the
// field's first column blank over one that fills the field.
std::optional<std::string> keyValue(float value, size_t width, int decimals);

// Returns the digits without a point that the field's implied decimals read
// as exactly `value` ("1234567" for 123.4567 with 4), for a value no text
// with a point fits; nullopt when they do not fit either.
std::optional<std::string> keyWithoutPoint(float value, size_t width, int decimals);

// The values nearest to `value` on either side that do fit the field (each
// absent when none is found), for the message of a value that does not, and
// for --round.
struct FittingNeighbours {
  std::optional<float> below;
  std::optional<float> above;
};
FittingNeighbours fittingNeighbours(float value, size_t width, int decimals);

// True when the field reader takes `text`, right-justified in `width`
// columns with `decimals` implied decimals, as exactly `value` (bit for bit;
// the reader has one NaN, so any NaN for a NaN).
bool readsBackAs(std::string_view text, size_t width, int decimals, float value);
