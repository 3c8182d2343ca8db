/*
 * Turns one record into card values by reading its layout's fields in column order with a
 * FixedFieldReader. Text layouts go into a run of character stores, which are then split into
 * words. Real layouts go into the card through each field's member pointer. The reads that take a
 * DeckReader fetch the record through fetchRecord, which maps a failure with fetchFailureNumber
 * and raises it on the given unit and file name; the record-only reads report a bad field in
 * badField instead.
 */
#include "deck/card_reads.h"

#include <cstring>
#include <span>

#include "base/logical_unit.h"
#include "base/run_error.h"
#include "deck/card_layouts.h"
#include "deck/fixed_field_reader.h"

namespace {

// Fetches one record, raising the failure on `unit` / `fileName`. Returns
// false at the end of the source when `endIsNormal`, and raises 24 otherwise.
bool fetchRecord(DeckReader& source, std::string_view* record, bool endIsNormal, int unit,
                 std::string_view fileName) {
  // Only a clean end of file with endIsNormal set yields false. Every other failure, including the
  // end when a card is required, is raised.
  const ReadFailure failure = source.readRecord(record);
  if (failure == ReadFailure::None) return true;
  if (failure == ReadFailure::EndOfFile && endIsNormal) return false;
  raiseRunError(fetchFailureNumber(failure), unit, std::string(fileName));
}

// Reads the text fields of `layout` into consecutive stores.
template <size_t N>
void readTextFields(FixedFieldReader& fields, const std::array<TextField, N>& layout, std::span<char> stores) {
  // at walks the stores, so each field's text lands at the sum of the earlier store lengths; for
  // example, the third name cell starts at 4.
  size_t at = 0;
  for (const TextField& field : layout) {
    fields.readText(field.width, stores.subspan(at, field.storeLength));
    at += field.storeLength;
  }
}

// Describes the field the reader just took, from where it started to where
// the cursor stands now. A comma is the only way the cursor stops short of
// the full width, or lands on a comma in the field's last column.
RealFieldSpan spanOf(std::string_view record, size_t start, size_t end, size_t width) {
  RealFieldSpan span;
  span.start = start;
  span.width = width;
  // For example, record "12.5,3.0" with start 0 and width 7: the reader stops at end 5, past the
  // comma, so endedByComma holds, stop is 4 and the text is "12.5". A record "12345" of width 7
  // gives stop 7, cut to the record's 5 characters. A field that starts past the record keeps an
  // empty text.
  span.endedByComma = end > start && end - 1 < record.size() && record[end - 1] == ',';
  const size_t stop = span.endedByComma ? end - 1 : start + width;
  if (start < record.size()) span.text = record.substr(start, std::min(stop, record.size()) - start);
  return span;
}

template <class Card, size_t N>
RealCardRead<Card> readRealCard(std::string_view record, const std::array<RealField<Card>, N>& layout,
                                std::array<RealFieldSpan, N>* spans) {
  FixedFieldReader fields(record);
  RealCardRead<Card> read;
  for (size_t i = 0; i < N; ++i) {
    const size_t start = fields.position();
    // Each field starts where the previous one's cursor stopped, so a field ended early by a comma
    // moves every later field's start.
    const std::optional<float> value = fields.readReal(layout[i].width, layout[i].decimals);
    if (spans != nullptr) {
      (*spans)[i] = spanOf(record, start, fields.position(), layout[i].width);
      (*spans)[i].value = value;
    }
    // Reading stops at the first bad field; later members stay as card{} made them, and later
    // spans are left untouched.
    if (!value) {
      read.badField = static_cast<int>(i);
      return read;
    }
    read.card.*layout[i].target = *value;
  }
  return read;
}

}  // namespace

int fetchFailureNumber(ReadFailure failure) {
  switch (failure) {
    case ReadFailure::EndOfFile:
      return err::kEndOfFile;
    case ReadFailure::OutOfMemory:
      return err::kBufferOutOfMemory;
    case ReadFailure::None:
    case ReadFailure::ReadError:
      break;
  }
  // None and ReadError alike fall through to the read-error number.
  return err::kReadError;
}

CardWords readCardWords(std::string_view record) {
  FixedFieldReader fields(record);
  // The store holds 84 characters: the three leading fields and the 18 title words, 4 each. The
  // static_assert matches this against CardWords' members, which are filled in the layout's order.
  std::array<char, storeLength(kControlCardLayout)> stores;
  readTextFields(fields, kControlCardLayout, stores);
  CardWords words;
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

RealCardRead<SoilParameters> readSoilCard(std::string_view record, std::array<RealFieldSpan, 4>* spans) {
  return readRealCard(record, kSoilCardLayout, spans);
}

RealCardRead<SignInput> readSignCard(std::string_view record, std::array<RealFieldSpan, 6>* spans) {
  return readRealCard(record, kSignCardLayout, spans);
}

std::vector<float> readCardValues(std::string_view record, bool soilCard) {
  if (soilCard) {
    const RealCardRead<SoilParameters> read = readSoilCard(record);
    // A card with any bad field gives an empty vector rather than partial values.
    if (!read.ok()) return {};
    return {read.card.frictionAngle, read.card.cohesion, read.card.unitWeight, read.card.safetyFactor};
  }
  const RealCardRead<SignInput> read = readSignCard(record);
  if (!read.ok()) return {};
  return {read.card.area, read.card.height, read.card.depth, read.card.intensity, read.card.k, read.card.targetBase};
}

std::optional<CardWords> readCardWords(DeckReader& deck) {
  std::string_view record;
  // Between problems the end of the deck is normal and gives nullopt.
  if (!fetchRecord(deck, &record, true, deck.unit(), deck.fileName())) return std::nullopt;
  return readCardWords(record);
}

SoilParameters readSoilCard(DeckReader& deck) {
  std::string_view record;
  // A soil or sign card is required here, so reaching the end of the deck is raised rather than
  // returned.
  fetchRecord(deck, &record, false, deck.unit(), deck.fileName());
  const RealCardRead<SoilParameters> read = readSoilCard(record);
  if (!read.ok()) raiseRunError(err::kConversionError, deck.unit(), deck.fileName());
  return read.card;
}

SignInput readSignCard(DeckReader& deck) {
  std::string_view record;
  fetchRecord(deck, &record, false, deck.unit(), deck.fileName());
  const RealCardRead<SignInput> read = readSignCard(record);
  if (!read.ok()) raiseRunError(err::kConversionError, deck.unit(), deck.fileName());
  return read.card;
}

std::string readNameLine(DeckReader& console) {
  std::string_view record;
  fetchRecord(console, &record, false, unit::kDeck, unit::kConsoleInName);
  FixedFieldReader fields(record);
  std::array<char, storeLength(kNameLineLayout)> stores;
  readTextFields(fields, kNameLineLayout, stores);
  // A name longer than the layout is kept whole, not cut at its last cell.
  std::string name(stores.data(), stores.size());
  // For example, a 50-character line fills the 42 stores, and the characters past the cursor are
  // appended.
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
