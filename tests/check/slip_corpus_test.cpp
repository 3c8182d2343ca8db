// Slips keyed as a person keys them, one at a time into a right deck of a
// real job: each is flagged at its card and named, and where a finding
// advises a keying, the advice keyed in its place reads back, by signfound's
// own card reader, as the value meant and gives a deck with nothing to say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "check/deck_checker.h"
#include "checked_deck.h"
#include "deck/card_reads.h"

namespace {

// A job as an engineer keys it: a comment, a sand with three signs, a clay
// with one. Silent as it stands.
const std::vector<std::string> kJob = {
    "ROUTE 12 SIGN FOUNDATIONS - JOB 14-0327",
    "*K710001GUIDE SIGNS AT THE I-95 INTERCHANGE - MEDIUM DENSE SAND",
    "   32.0      0.0   115.0   2.0",
    "240.0  24.00   6.00   30.00   3.0   6.00",
    "120.0  18.00   5.00   30.00   3.0   4.50",
    " 30.0  10.00   4.00   25.00   3.0   3.00",
    "99999",
    "*K710002OVERHEAD SIGN AT STA. 112+40 - STIFF CLAY",
    "    0.0   1500.0   120.0   2.0",
    "180.0  22.00   6.00   30.00   3.0   5.00",
    "99999",
};

// Each line gets `end` after it, the last line included, so a deck always ends with a line end. An
// empty list gives an empty string. The CR CR LF slip passes "\r\r\n" here, and the advised deck
// in proveAdvice is rebuilt with the same `end`.
std::string deckOf(const std::vector<std::string>& lines, std::string_view end = "\n") {
  std::string deck;
  for (const std::string& line : lines) deck += line + std::string(end);
  return deck;
}

// The job with line `line` (from 1) keyed as `text`; an empty `text` with
// `remove` deletes it, and `insert` puts `text` before it.
enum class Edit { Replace, Insert, Remove };
// Works on a fresh copy of kJob and applies exactly one edit. `line` counts from 1 and must be at
// least 1. Replace and Remove need a line of kJob (1 to 11); Insert also takes 12, which appends.
// After an Insert or Remove, every later line's number is off by one from kJob's.
std::vector<std::string> edited(size_t line, Edit edit, const std::string& text = {}) {
  std::vector<std::string> lines = kJob;
  if (edit == Edit::Replace) lines[line - 1] = text;
  if (edit == Edit::Insert) lines.insert(lines.begin() + static_cast<long>(line - 1), text);
  if (edit == Edit::Remove) lines.erase(lines.begin() + static_cast<long>(line - 1));
  return lines;
}

// What the advice of a finding should give.
enum class Advice {
  None,   // the finding asks: no keying is advised
  Field,  // `key "X"`: X keyed in field `field` gives `meant`
  Card,   // the whole card as quoted last gives `card`
  Swap,   // `key "A" in the ... field and "B" in the ... field`: both keyed
};

// One slipped deck and what the check must say about it. Only the fields its Advice uses matter:
// `field` and `meant` for Field and Swap, `card` for Card, and `otherField` and `otherMeant` for
// Swap only.
struct Slip {
  const char* name;
  std::vector<std::string> deck;
  long line;                       // where it must be flagged
  std::vector<FindingKind> kinds;  // its kind: one of these
  // Compared by a plain, case-sensitive substring search in the message of the finding found at
  // `line`.
  const char* names;               // words that name the slip
  Advice advice = Advice::None;
  // Index from 0 into the card's fields, in the layout of fieldColumns; a sentinel card is laid
  // out as a sign card.
  size_t field = 0;
  // Compared with the value read back after it is narrowed to float, so it must equal exactly what
  // the card reader gives.
  double meant = 0;
  // Every value of the advised card, in field order; the count read back must match too.
  std::vector<double> card = {};
  // slips() fills these fields by position. That is why the Swap entries spell out `card` as {}
  // and `end` as "\n" before they give `otherField`.
  std::string end = "\n";
  size_t otherField = 0;  // Swap: the second field keyed, to `otherMeant`
  double otherMeant = 0;
};

// The text of the last `key "..."` of a message.
std::optional<std::string> advisedText(const std::string& message, std::string_view lead) {
  // Takes the last occurrence of `lead` and returns the text up to the next double quote. For
  // example, `... key "2.0"` with lead `key "` gives 2.0. Advice that holds a double quote of its
  // own would be cut at it. It returns nullopt when `lead` is absent or the quote is never closed.
  const size_t at = message.rfind(lead);
  if (at == std::string::npos) return std::nullopt;
  const size_t open = at + lead.size();
  const size_t close = message.find('"', open);
  if (close == std::string::npos) return std::nullopt;
  return message.substr(open, close - open);
}

// The columns of field `field` of a soil or sign card (from 0).
std::pair<size_t, size_t> fieldColumns(bool soil, size_t field) {
  // Field widths of the fixed-column cards. Soil cards are 7+9+8+6 = 30 columns and sign cards
  // 5+7+7+8+6+7 = 40, as in kJob. For example, sign field 3, the intensity, starts at 5+7+7 = 19
  // and is 8 wide. `field` must be below 4 for soil and below 6 for signs; nothing checks it.
  static constexpr size_t kSoil[] = {7, 9, 8, 6};
  static constexpr size_t kSign[] = {5, 7, 7, 8, 6, 7};
  size_t start = 0;
  for (size_t i = 0; i < field; ++i) start += soil ? kSoil[i] : kSign[i];
  return {start, soil ? kSoil[field] : kSign[field]};
}

// Reads the card as signfound's own card reader does; proveAdvice treats an empty result as a card
// it could not read.
std::vector<float> readValues(const std::string& record, bool soil) { return readCardValues(record, soil); }

// Keys the advice of `finding` into the slipped deck and proves it.
void proveAdvice(const Slip& slip, const Finding& finding) {
  // Works on a copy of the slipped deck, and `card` refers to the flagged line in that copy. A
  // card is taken as soil by its line number: 3 and 9 are kJob's soil cards. Every slip that
  // carries advice is made by a Replace, so kJob's line numbers still hold for it.
  std::vector<std::string> lines = slip.deck;
  std::string& card = lines[static_cast<size_t>(slip.line - 1)];
  const bool soil = slip.line == 3 || slip.line == 9;
  // A finding that only asks must not quote any keying, and the deck is then not rechecked.
  if (slip.advice == Advice::None) {
    EXPECT_EQ(finding.message.find("key \""), std::string::npos) << slip.name << ": asks, advises nothing\n"
                                                                 << finding.message;
    return;
  }
  // Right-justifies the advised text in the field's columns, as the cards are keyed. For example,
  // "2.0" into soil field 3 (columns 24 to 29) becomes "   2.0". A card shorter than the field's
  // end is first padded with spaces: "9999" is 4 characters, field 0 is 5 wide, so it grows to 5.
  // Text wider than the field fails the test.
  const auto keyInto = [&](size_t field, const std::string& text) {
    const auto [start, width] = fieldColumns(soil, field);
    ASSERT_LE(text.size(), width) << slip.name;
    card.resize(std::max(card.size(), start + width), ' ');
    card.replace(start, width, std::string(width - text.size(), ' ') + text);
  };
  if (slip.advice == Advice::Field || slip.advice == Advice::Swap) {
    // Both texts of a Swap are searched in the tail that starts at the last `key "`. The second
    // quoted value must therefore follow the first in the message.
    const size_t lead = finding.message.rfind("key \"");
    ASSERT_NE(lead, std::string::npos) << slip.name << "\n" << finding.message;
    const std::optional<std::string> text = advisedText(finding.message.substr(lead), "key \"");
    ASSERT_TRUE(text) << slip.name << "\n" << finding.message;
    keyInto(slip.field, *text);
    if (slip.advice == Advice::Swap) {
      const std::optional<std::string> other = advisedText(finding.message.substr(lead), " field and \"");
      ASSERT_TRUE(other) << slip.name << "\n" << finding.message;
      keyInto(slip.otherField, *other);
    }
    // The whole card is read back, not only the keyed field. A keying that spills into a neighbour
    // therefore shows either as a wrong value or as a card that reads as nothing.
    const std::vector<float> values = readValues(card, soil);
    ASSERT_FALSE(values.empty()) << slip.name << ": " << card;
    EXPECT_EQ(values[slip.field], static_cast<float>(slip.meant)) << slip.name << ": " << card;
    if (slip.advice == Advice::Swap) {
      EXPECT_EQ(values[slip.otherField], static_cast<float>(slip.otherMeant)) << slip.name << ": " << card;
    }
  } else {
    // Card advice replaces the whole line with the quoted card. Each value read back must match
    // `card` in count and, as a float, in value; the thousands comma, for example, must read as 0,
    // 1500, 120 and 2.
    std::optional<std::string> text = advisedText(finding.message, "the card as \"");
    ASSERT_TRUE(text) << slip.name << "\n" << finding.message;
    card = *text;
    const std::vector<float> values = readValues(card, soil);
    ASSERT_EQ(values.size(), slip.card.size()) << slip.name << ": " << card;
    for (size_t i = 0; i < values.size(); ++i)
      EXPECT_EQ(values[i], static_cast<float>(slip.card[i])) << slip.name << ": field " << i << " of " << card;
  }
  // The deck as advised has nothing to say: the advice gives no value that
  // another finding would flag.
  const KeepingSink fixed = checkDeck(deckOf(lines, slip.end));
  EXPECT_TRUE(slipFindings(fixed).empty()) << slip.name << " as advised\n" << describe(fixed);
  EXPECT_TRUE(bromsNotesAtShallowDesigns(fixed)) << slip.name << " as advised";
}

std::vector<Slip> slips() {
  using K = FindingKind;
  // With the "\n" added at the CR CR LF entry, this gives each line the ending "\r\r\n".
  const std::string cr = "\r\r";
  std::vector<std::string> joined = kJob;
  joined[4] += " " + joined[5];
  joined.erase(joined.begin() + 5);
  // Fields left out of an entry keep their defaults: Advice::None, and "\n" for `end`.
  return {
      // Inches and centimetres both give a base built: asked, not advised.
      {"a target base in inches",
       edited(6, Edit::Replace, " 30.0  10.00   4.00   25.00   3.0  36.00"),
       6,
       {K::Unbuildable},
       "keyed in inches? 36 in is 3 ft; or keyed in centimetres?"},
      {"a depth in inches",
       edited(5, Edit::Replace, "120.0  18.00  60.00   30.00   3.0   4.50"),
       5,
       {K::OtherReading, K::UnitSlip, K::Swapped},
       "inches"},
      {"a safety factor as a percentage",
       edited(3, Edit::Replace, "   32.0      0.0   115.0 200.0"),
       3,
       {K::UnitSlip},
       "percentage",
       Advice::Field,
       3,
       2.0},
      {"a wind speed in mph keyed as the pressure",
       edited(4, Edit::Replace, "240.0  24.00   6.00  110.00   3.0   6.00"),
       4,
       {K::OtherReading, K::UnitSlip},
       "mph"},
      {"a sand's friction angle and cohesion swapped",
       edited(3, Edit::Replace, "    0.0     32.0   115.0   2.0"),
       3,
       {K::OutOfRange},
       "are the friction angle and the cohesion swapped?"},
      // A height of 120 in or 120 cm reads as a right height too: asked.
      {"area and height swapped",
       edited(5, Edit::Replace, " 18.0 120.00   5.00   30.00   3.0   4.50"),
       5,
       {K::OutOfRange},
       "are the area and the height swapped?"},
      {"cohesion and unit weight swapped",
       edited(9, Edit::Replace, "    0.0    120.0  1500.0   2.0"),
       9,
       {K::Swapped},
       "swapped",
       Advice::Swap,
       1,
       1500.0,
       {},
       "\n",
       2,
       120.0},
      {"depth and intensity swapped",
       edited(4, Edit::Replace, "240.0  24.00  30.00    6.00   3.0   6.00"),
       4,
       {K::Swapped},
       "swapped",
       Advice::Swap,
       2,
       6.0,
       {},
       "\n",
       3,
       30.0},
      {"intensity and K swapped",
       edited(6, Edit::Replace, " 30.0  10.00   4.00    3.00  25.0   3.00"),
       6,
       {K::Swapped},
       "swapped",
       Advice::Swap,
       3,
       25.0,
       {},
       "\n",
       4,
       3.0},
      {"a thousands comma",
       edited(9, Edit::Replace, "    0.0  1,500.0   120.0   2.0"),
       9,
       {K::ThousandsComma},
       "thousands",
       Advice::Card,
       0,
       0,
       {0, 1500, 120, 2}},
      {"a degree sign after the angle",
       edited(3, Edit::Replace, "   32.0\xC2\xB0     0.0   115.0   2.0"),
       3,
       {K::RunEnds},
       "degree sign",
       Advice::Card,
       0,
       0,
       {32, 0, 115, 2}},
      {"text on the sentinel card",
       edited(7, Edit::Replace, "99999 END OF PROBLEM 1"),
       7,
       {K::RunEnds},
       "sentinel card"},
      {"a lost line break", joined, 5, {K::LostLineBreak}, "line break"},
      {"a title cut at column 80",
       edited(2, Edit::Replace, "*K710001GUIDE SIGNS AT THE I-95 INTERCHANGE WITH ROUTE 12 - MEDIUM DENSE SILTY SAND"),
       2,
       {K::CutTitle},
       "past column 80"},
      // Radians and a tangent both give a sand: asked, not advised.
      {"a friction angle in radians",
       edited(3, Edit::Replace, "  0.559      0.0   115.0   2.0"),
       3,
       {K::OutOfRange},
       "keyed in radians? 0.559 rad is 32.03 deg; or keyed as the angle's tangent?"},
      {"a clay's cohesion in kPa",
       edited(9, Edit::Replace, "    0.0     72.0   120.0   2.0"),
       9,
       {K::OtherReading},
       "kPa",
       Advice::Field,
       1,
       1503.75},
      {"a unit weight in kN/m3",
       edited(3, Edit::Replace, "   32.0      0.0    18.1   2.0"),
       3,
       {K::UnitSlip},
       "kN/m3",
       Advice::Field,
       2,
       115.22},
      {"a wind pressure in kPa",
       edited(4, Edit::Replace, "240.0  24.00   6.00    1.44   3.0   6.00"),
       4,
       {K::UnitSlip},
       "kPa",
       Advice::Field,
       3,
       30.08},
      {"a height in metres",
       edited(4, Edit::Replace, "240.0   4.50   6.00   30.00   3.0   6.00"),
       4,
       {K::OtherReading, K::UnitSlip},
       "metres",
       Advice::Field,
       1,
       14.76},
      {"commas for decimal points",
       edited(5, Edit::Replace, "120,0  18,00   5,00   30,00   3,0   4,50"),
       5,
       {K::CommaDecimal},
       "decimal point"},
      {"a full field before a comma",
       edited(4, Edit::Replace, "240.0,24.00,6.00,30.00,3.0,6.00"),
       4,
       {K::CommaAfterFullField},
       "fills the area field",
       Advice::Card,
       0,
       0,
       {240, 24, 6, 30, 3, 6}},
      {"four nines for the sentinel",
       edited(7, Edit::Replace, "9999"),
       7,
       {K::FourNines},
       "sentinel",
       Advice::Field,
       0,
       9999.9},
      {"a blank line among the signs", edited(6, Edit::Insert, ""), 6, {K::BlankLine}, "blank line"},
      {"the soil card keyed twice", edited(4, Edit::Insert, kJob[2]), 4, {K::SoilCardAgain}, "keyed again"},
      {"the soil card left out", edited(3, Edit::Remove), 3, {K::SoilCardMissing}, "soil card"},
      {"a friction angle without its point",
       edited(3, Edit::Replace, "     32      0.0   115.0   2.0"),
       3,
       {K::ImpliedDecimals},
       "without a decimal point",
       Advice::Field,
       0,
       32.0},
      {"a card shifted a column",
       edited(5, Edit::Replace, " 120.0  18.00   5.00   30.00   3.0   4.50"),
       5,
       {K::NotInColumns},
       "shifted"},
      {"an area in a spreadsheet's exponent form, without a point",
       edited(6, Edit::Replace, "3E+01  10.00   4.00   25.00   3.0   3.00"),
       6,
       {K::ImpliedDecimals},
       "exponent form without a decimal point",
       Advice::Field,
       0,
       30.0},
      {"a clay's strength keyed in ksf",
       edited(9, Edit::Replace, "    0.0      1.5   120.0   2.0"),
       9,
       {K::OutOfRange},
       "no ground is that weak; keyed in ksf? 1.5 ksf is 1500 psf"},
      {"a wind pressure keyed as the force on the panel, in lb",
       edited(4, Edit::Replace, "240.0  24.00   6.00 7200.00   3.0   6.00"),
       4,
       {K::UnitSlip},
       "as the force in pounds? 7200 lb over 240 sq ft is 30 psf",
       Advice::Field,
       3,
       30.0},
      {"a unit weight keyed as a specific gravity",
       edited(3, Edit::Replace, "   32.0      0.0    1.84   2.0"),
       3,
       {K::UnitSlip},
       "specific gravity",
       Advice::Field,
       2,
       114.87},
      {"a safety factor keyed as its reciprocal",
       edited(9, Edit::Replace, "    0.0   1500.0   120.0   0.5"),
       9,
       {K::UnitSlip},
       "reciprocal",
       Advice::Field,
       3,
       2.0},
      {"the sentinel keyed as 9999.9",
       edited(7, Edit::Replace, "9999.9"),
       7,
       {K::FourNines},
       "meant as the sentinel card",
       Advice::Field,
       0,
       9999.9},
      {"the sentinel keyed as a word",
       edited(7, Edit::Replace, "END"),
       7,
       {K::RunEnds},
       "meant as the sentinel card",
       Advice::Field,
       0,
       9999.9},
      {"lines ended CR CR LF", kJob, 1, {K::LineEnds}, "CR CR LF", Advice::None, 0, 0, {}, cr + "\n"},
      // Text in a number field, as keyed by a person or saved by a spreadsheet.
      {"a height keyed with its unit",
       edited(4, Edit::Replace, "240.0  24 FT   6.00   30.00   3.0   6.00"),
       4,
       {K::RunEnds},
       "a unit after the number",
       Advice::Field,
       1,
       24.0},
      {"a clay's strength keyed with its unit, ksf",
       edited(9, Edit::Replace, "    0.0  1.5 KSF   120.0   2.0"),
       9,
       {K::RunEnds},
       "is 1.5 ksf, 1500 psf",
       Advice::Field,
       1,
       1500.0},
      {"a height in feet and inches",
       edited(5, Edit::Replace, "120.0 18'-0\"   5.00   30.00   3.0   4.50"),
       5,
       {K::RunEnds},
       "a length in feet and inches",
       Advice::Field,
       1,
       18.0},
      {"a target base as a fraction",
       edited(5, Edit::Replace, "120.0  18.00   5.00   30.00   3.0  4 1/2"),
       5,
       {K::RunEnds},
       "a fraction",
       Advice::Field,
       5,
       4.5},
      {"a safety factor with a percent sign",
       edited(3, Edit::Replace, "   32.0      0.0   115.0  200%"),
       3,
       {K::RunEnds},
       "is 200 %, 2",
       Advice::Field,
       3,
       2.0},
      {"a safety factor as a ratio",
       edited(9, Edit::Replace, "    0.0   1500.0   120.0   2:1"),
       9,
       {K::RunEnds},
       "a ratio",
       Advice::Field,
       3,
       2.0},
      {"a panel's dimensions for its area",
       edited(6, Edit::Replace, "5X6    10.00   4.00   25.00   3.0   3.00"),
       6,
       {K::RunEnds},
       "dimensions"},
      {"a spreadsheet's error value",
       edited(6, Edit::Replace, " 30.0 #VALUE!   4.00   25.00   3.0   3.00"),
       6,
       {K::RunEnds},
       "the spreadsheet error #VALUE!"},
      {"a spreadsheet's error value cut to the field",
       edited(4, Edit::Replace, "#DIV/0!24.00   6.00   30.00   3.0   6.00"),
       4,
       {K::RunEnds},
       "the spreadsheet error #DIV/0!, cut to the field's 5 columns"},
      {"a number kept as text with an apostrophe",
       edited(9, Edit::Replace, "    0.0  '1500.0   120.0   2.0"),
       9,
       {K::RunEnds},
       "leading apostrophe",
       Advice::Field,
       1,
       1500.0},
      {"typographic quotes around a number",
       edited(3, Edit::Replace, "   32.0      0.0 \xE2\x80\x9C" "115\xE2\x80\x9D   2.0"),
       3,
       {K::RunEnds},
       "typographic double quotes around the number",
       Advice::Card,
       0,
       0,
       {32, 0, 115, 2}},
      {"a sign card saved between quotes",
       edited(4, Edit::Replace, "\"240.0  24.00   6.00   30.00   3.0   6.00\""),
       4,
       {K::RunEnds},
       "between double quote marks",
       Advice::Card,
       0,
       0,
       {240, 24, 6, 30, 3, 6}},
      {"a letter O keyed for a zero",
       edited(10, Edit::Replace, "18O.0  22.00   6.00   30.00   3.0   5.00"),
       10,
       {K::RunEnds},
       "a letter \"O\" keyed for the digit \"0\"",
       Advice::Field,
       0,
       180.0},
      {"a point keyed twice",
       edited(6, Edit::Replace, " 30.0  10.00   4.00   25.00  3..0   3.00"),
       6,
       {K::RunEnds},
       "a point keyed twice",
       Advice::Field,
       4,
       3.0},
      {"commas keyed twice",
       edited(5, Edit::Replace, "120.0,18.00,,5.00,30.00,3.0,4.50"),
       5,
       {K::DoubledComma},
       "two commas in a row",
       Advice::Card,
       0,
       0,
       {120, 18, 5, 30, 3, 4.5}},
      // A row pasted from a spreadsheet saved in de_DE or fr_FR: semicolons,
      // decimal commas, quotes, CR LF.
      {"a sign card pasted from a decimal-comma CSV",
       edited(5, Edit::Replace, "120,0;18,00;5,00;30,00;3,0;4,50"),
       5,
       {K::RunEnds},
       "semicolons between the numbers and commas for decimal points",
       Advice::Card,
       0,
       0,
       {120, 18, 5, 30, 3, 4.5},
       "\r\n"},
      {"a soil card pasted from a decimal-comma CSV with quotes",
       edited(9, Edit::Replace, "\"0,0\";\"1500,0\";\"120,0\";\"2,0\""),
       9,
       {K::RunEnds},
       "semicolons between the numbers",
       Advice::Card,
       0,
       0,
       {0, 1500, 120, 2}},
      {"a deck saved with a byte-order mark",
       edited(1, Edit::Replace, "\xEF\xBB\xBF" + kJob[0]),
       1,
       {K::Encoding},
       "byte-order mark"},
      {"every card saved between quotes",
       [] {
         std::vector<std::string> lines;
         for (const std::string& line : kJob) lines.push_back("\"" + line + "\"");
         return lines;
       }(),
       2,
       {K::QuotedCards},
       "between double quote marks"},
  };
}

// The baseline every slip is made from. The unslipped deck must give no slip finding, so any
// finding in a slip's deck comes from the slip.
TEST(SlipCorpus, TheJobIsSilent) {
  const KeepingSink sink = checkDeck(deckOf(kJob));
  // Its clay design (line 10) is shallower than Broms' depth: noted, no slip.
  EXPECT_TRUE(slipFindings(sink).empty()) << describe(sink);
  ASSERT_EQ(sink.findings.size(), 1u) << describe(sink);
  EXPECT_EQ(sink.findings[0].kind, FindingKind::BromsDepth);
  EXPECT_EQ(sink.findings[0].line, 10);
  EXPECT_TRUE(bromsNotesAtShallowDesigns(sink));
  EXPECT_EQ(sink.summary.signsSolved, 4);
}

// Every slip flagged at its card and named; advice proved; the findings per
// slip and the share flagged and named are printed for the record.
TEST(SlipCorpus, EverySlipIsFlaggedAtItsCardAndNamed) {
  // `findings` sums each slip's slip findings, `total` counts the slips, and `flaggedAndNamed`
  // counts those whose finding also names the slip.
  int flaggedAndNamed = 0, findings = 0, total = 0;
  for (const Slip& slip : slips()) {
    ++total;
    const KeepingSink sink = checkDeck(deckOf(slip.deck, slip.end));
    findings += static_cast<int>(slipFindings(sink).size());  // the broms-depth note is no slip
    // When several findings at the slip's line have an accepted kind, the last one is kept and its
    // message and advice are the ones tested.
    const Finding* found = nullptr;
    for (const Finding& finding : sink.findings)
      if (finding.line == slip.line &&
          std::find(slip.kinds.begin(), slip.kinds.end(), finding.kind) != slip.kinds.end())
        found = &finding;
    // EXPECT rather than ASSERT, so one unflagged slip is reported and the loop goes on to the
    // rest.
    EXPECT_NE(found, nullptr) << slip.name << "\n" << describe(sink);
    if (found == nullptr) continue;
    const bool named = found->message.find(slip.names) != std::string::npos;
    EXPECT_TRUE(named) << slip.name << "\n" << found->message;
    if (named) ++flaggedAndNamed;
    // Advice is proved only on the finding that flagged the slip, whether or not its message named
    // it.
    proveAdvice(slip, *found);
  }
  // The share is findings over slips: 60 findings over 50 slips, for example, print 1.20. slips()
  // is never empty, so `total` is never zero.
  std::printf("slips: %d of %d flagged at their card and named; %d findings, %.2f a slip\n", flaggedAndNamed, total,
              findings, static_cast<double>(findings) / total);
}

}  // namespace
