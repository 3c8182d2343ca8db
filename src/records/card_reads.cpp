/*
 * Reads one fixed-column record at a time from a DeckReader and turns it into a control card, a
 * soil or sign card of reals, a console name line or a one-character reply. Every read goes
 * through fetchRecord, which turns the reader's failure into a run error on the unit and file name
 * it is given. FixedFieldReader then takes the layout's fields left to right from that record, and
 * text fields land one after another in a single buffer that is then cut into their destinations.
 */
#include "records/card_reads.h"

#include <array>
#include <cstring>
#include <span>
#include <string_view>

#include "records/card_layouts.h"
#include "records/fixed_field_reader.h"
#include "run/logical_unit.h"
#include "run/run_error.h"

namespace {

// Fetches one record, raising the failure on `unit` / `fileName`. Returns
// false at the end of the source when `endIsNormal`, and raises 24 otherwise.
bool fetchRecord(DeckReader& source, std::string_view* record, bool endIsNormal, int unit,
                 std::string_view fileName) {
  // Only readCardWords passes endIsNormal; for every other read, end of file raises an error.
  switch (source.readRecord(record)) {
    case ReadFailure::None:
      return true;
    case ReadFailure::EndOfFile:
      if (endIsNormal) return false;
      raiseRunError(err::kEndOfFile, unit, std::string(fileName));
    case ReadFailure::ReadError:
      raiseRunError(err::kReadError, unit, std::string(fileName));
    case ReadFailure::OutOfMemory:
      raiseRunError(err::kBufferOutOfMemory, unit, std::string(fileName));
  }
  raiseRunError(err::kReadError, unit, std::string(fileName));
}

// Reads the text fields of `layout` into consecutive stores.
template <size_t N>
void readTextFields(FixedFieldReader& fields, const std::array<TextField, N>& layout, std::span<char> stores) {
  // at moves on by each field's storeLength, so a field's store starts at the sum of the lengths
  // before it: lengths 4 and 8 put the second field at offset 4.
  size_t at = 0;
  for (const TextField& field : layout) {
    fields.readText(field.width, stores.subspan(at, field.storeLength));
    at += field.storeLength;
  }
}

// Reads one card of real fields from the deck. Raises 24, 39, 64 or 98.
template <class Card, size_t N>
Card readRealCard(DeckReader& deck, const std::array<RealField<Card>, N>& layout) {
  std::string_view record;
  fetchRecord(deck, &record, false, deck.unit(), deck.fileName());
  FixedFieldReader fields(record);
  Card card{};
  for (const RealField<Card>& field : layout) {
    // A field that does not convert stops the read with a conversion error, so no partly filled
    // card is returned.
    std::optional<float> value = fields.readReal(field.width, field.decimals);
    if (!value) raiseRunError(err::kConversionError, deck.unit(), deck.fileName());
    // field.target is a pointer to a member of Card, so the layout decides which member each
    // column fills.
    card.*field.target = *value;
  }
  return card;
}

}  // namespace

std::optional<CardWords> readCardWords(DeckReader& deck) {
  std::string_view record;
  if (!fetchRecord(deck, &record, true, deck.unit(), deck.fileName())) return std::nullopt;
  FixedFieldReader fields(record);
  std::array<char, storeLength(kControlCardLayout)> stores;
  readTextFields(fields, kControlCardLayout, stores);
  CardWords words;
  // This ties the layout's total store length to the four members, so a layout that no longer
  // fills them exactly fails to compile; the loop below must keep the layout's field order.
  static_assert(sizeof(stores) == sizeof(words.marker) + sizeof(words.programCode) +
                                      sizeof(words.problemNumber) + sizeof(words.title));
  const char* at = stores.data();
  for (std::span<char> word : {std::span<char>(words.marker), std::span<char>(words.programCode),
                               std::span<char>(words.problemNumber), std::span<char>(words.title)}) {
    std::memcpy(word.data(), at, word.size());
    at += word.size();
  }
  return words;
}

SoilParameters readSoilCard(DeckReader& deck) { return readRealCard(deck, kSoilCardLayout); }

SignInput readSignCard(DeckReader& deck) { return readRealCard(deck, kSignCardLayout); }

std::string readNameLine(DeckReader& console) {
  std::string_view record;
  fetchRecord(console, &record, false, unit::kDeck, unit::kConsoleInName);
  FixedFieldReader fields(record);
  std::array<char, storeLength(kNameLineLayout)> stores;
  readTextFields(fields, kNameLineLayout, stores);
  // A name longer than the layout is kept whole, not cut at its last cell.
  std::string name(stores.data(), stores.size());
  // position() is the column after the last layout field; anything past it is appended unchanged.
  if (record.size() > fields.position()) name.append(record.substr(fields.position()));
  return name;
}

char readReply(DeckReader& console) {
  std::string_view record;
  fetchRecord(console, &record, false, unit::kConsoleReply, unit::kConsoleInName);
  FixedFieldReader fields(record);
  std::array<char, storeLength(kReplyLayout)> stores;
  readTextFields(fields, kReplyLayout, stores);
  return stores[0];
}
