/*
 * Turns numbers into card text a person can key, and checks each text before offering it.
 * keyableValue rounds a value and keyableText prints it. advisedField right-justifies that text in
 * one field and reads it back with the deck's fixed-field reader. advisedCard joins such fields
 * and reads the whole card again with the soil or sign card read. commaCard builds a
 * comma-separated card instead and reads it back through readCardValues. Any text that does not
 * read back to the float it was built from gives nullopt.
 */
#include "check/advised_keying.h"

#include <cmath>

#include "base/text_forms.h"
#include "check/card_fields.h"
#include "deck/card_reads.h"
#include "deck/fixed_field_reader.h"

namespace {

// A Soil role takes the soil table and every other role the sign table; `field` must be below
// fieldCountOf(role), which callers check first.
const CardFieldEntry& entryOf(CardRole role, size_t field) {
  return role == CardRole::Soil ? kSoilFieldTable[field] : kSignFieldTable[field];
}

size_t fieldCountOf(CardRole role) { return role == CardRole::Soil ? kSoilFieldTable.size() : kSignFieldTable.size(); }

}  // namespace

// Rounds at hundredths: 31.4159 becomes 3141.59, then 3142, then 31.42.
double keyableValue(double value) { return std::round(value * 100.0) / 100.0; }

std::string keyableText(double value) {
  std::string text = shortestDecimal(static_cast<float>(keyableValue(value)));
  // A whole number such as 30 gets a point, "30.", so the reader does not apply the field's
  // implied decimals; exponent text is left as it is and refused by advisedField.
  if (text.find('.') == std::string::npos && text.find('e') == std::string::npos) text += '.';
  return text;
}

std::optional<std::string> advisedField(CardRole role, size_t field, double value) {
  if (field >= fieldCountOf(role)) return std::nullopt;
  const CardFieldEntry& entry = entryOf(role, field);
  const std::string text = keyableText(value);
  // A text too long for the field, or in exponent form, is refused rather than cut.
  if (text.size() > entry.width || text.find('e') != std::string::npos) return std::nullopt;
  // Pads on the left with blanks: "30." in a 10-column field becomes seven blanks and then "30.".
  const std::string keyed = std::string(entry.width - text.size(), ' ') + text;
  FixedFieldReader reader(keyed);
  const std::optional<float> read = reader.readReal(entry.width, entry.decimals);
  // The read-back must equal the float of the rounded value, not of the raw one, since the rounded
  // value is what the text holds.
  if (!read || *read != static_cast<float>(keyableValue(value))) return std::nullopt;
  return keyed;
}

std::optional<std::string> advisedCard(CardRole role, std::span<const double> values) {
  // Exactly one value per field; a span that is short or long gives nullopt.
  if (values.size() != fieldCountOf(role)) return std::nullopt;
  std::string card;
  for (size_t i = 0; i < values.size(); ++i) {
    const std::optional<std::string> field = advisedField(role, i, values[i]);
    if (!field) return std::nullopt;
    card += *field;
  }
  // The whole card read as the walk reads it.
  if (role == CardRole::Soil) {
    const RealCardRead<SoilParameters> read = readSoilCard(card);
    // The members are listed in layout order because got[i] is compared with values[i].
    const float got[] = {read.card.frictionAngle, read.card.cohesion, read.card.unitWeight, read.card.safetyFactor};
    for (size_t i = 0; i < values.size(); ++i)
      if (!read.ok() || got[i] != static_cast<float>(keyableValue(values[i]))) return std::nullopt;
  } else {
    // Any role but Soil is read as a six-field sign card.
    const RealCardRead<SignInput> read = readSignCard(card);
    const float got[] = {read.card.area,      read.card.height, read.card.depth,
                         read.card.intensity, read.card.k,      read.card.targetBase};
    for (size_t i = 0; i < values.size(); ++i)
      if (!read.ok() || got[i] != static_cast<float>(keyableValue(values[i]))) return std::nullopt;
  }
  return card;
}

namespace {

// The values a soil or sign card reads, or empty when it cannot be read.
std::vector<float> readBack(CardRole role, std::string_view card) { return readCardValues(card, role == CardRole::Soil); }

// Unlike keyableText, this also adds a point to exponent text; commaCard refuses such text
// afterwards.
std::string withPoint(std::string text) {
  if (text.find('.') == std::string::npos) text += '.';
  return text;
}

}  // namespace

std::optional<std::string> commaCard(CardRole role, std::span<const double> values,
                                     std::span<const std::string_view> keyed) {
  // `values` may cover only the first fields; the fields after them must read back as 0.
  if (values.empty() || values.size() > fieldCountOf(role)) return std::nullopt;
  std::string card;
  for (size_t i = 0; i < values.size(); ++i) {
    const size_t width = entryOf(role, i).width;
    const bool last = i + 1 == values.size();
    // Room for the text before the comma that ends the field within it.
    const size_t room = last ? width : width - 1;
    const std::string_view given = i < keyed.size() ? trimmed(keyed[i]) : std::string_view();
    std::string text = given.empty() ? std::string() : withPoint(std::string(given));
    // The person's own text is kept when it fits the room; otherwise the shortest text of the
    // unrounded value is used. For a 10-column field that is not last, the room is 9.
    if (text.empty() || text.size() > room) text = withPoint(shortestDecimal(static_cast<float>(values[i])));
    // 'e' and 'E' refuse exponents; 'n' and 'N' refuse texts such as "nan" and "inf".
    if (text.find_first_of("eEnN") != std::string::npos || text.size() > width) return std::nullopt;
    card += text;
    // The last field never takes a comma.
    if (!last && text.size() < width) card += ',';
  }
  const std::vector<float> got = readBack(role, card);
  if (got.empty()) return std::nullopt;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != (i < values.size() ? static_cast<float>(values[i]) : 0.0f)) return std::nullopt;
  return card;
}

// Returns empty at the first field without a value, so a partly read card gives no values rather
// than a prefix.
std::vector<double> cardValues(const CardView& view) {
  std::vector<double> values;
  for (size_t i = 0; i < view.fieldCount; ++i) {
    if (!view.fields[i].value) return {};
    values.push_back(*view.fields[i].value);
  }
  return values;
}
