// Arbitrary field bytes and widths through the field reader, the number
// grammar and the card reads, each value checked bit for bit against the
// exact reference, conversion errors included.
//
// Input: byte 0 gives the implied decimals, byte 1 the count n (0 to 7) of
// the field reads that follow; the next n bytes are those reads (low six bits
// the width, top two the kind: 3 is a text field, the rest real fields); the
// remaining bytes are the record.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "card_model.h"
#include "memory_file.h"
#include "deck/card_reads.h"
#include "deck/deck_reader.h"
#include "deck/fixed_field_reader.h"
#include "deck/real_conversion.h"
#include "deck/real_field_reference.h"
#include "base/logical_unit.h"
#include "base/run_error.h"

namespace {

using field_reference::Expected;

// The reference's regular expression recurses per character: longer records
// only repeat what shorter ones already cover.
constexpr size_t kMaxRecord = 512;
constexpr const char* kDeckName = "/fuzz/deck.dat";

[[noreturn]] void fail(const std::string& what, std::string_view field, int decimals) {
  std::fprintf(stderr, "WRONG RESULT: %s; field \"", what.c_str());
  for (unsigned char c : field) std::fprintf(stderr, c >= 32 && c < 127 ? "%c" : "\\x%02x", c);
  std::fprintf(stderr, "\" decimals %d\n", decimals);
  std::abort();
}

std::string hex(std::uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", bits);
  return text;
}

// Checks one converted value against the reference for `field`. An exact
// mantissa must match bit for bit; one beyond 2^53 is rounded once more in
// double, so it may differ by one unit in the last place, and may then also
// cross the overflow limit.
void checkValue(std::optional<float> got, std::string_view field, int decimals, const char* where) {
  const Expected want = field_reference::reference(std::string(field), decimals);
  if (want.error && !got) return;
  if (want.mantissaExact) {
    if (want.error)
      fail(std::string(where) + ": value " + hex(std::bit_cast<std::uint32_t>(*got)) + " for an error", field,
           decimals);
    if (!got) fail(std::string(where) + ": error, expected " + hex(want.bits), field, decimals);
    if (std::bit_cast<std::uint32_t>(*got) != want.bits)
      fail(std::string(where) + ": bits " + hex(std::bit_cast<std::uint32_t>(*got)) + ", expected " + hex(want.bits),
           field, decimals);
    return;
  }
  constexpr std::uint32_t kLargest = 0x7F7FFFFFu;
  if (want.error || !got) {
    const std::uint32_t magnitude = got ? std::bit_cast<std::uint32_t>(*got) & 0x7FFFFFFFu : 0;
    if (!want.error && (want.bits & 0x7FFFFFFFu) == kLargest) return;
    if (want.error && magnitude == kLargest) return;
    fail(std::string(where) + ": error disagrees with the reference", field, decimals);
  }
  const std::uint32_t a = std::bit_cast<std::uint32_t>(*got), b = want.bits;
  const bool sameSign = (a >> 31) == (b >> 31);
  const std::uint32_t ma = a & 0x7FFFFFFFu, mb = b & 0x7FFFFFFFu;
  if (!sameSign || (ma > mb ? ma - mb : mb - ma) > 1)
    fail(std::string(where) + ": bits " + hex(a) + ", expected about " + hex(b), field, decimals);
}

// Field reads chosen by the input on one record, against the cursor model.
void checkFieldReads(std::string_view record, std::string_view reads, int decimals) {
  FixedFieldReader reader(record);
  CursorModel model{record};
  for (unsigned char read : reads) {
    const size_t width = read & 0x3F;
    if (read >> 6 == 3) {
      std::vector<char> store(width + 3, '?');
      reader.readText(width, store);
      std::string want = model.takeText(width) + "   ";
      if (std::string(store.begin(), store.end()) != want) fail("readText store", record, decimals);
    } else {
      const size_t start = model.position;
      const std::string field = model.takeReal(width);
      std::optional<float> got = reader.readReal(width, decimals);
      checkValue(got, field, decimals, ("readReal at column " + std::to_string(start)).c_str());
    }
    if (reader.position() != model.position)
      fail("cursor at " + std::to_string(reader.position()) + ", expected " + std::to_string(model.position), record,
           decimals);
  }
}

// Returns the first record of the deck as the reader delivers it: up to the
// first line feed, less one carriage return before it.
std::string_view firstRecord(std::string_view deck) {
  std::string_view record = deck.substr(0, deck.find('\n'));
  if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
  return record;
}

// Reads a real card of `fields` from the deck and checks each value, or the
// conversion error of its first failing field, or 24 for an empty deck.
template <size_t N, class Card, class Read>
void checkRealCard(MemoryDeck& memory, std::string_view deck, const CardField (&fields)[N], Read read,
                   float Card::*const (&targets)[N]) {
  DeckReader reader(memory.rewound(), DeckSource::File, unit::kDeck, kDeckName);
  std::optional<Card> card;
  int raised = 0;
  try {
    card = read(reader);
  } catch (const RunFailure& failure) {
    raised = failure.error().number;
    if (failure.error().unit != unit::kDeck || failure.error().fileName != kDeckName) fail("failure names", deck, 0);
  }
  if (deck.empty()) {
    if (raised != err::kEndOfFile) fail("empty deck gave " + std::to_string(raised), deck, 0);
    return;
  }
  // The card fails at its first field that is a conversion error.
  CursorModel model{firstRecord(deck)};
  Expected want[N];
  for (size_t i = 0; i < N; ++i) {
    const std::string field = model.takeReal(fields[i].width);
    want[i] = field_reference::reference(field, fields[i].decimals);
    if (want[i].error) {
      if (raised != err::kConversionError) fail("card field " + std::to_string(i) + " should raise 64", field, 0);
      return;
    }
  }
  if (raised != 0) fail("card raised " + std::to_string(raised), deck, 0);
  for (size_t i = 0; i < N; ++i)
    if (std::bit_cast<std::uint32_t>((*card).*targets[i]) != want[i].bits)
      fail("card field " + std::to_string(i) + " bits " + hex(std::bit_cast<std::uint32_t>((*card).*targets[i])) +
               ", expected " + hex(want[i].bits),
           deck, fields[i].decimals);
}

void checkControlCard(MemoryDeck& memory, std::string_view deck) {
  DeckReader reader(memory.rewound(), DeckSource::File, unit::kDeck, kDeckName);
  std::optional<CardWords> words = readCardWords(reader);
  if (deck.empty()) {
    if (words) fail("a card from an empty deck", deck, 0);
    return;
  }
  if (!words) fail("no card", deck, 0);
  CursorModel model{firstRecord(deck)};
  const std::string want = model.takeText(1) + "   " + model.takeText(3) + " " + model.takeText(4) + model.takeText(72);
  std::string got;
  got.append(words->marker.data(), 4).append(words->programCode.data(), 4);
  got.append(words->problemNumber.data(), 4).append(words->title.data(), 72);
  if (got != want) fail("control card words", deck, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int decimals = static_cast<int>(data[0] % 40) - 4;
  const size_t readCount = std::min<size_t>(data[1] % 8, size - 2);
  const std::string_view reads(reinterpret_cast<const char*>(data) + 2, readCount);
  const std::string_view record(reinterpret_cast<const char*>(data) + 2 + readCount, size - 2 - readCount);
  if (record.size() > kMaxRecord) return 0;

  checkValue(convertRealField(record, decimals), record, decimals, "convertRealField");
  checkFieldReads(record, reads, decimals);

  static MemoryDeck memory;
  memory.load(record);
  // The reads that fetch their record from the deck, not those given one.
  checkRealCard<6, SignInput>(memory, record, kSignFields, static_cast<SignInput (*)(DeckReader&)>(readSignCard),
                              {&SignInput::area, &SignInput::height, &SignInput::depth, &SignInput::intensity,
                               &SignInput::k, &SignInput::targetBase});
  checkRealCard<4, SoilParameters>(memory, record, kSoilFields,
                                   static_cast<SoilParameters (*)(DeckReader&)>(readSoilCard),
                                   {&SoilParameters::frictionAngle, &SoilParameters::cohesion,
                                    &SoilParameters::unitWeight, &SoilParameters::safetyFactor});
  checkControlCard(memory, record);
  return 0;
}
