/*
 * Tests the fixed-column reads of card fields and the card and console reads built on them.
 * FixedFieldReader takes one record and reads text or real fields of a given width from a moving
 * position. The card and console functions pull one record from a DeckReader per call and throw
 * RunFailure on failure. The RunError inside carries the error number, a unit and the reader's
 * file name, and failureOf catches it. The card tests share one deck per test, so each expectation
 * depends on the records consumed before it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "deck/card_reads.h"
#include "deck/deck_reader.h"
#include "deck/deck_test_files.h"
#include "deck/fixed_field_reader.h"
#include "deck/real_conversion.h"
#include "base/run_error.h"

namespace {

// Compares floats by bit pattern, so that -0 and +0 and the NaN pattern are told apart where
// EXPECT_EQ on floats would not tell them apart.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }
// Maps an absent result to nullopt so that a conversion error and a value can be compared in one
// EXPECT_EQ.
std::optional<std::uint32_t> bitsIfAny(std::optional<float> value) {
  return value ? std::optional<std::uint32_t>(bitsOf(*value)) : std::nullopt;
}

// Reads `field` as one real field of its own width.
std::optional<float> realField(const std::string& field, int decimals) {
  FixedFieldReader reader(field);
  return reader.readReal(field.size(), decimals);
}

// A text field copies exactly `width` bytes, commas, tabs, NUL and high bytes included, and
// blank-pads the rest of `store`. "*K71" with width 1 into 4 gives "*   ", and a record shorter
// than the width is padded too.
TEST(FieldReaderTest, TextFieldsPadAndKeepCommas) {
  struct Case {
    std::string record;
    size_t width;
    size_t store;
    std::string expected;
  } cases[] = {
      {"*K71", 1, 4, "*   "}, {"ab,cd", 4, 4, "ab,c"}, {"ab", 4, 4, "ab  "},
      {"", 2, 2, "  "},       {"x\ty", 3, 4, "x\ty "}, {std::string("\0\xff", 2), 2, 2, std::string("\0\xff", 2)},
  };
  for (const Case& c : cases) {
    FixedFieldReader reader(c.record);
    std::string store(c.store, '?');
    reader.readText(c.width, store);
    EXPECT_EQ(store, c.expected) << c.record;
    // The position advances by the full width even past the record's end, as with "" read at width
    // 2.
    EXPECT_EQ(reader.position(), c.width);
  }
}

// Decimals apply only when the field has no point: "99999" with d=1 is 9999.9, "1E4" with d=1 is
// 1000, and "30" with d=4 is 0.003. Inner blanks vanish, so "  12 5" with d=2 reads 125 and gives
// 1.25. A field that is empty, blank, a bare sign or a bare point reads as zero. A sign alone can
// start an exponent, as in "1.0+3", and underflow keeps the sign.
TEST(FieldReaderTest, RealFieldValues) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* field;
    int decimals;
    std::uint32_t bits;
  } cases[] = {
      {"99999", 1, 0x461C3F9Au},          // 9999.9
      {"9999.", 1, bitsOf(9999.0f)},      {"1E4", 1, bitsOf(1000.0f)},
      {"1.E4", 1, bitsOf(10000.0f)},      {"30", 4, bitsOf(0.003f)},
      {"30.", 4, bitsOf(30.0f)},          {"  12 5", 2, bitsOf(1.25f)},
      {"0.3", 0, 0x3E99999Au},            {"-0.00", 2, 0x80000000u},
      {"-", 2, 0u},                       {".", 2, 0u},
      {"E5", 2, 0u},                      {"", 2, 0u},
      {"       ", 2, 0u},                 {"-0", 0, 0x80000000u},
      {"\t 1.5", 0, bitsOf(1.5f)},        {"\v\f\r\n7", 0, bitsOf(7.0f)},
      {"3.4E38", 0, bitsOf(3.4E38f)},     {"1E-50", 0, 0u},
      {"-1E-50", 0, 0x80000000u},         {"5E38", 1, bitsOf(5E37f)},
      {"1.0+3", 0, bitsOf(1000.0f)},      {"1.5E", 0, bitsOf(1.5f)},
      {"25-1", 0, bitsOf(2.5f)},          {"1d2", 0, bitsOf(100.0f)},
      {"1Q-1", 0, bitsOf(0.1f)},          {"1e 0 2", 0, bitsOf(100.0f)},
      {"- 5", 0, bitsOf(-5.0f)},          {"1E-0000005", 0, bitsOf(1E-5f)},
      {"1E-1234567", 0, 0u},              {"0E1234567", 0, 0u},
      {"1.4E-45", 0, 0x00000001u},        {"7E-46", 0, 0u},
      {"INF", 0, bitsOf(inf)},            {"-inf", 0, bitsOf(-inf)},
      {"Infinity", 0, bitsOf(inf)},       {" + INF  ", 0, bitsOf(inf)},
      {"NaN", 0, 0xFFC00000u},            {"-nan", 0, 0xFFC00000u},           {"+-", 0, 0u},  // the bare "-" starts an empty exponent
  };
  // ASSERT rather than EXPECT, since the bit check dereferences the value.
  for (const Case& c : cases) {
    std::optional<float> value = realField(c.field, c.decimals);
    ASSERT_TRUE(value.has_value()) << '"' << c.field << '"';
    EXPECT_EQ(bitsOf(*value), c.bits) << std::hex << '"' << c.field << "\" gave " << *value;
  }
}

// Each text here must give nullopt: trailing letters, a trailing tab, two points, doubled signs,
// overflow such as "5.E38" or "1E42", and stray control or high bytes.
TEST(FieldReaderTest, RealFieldConversionErrors) {
  using namespace std::string_literals;
  for (const std::string& text : std::vector<std::string>{"1.5X", "1.2.3", "12 A", "1.5\t", "INFIN", "INFX", "NA", "5.E38", "1E42", "1E1234567",
                            "1E5-", "1E5.", "1+-2", "1E++2", "1I", "\x1a", "1\r", "+-+", "\x80", "1\0"s, "0X"}) {
    EXPECT_FALSE(realField(text, 2).has_value()) << '"' << text << '"';
  }
}

// Wider than any card's field: digits past the 19th only scale the value.
TEST(FieldReaderTest, WideRealFieldsStayDefined) {
  // Twenty-five ones with a point still give the rounded 1.11e24, while forty digits overflow to
  // nullopt.
  EXPECT_EQ(realField(std::string(25, '1') + ".", 0), 1.111111111111111111111111e24f);
  EXPECT_EQ(realField("0." + std::string(60, '0') + "1E60", 0), 0.1f);
  EXPECT_EQ(realField("1" + std::string(39, '0') + ".", 0), std::nullopt);  // 1E39 overflows
  EXPECT_EQ(realField(std::string(100000, '9'), 0), std::nullopt);
  EXPECT_EQ(realField("." + std::string(100000, '0') + "1", 0), std::nullopt);  // no exponent sign
  EXPECT_EQ(realField("." + std::string(100000, '0') + "1E-1", 0), 0.0f);
}

// A comma ends a real field early only if it falls within that field's width. In "12.50,120.0" the
// first field fills its 5 columns, and the second starts on the comma and reads 0. The third then
// reads "120.0", and the rest read past the record as zero.
TEST(FieldReaderTest, CommaEndsOnlyRealFieldsWithinTheirWidth) {
  struct Case {
    std::string record;
    std::vector<float> values;  // read with the sign card's widths and decimals
  } cases[] = {
      {"3.5,120.,12.,30.,1.,0.", {3.5f, 120.0f, 12.0f, 30.0f, 1.0f, 0.0f}},
      {"12.50,120.0", {12.5f, 0.0f, 120.0f, 0.0f, 0.0f, 0.0f}},
      {",,,,,7.", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 7.0f}},
      {"1.5", {1.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {"", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
  };
  // Widths and decimals of the six sign-card fields, 40 columns in all.
  const std::pair<size_t, int> widths[] = {{5, 1}, {7, 2}, {7, 2}, {8, 2}, {6, 1}, {7, 2}};
  for (const Case& c : cases) {
    FixedFieldReader reader(c.record);
    for (size_t i = 0; i < 6; ++i) {
      std::optional<float> value = reader.readReal(widths[i].first, widths[i].second);
      ASSERT_TRUE(value.has_value()) << c.record << " field " << i;
      EXPECT_EQ(*value, c.values[i]) << c.record << " field " << i;
    }
  }
}

// A comma ends any field text at the same value the text has alone, and the
// next field starts after it; without a comma the field is its width only.
TEST(FieldReaderTest, CommaOrWidthEndsEveryShortField) {
  // Builds every text of up to four characters over seven symbols, 2801 texts counting the empty
  // one.
  const std::string alphabet = " 09.+-E";
  std::vector<std::string> texts{""};
  for (size_t begin = 0, length = 1; length <= 4; ++length) {
    size_t end = texts.size();
    for (size_t i = begin; i < end; ++i)
      for (char c : alphabet) texts.push_back(texts[i] + c);
    begin = end;
  }
  for (const std::string& text : texts) {
    for (int decimals : {0, 2}) {
      const std::optional<float> alone = convertRealField(text, decimals);
      // An empty text before a comma is expected to read as 0.0, whatever the conversion of the
      // text alone gives.
      const std::optional<float> expected = text.empty() ? std::optional<float>(0.0f) : alone;
      const std::string commaRecord = text + ",7.";
      FixedFieldReader withComma(commaRecord);
      // The width reaches past the comma and "7.", so only the comma can stop the field, and the
      // position lands just after it.
      const std::optional<float> value = withComma.readReal(text.size() + 3, decimals);
      EXPECT_EQ(bitsIfAny(value), bitsIfAny(expected)) << '"' << text << '"';
      EXPECT_EQ(withComma.position(), text.size() + 1) << '"' << text << '"';

      // With the width cut at the text's length, the "1," beyond it is never seen and the position
      // stops exactly at the width.
      const std::string longerRecord = text + "1,";
      FixedFieldReader byWidth(longerRecord);
      const std::optional<float> cut = byWidth.readReal(text.size(), decimals);
      EXPECT_EQ(bitsIfAny(cut), bitsIfAny(alone)) << '"' << text << '"';
      EXPECT_EQ(byWidth.position(), text.size()) << '"' << text << '"';
    }
  }
}

// Raises and returns the RunError of `read`, or fails the test.
template <class Read>
RunError failureOf(Read read) {
  try {
    read();
  } catch (const RunFailure& failure) {
    return failure.error();
  }
  ADD_FAILURE() << "no failure raised";
  return {};
}

// The soil card shows implied decimals: 20000, 11000 and 200 become 200, 110 and 2. The second
// sign card uses commas to end its fields.
TEST(CardReadsTest, SignAndSoilCards) {
  DeckFile file(
      "99999  120.0  12.00   30.00   1.0   0.00\n"
      "3.5,120.,12.,30.,1.,0.\r\n"
      "     30    20000   11000   200\n"
      "abc\n"
      "\n"
      "  1.0  120.0  12.00   30.00   1.0   0.00\r\r\n");
  DeckReader deck(file.fd(), DeckSource::File, 5, file.path());
  SignInput sign = readSignCard(deck);
  EXPECT_EQ(bitsOf(sign.area), 0x461C3F9Au);
  EXPECT_EQ(sign.height, 120.0f);
  EXPECT_EQ(sign.depth, 12.0f);
  EXPECT_EQ(sign.intensity, 30.0f);
  EXPECT_EQ(sign.k, 1.0f);
  EXPECT_EQ(sign.targetBase, 0.0f);
  sign = readSignCard(deck);
  EXPECT_EQ(sign.area, 3.5f);
  EXPECT_EQ(sign.height, 120.0f);
  EXPECT_EQ(sign.depth, 12.0f);
  EXPECT_EQ(sign.intensity, 30.0f);
  EXPECT_EQ(sign.k, 1.0f);
  SoilParameters soil = readSoilCard(deck);
  EXPECT_EQ(soil.frictionAngle, 0.003f);
  EXPECT_EQ(soil.cohesion, 200.0f);
  EXPECT_EQ(soil.unitWeight, 110.0f);
  EXPECT_EQ(soil.safetyFactor, 2.0f);
  // "abc" is no number: the letters are a conversion error.
  RunError error = failureOf([&] { readSignCard(deck); });
  EXPECT_EQ(error.number, err::kConversionError);
  EXPECT_EQ(error.unit, 5);
  EXPECT_EQ(error.fileName, file.path());
  soil = readSoilCard(deck);  // an empty line gives zeros
  EXPECT_EQ(soil.frictionAngle, 0.0f);
  EXPECT_EQ(soil.safetyFactor, 0.0f);
  // The carriage return left by CR CR LF lies after column 40: ignored.
  EXPECT_EQ(readSignCard(deck).area, 1.0f);
  // At end of file the card reads throw kEndOfFile with the reader's unit and file name.
  error = failureOf([&] { readSignCard(deck); });
  EXPECT_EQ(error.number, err::kEndOfFile);
  EXPECT_EQ(error.unit, 5);
  EXPECT_EQ(error.fileName, file.path());
}

TEST(CardReadsTest, ShortCardsAndStrayBytes) {
  // The reader yields "\x1a" as a record of its own and leaves "12.5\r" from CR CR LF.
  DeckFile file("1.5\n\x1a\n12.5\r\r\n");
  DeckReader deck(file.fd(), DeckSource::File, 5, "/deck");
  // "1.5" fills only the first field, and every later field reads as zero.
  SignInput sign = readSignCard(deck);
  EXPECT_EQ(sign.area, 1.5f);
  EXPECT_EQ(sign.height, 0.0f);
  EXPECT_EQ(sign.targetBase, 0.0f);
  EXPECT_EQ(failureOf([&] { readSignCard(deck); }).number, err::kConversionError);
  // A carriage return inside a real field is no blank.
  EXPECT_EQ(failureOf([&] { readSignCard(deck); }).number, err::kConversionError);
  EXPECT_EQ(failureOf([&] { readSoilCard(deck); }).number, err::kEndOfFile);
}

// The control card is 80 columns: a 1-column marker stored in 4, a 3-column code stored in 4, a
// 4-column problem number and a 72-column title. "IGNORED" lies past column 80.
TEST(CardReadsTest, ControlCardWords) {
  std::string title(72, ' ');
  title.replace(0, 20, "HIGHWAY SIGNS, I-95.");
  DeckFile file("*K71   1" + title + "IGNORED\n*K71\n*k71\n\x1a\n");
  DeckReader deck(file.fd(), DeckSource::File, 5, "/deck");
  auto text = [](const auto& store) { return std::string(store.begin(), store.end()); };
  std::optional<CardWords> card = readCardWords(deck);
  ASSERT_TRUE(card);
  EXPECT_EQ(text(card->marker), "*   ");
  EXPECT_EQ(text(card->programCode), "K71 ");
  EXPECT_EQ(text(card->problemNumber), "   1");
  EXPECT_EQ(text(card->title), title);
  card = readCardWords(deck);
  ASSERT_TRUE(card);
  EXPECT_EQ(text(card->problemNumber), "    ");
  EXPECT_EQ(text(card->title), std::string(72, ' '));
  card = readCardWords(deck);
  ASSERT_TRUE(card);
  // Lower case is kept as read, not folded.
  EXPECT_EQ(text(card->programCode), "k71 ");
  card = readCardWords(deck);
  ASSERT_TRUE(card);
  EXPECT_EQ(text(card->marker), "\x1a   ");
  // At end of file readCardWords returns nullopt instead of throwing.
  EXPECT_FALSE(readCardWords(deck).has_value());
}

// A record longer than the capped buffer gives kBufferOutOfMemory, and an unreadable descriptor
// gives kReadError. Both carry the name passed to the reader, not the descriptor's path.
TEST(CardReadsTest, ReadFailuresCarryUnitAndFile) {
  DeckFile file(std::string(5 * DeckReader::kBlockSize, '1') + "\n");
  DeckReader deck(file.fd(), DeckSource::File, 5, file.path());
  deck.limitBufferCapacity(2 * DeckReader::kBlockSize);
  RunError error = failureOf([&] { readCardWords(deck); });
  EXPECT_EQ(error.number, err::kBufferOutOfMemory);
  EXPECT_EQ(error.unit, 5);
  EXPECT_EQ(error.fileName, file.path());

  int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  DeckReader unreadable(directory, DeckSource::File, 5, "/tmp");
  error = failureOf([&] { readSoilCard(unreadable); });
  EXPECT_EQ(error.number, err::kReadError);
  EXPECT_EQ(error.fileName, "/tmp");
  error = failureOf([&] { readCardWords(unreadable); });
  EXPECT_EQ(error.number, err::kReadError);
  ::close(directory);
}

TEST(ConsoleReadsTest, NamesAndReply) {
  std::string fifty(50, 'N');
  DeckFile file("DECK.DAT\n" + fifty + "\r\n\nyes\n");
  DeckReader console(file.fd(), DeckSource::Console, 5, "CONIN$");
  // Short names are blank-padded to 42 columns, and longer ones are kept whole.
  EXPECT_EQ(readNameLine(console), "DECK.DAT" + std::string(34, ' '));
  EXPECT_EQ(readNameLine(console), fifty);  // kept whole, not cut at 42
  // The empty line gives a blank reply, and "yes" gives its first character.
  EXPECT_EQ(readReply(console), ' ');
  EXPECT_EQ(readReply(console), 'y');
  RunError error = failureOf([&] { readReply(console); });
  EXPECT_EQ(error.number, err::kEndOfFile);
  // Reply failures report unit -4, while name-line failures report the reader's own unit 5.
  EXPECT_EQ(error.unit, -4);
  EXPECT_EQ(error.fileName, "CONIN$");
  error = failureOf([&] { readNameLine(console); });
  EXPECT_EQ(error.number, err::kEndOfFile);
  EXPECT_EQ(error.unit, 5);
  EXPECT_EQ(error.fileName, "CONIN$");
}

TEST(ConsoleReadsTest, ConsoleFailuresAreNumbered) {
  DeckFile file(std::string(3000, 'n') + "\n");
  DeckReader console(file.fd(), DeckSource::Console, 5, "CONIN$");
  // A 3000-byte line against a 1024-byte cap fails before any record is returned.
  console.limitBufferCapacity(1024);
  RunError error = failureOf([&] { readNameLine(console); });
  EXPECT_EQ(error.number, err::kBufferOutOfMemory);
  EXPECT_EQ(error.unit, 5);
  EXPECT_EQ(error.fileName, "CONIN$");
  int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  DeckReader unreadable(directory, DeckSource::Console, 5, "CONIN$");
  error = failureOf([&] { readReply(unreadable); });
  EXPECT_EQ(error.number, err::kReadError);
  EXPECT_EQ(error.unit, -4);
  ::close(directory);
}

}  // namespace
