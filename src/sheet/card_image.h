// A card drawn as an 80-column image for the calculation sheet: a ruler,
// each field boxed with its name above and the value read below, the bytes
// in their columns, and marks at the columns that findings point at.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "check/card_view.h"
#include "check/finding.h"

// Appends the card image of `view` with marks for `findings`.
void appendCardImage(std::string& out, const CardView& view, std::span<const Finding> findings);

// Appends `value` with its unit as the sheet writes it (degrees as a sign).
void appendValue(std::string& out, float value, std::string_view unit);

// The last column a field's box covers: to its comma when a comma ended it.
long boxLast(const FieldView& field);

// The card's field whose box holds `column`, or null.
const FieldView* fieldAt(const CardView& view, long column);
