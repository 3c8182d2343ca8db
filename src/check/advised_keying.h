// The texts the checker advises keying, proved before they are advised: each
// is read back by the deck's own field reader and must give the value meant.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "check/card_view.h"

// A value rounded for a person to key: two decimals.
double keyableValue(double value);

// `value` (rounded to two decimals) as keyed with its point, shortest; the
// text of a message's advice.
std::string keyableText(double value);

// The text to key in field `field` (0-based) of a soil or sign card: the
// rounded value with its point, right-justified in the field's columns, or
// nullopt when it does not fit or the reader would take it otherwise.
std::optional<std::string> advisedField(CardRole role, size_t field, double value);

// A whole soil or sign card keyed from `values` (one per field), each field
// right-justified with its point: nullopt when one does not fit or the card
// reads back otherwise.
std::optional<std::string> advisedCard(CardRole role, std::span<const double> values);

// A soil or sign card of `values` (the first fields; those after read 0)
// separated by commas: each keyed as `keyed` gives it (a point added) where
// that text is shorter than its field, else in its shortest text with a
// point, so that the comma after it ends its own field and not the next;
// a text that fills its field exactly stands without a comma. Nullopt when
// one does not fit or the card reads back otherwise.
std::optional<std::string> commaCard(CardRole role, std::span<const double> values,
                                     std::span<const std::string_view> keyed = {});

// The values of a soil or sign card view whose every field read as a number;
// empty otherwise.
std::vector<double> cardValues(const CardView& view);
