// One card as the checker shows it: what the walk made of it and, field by
// field, the columns, the text as keyed and the value as read. Built from the
// same card reads the walk uses.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "deck/deck_consumer.h"

enum class CardRole {
  Control,   // opens a problem
  Skipped,   // read while looking for a problem, and skipped
  Soil,
  Sign,
  Sentinel,  // ends a problem's signs
};

struct FieldView {
  std::string_view name;
  std::string_view unit;
  long firstColumn = 0;  // from 1, where the reader took it (after any comma shift)
  long lastColumn = 0;   // the last column its width gives it
  std::string_view text; // as keyed: up to a comma or the end of the record
  bool real = false;     // a number field (else text)
  int decimals = 0;      // implied decimals of a number field
  std::optional<float> value;  // a number field's value; nullopt: not a number
  bool endedByComma = false;
  bool impliedDecimals = false;  // digits without point or exponent gave the value
  bool cut = false;              // a digit or point runs on over its last column
};

struct CardView {
  long line = 0;
  CardRole role = CardRole::Skipped;
  SkipReason skipReason = SkipReason::BeforeFirstProblem;  // for Skipped
  std::string_view record;  // valid while the walk's call lasts
  size_t fieldCount = 0;
  std::array<FieldView, 6> fields;
  int badField = -1;  // the field signfound cannot read
};

// The last column a field takes on the card: its comma's, when a comma ended
// it, so that the fields of a comma-shifted card never overlap.
inline long shownLastColumn(const FieldView& field) {
  return field.endedByComma ? field.firstColumn + static_cast<long>(field.text.size()) : field.lastColumn;
}

// The card read with the control layout, in the given role.
CardView controlCardView(const DeckCard& card, CardRole role);

// The card read as a soil card, or as a sign (or sentinel) card.
CardView soilCardView(const DeckCard& card);
CardView signCardView(const DeckCard& card, CardRole role);

// Returns whether the field text holds digits but neither a point nor an
// exponent, so that its layout's implied decimals set the point.
bool hasImpliedDecimals(std::string_view text);

// Returns whether `c` can continue a number keyed across a field's edge.
constexpr bool isNumberByte(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// Returns the number of columns the card views look at, the control card's.
inline constexpr long kCardColumns = 80;
