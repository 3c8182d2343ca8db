/*
 * Builds the checker's CardView of a control, soil or sign card. For soil and sign cards,
 * realCardView reuses the field spans on the card when their widths match the layout. Otherwise it
 * reads the card text again with that layout's card read. Either way, each field gets its columns,
 * text, value, and flags for implied decimals and for a number cut at its last column. The control
 * view slices fixed columns from kControlFieldTable and reads no numbers.
 */
#include "check/card_view.h"

#include <algorithm>

#include "check/card_fields.h"
#include "deck/card_layouts.h"
#include "deck/card_reads.h"

namespace {

// Whether `fields` were read with `layout`: the soil and sign layouts differ
// in their first width.
template <size_t N, class Card>
bool readWith(std::span<const RealFieldSpan> fields, const std::array<RealField<Card>, N>& layout) {
  // No fields, or more than the layout has, cannot come from it; only the fields present are
  // compared, so a partial read still matches.
  if (fields.empty() || fields.size() > N) return false;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].width != layout[i].width) return false;
  return true;
}

template <size_t N, class Card>
CardView realCardView(const DeckCard& card, CardRole role, const std::array<CardFieldEntry, N>& names,
                      const std::array<RealField<Card>, N>& layout,
                      RealCardRead<Card> (*read)(std::string_view, std::array<RealFieldSpan, N>*)) {
  CardView view;
  view.line = card.line;
  view.role = role;
  view.record = card.text;
  // The walk hands on the fields it read; a card read elsewhere is read here.
  std::array<RealFieldSpan, N> spans{};
  if (readWith(card.fields, layout)) {
    std::copy(card.fields.begin(), card.fields.end(), spans.begin());
    view.fieldCount = card.fields.size();
    // Only the last handed-on field is checked for a missing value: badField is its index when it
    // has none, else -1.
    view.badField = card.fields.back().value ? -1 : static_cast<int>(view.fieldCount) - 1;
  } else {
    const RealCardRead<Card> result = read(card.text, &spans);
    view.badField = result.badField;
    // A failed read shows the fields up to and including the bad one: badField 2 gives three
    // fields.
    view.fieldCount = result.ok() ? N : static_cast<size_t>(result.badField) + 1;
  }
  for (size_t i = 0; i < view.fieldCount; ++i) {
    FieldView& field = view.fields[i];
    const RealFieldSpan& span = spans[i];
    field.name = names[i].name;
    field.unit = names[i].unit;
    // Columns count from 1: a span starting at byte 10 with width 10 covers columns 11 to 20.
    field.firstColumn = static_cast<long>(span.start) + 1;
    field.lastColumn = static_cast<long>(span.start + span.width);
    field.text = span.text;
    field.real = true;
    field.decimals = layout[i].decimals;
    field.value = span.value;
    field.endedByComma = span.endedByComma;
    // A zero value never counts as implied decimals, since scaling 0 changes nothing.
    field.impliedDecimals = span.value && *span.value != 0.0f && hasImpliedDecimals(span.text);
    // A digit or point in the last column with another right after it.
    const size_t last = span.start + span.width - 1;
    // For a field ending at column 10, the text "12345" keyed in columns 8 to 12 puts number bytes
    // in columns 10 and 11, so it is cut; a comma-ended field is never cut.
    field.cut = !span.endedByComma && last + 1 < card.text.size() && isNumberByte(card.text[last]) &&
                isNumberByte(card.text[last + 1]);
  }
  return view;
}

}  // namespace

bool hasImpliedDecimals(std::string_view text) {
  bool digit = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') digit = true;
    // A point, or an exponent (which a sign right after the mantissa may
    // also start), sets the scale itself.
    if (c == '.' || c == 'E' || c == 'e' || c == 'D' || c == 'd' || c == 'Q' || c == 'q') return false;
    // "125" and "-12" give true, because a sign before any digit is allowed; "1.25" and "12-3"
    // give false, and a text without digits gives false.
    if ((c == '+' || c == '-') && digit) return false;
  }
  return digit;
}

CardView controlCardView(const DeckCard& card, CardRole role) {
  CardView view;
  view.line = card.line;
  view.role = role;
  view.record = card.text;
  // All four fields are always shown; those past the end of a short record keep empty text, and
  // the one it ends inside gets only what remains.
  view.fieldCount = kControlFieldTable.size();
  long column = 1;
  for (size_t i = 0; i < kControlFieldTable.size(); ++i) {
    FieldView& field = view.fields[i];
    const long width = static_cast<long>(kControlFieldTable[i].width);
    field.name = kControlFieldTable[i].name;
    field.firstColumn = column;
    field.lastColumn = column + width - 1;
    const size_t start = static_cast<size_t>(column - 1);
    if (start < card.text.size()) field.text = card.text.substr(start, static_cast<size_t>(width));
    column += width;
  }
  return view;
}

CardView soilCardView(const DeckCard& card) {
  return realCardView<4, SoilParameters>(card, CardRole::Soil, kSoilFieldTable, kSoilCardLayout, readSoilCard);
}

CardView signCardView(const DeckCard& card, CardRole role) {
  return realCardView<6, SignInput>(card, role, kSignFieldTable, kSignCardLayout, readSignCard);
}
