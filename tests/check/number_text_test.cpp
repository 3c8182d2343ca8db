// Text in a number field named by what it is, one row a form: what signfound
// reads of the card, what the checker says, and the keying it advises read
// back by signfound's own card reader. Hostile text reaches the messages as
// keyed; a deck quoted card by card is said once.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "check/deck_checker.h"
#include "checked_deck.h"
#include "deck/card_reads.h"

namespace {

// The control card that opens every deck of this file.
const std::string kControl = "*K710001TEXT IN NUMBER FIELDS";
const std::string kSoil = "   32.0      0.0   115.0   2.0";
const std::string kSign = "240.0  24.00   6.00   30.00   3.0   6.00";

// signfound's own card reader. The test below takes an empty result to mean the reader stopped at
// the card.
std::vector<float> valuesOf(const std::string& record, bool soil) { return readCardValues(record, soil); }

// A card with `text` right-justified in field `field` (columns from 1).
std::string keyedInto(std::string card, size_t first, size_t width, const std::string& text) {
  // The card is padded with blanks first, so a card shorter than the field's last column can still
  // take it.
  card.resize(std::max(card.size(), first - 1 + width), ' ');
  // Right-justifies the text in the field. With first 6 and width 7, "8." goes into columns 6 to
  // 12 as five blanks then "8.".
  card.replace(first - 1, width, std::string(width > text.size() ? width - text.size() : 0, ' ') + text);
  return card;
}

// One way of keying text in a number field: the card, the kind and words the finding must carry,
// and the advised value if any.
struct Form {
  const char* name;
  bool soil;
  std::string card;
  FindingKind kind;
  // Sought as a substring, so a form names only the part of the message that tells it apart.
  const char* says;           // words of the finding's message
  // With no value, the message must hold no `: key "` advice at all.
  std::optional<double> key;  // the value the advised `key "..."` must read back as, or no advice
  // The columns the advised text is keyed into when read back, counted from 1. They are left at
  // zero when no advice is expected.
  size_t first = 0, width = 0;  // the field's columns, for the advice
};

std::vector<Form> forms() {
  using K = FindingKind;
  return {
      {"unit of the field, its own", false, "240.0   8 FT   6.00   30.00   3.0   6.00", K::RunEnds,
       "a unit after the number: \"8 FT\" is 8 ft, the field's own unit", 8.0, 6, 7},
      {"unit of the field, converted", true, "    0.0   2.2KSF   115.0   2.0", K::RunEnds,
       "\"2.2KSF\" is 2.2 ksf, 2200 psf (1 ksf = 1000 psf", 2200.0, 8, 9},
      {"unit of the field, by a factor of the table", false, "240.0  24.00   6.00 1.44 kPa 3.0   6.00", K::RunEnds,
       "1.44 kPa, 30.08 psf (1 kPa = 20.88543 psf", 30.08, 20, 8},
      {"unit cut at the field's edge", false, " 50 SF 24.00   6.00   30.00   3.0   6.00", K::RunEnds,
       "\"50 SF\" is 50 sq ft", 50.0, 1, 5},
      {"angle with its unit run on", true, "  30DEG      0.0   115.0   2.0", K::RunEnds, "\"30DEG\" is 30 deg", 30.0, 1, 7},
      {"unit converted to an impossible value", true, "    0.0   2.2MPA   115.0   2.0", K::RunEnds,
       "outside the plausible range", std::nullopt},
      {"unit of another quantity", false, "240.0  24.00   6.00   30.00  8 FT   6.00", K::RunEnds,
       "\"FT\" is a unit of a length, and the K is a coefficient", std::nullopt},
      {"word that is no unit", false, "240.0  24.00   6.00   30 ABC   3.0   6.00", K::RunEnds,
       "\"ABC\" is no unit of a pressure that the field knows (psf, ksf, tsf, psi, ksi, Pa, kPa, MPa, kg/cm2)",
       std::nullopt},
      {"a comment where a sign card is due", false, "2 SIGNS ON THE GANTRY AT STA 12+40", K::RunEnds,
       "letters in a number field: is this a title or comment card where a sign card is due?", std::nullopt},
      {"feet and inches", false, "240.0 8'-6\"   6.00   30.00   3.0   6.00", K::RunEnds, "\"8'-6\"\" is 102 in, 8.5 ft",
       8.5, 6, 7},
      {"feet and inches without the inches' mark", false, "240.0  8' 6   6.00   30.00   3.0   6.00", K::RunEnds,
       "is 102 in, 8.5 ft", 8.5, 6, 7},
      {"feet and inches for no length", false, "240.0  24.00   6.00   30.00  2'-6\"  6.00", K::RunEnds,
       "a length in feet and inches, \"2'-6\"\", where the K is due", std::nullopt},
      {"fraction", false, "240.0  24.00  2 1/2   30.00   3.0   6.00", K::RunEnds, "a fraction: \"2 1/2\" is 2.5 ft",
       2.5, 13, 7},
      {"ratio for a safety factor", true, "   32.0      0.0   115.0 1.5:1", K::RunEnds, "\"1.5:1\" is 1.5 to 1", 1.5, 25,
       6},
      {"dimensions for the area", false, "8X6    24.00   6.00   30.00   3.0   6.00", K::RunEnds,
       "reads as 8 by 6, and the field takes one number: the panel's area, 48 sq ft if they are feet, 0.33 sq ft if "
       "inches",
       std::nullopt},
      {"spreadsheet error, whole", false, "240.0  #N/A   6.00   30.00   3.0   6.00", K::RunEnds,
       "the spreadsheet error #N/A: the cell's formula gave no number (no value available)", std::nullopt},
      {"spreadsheet error, cut to the field", false, "#DIV/0!24.00   6.00   30.00   3.0   6.00", K::RunEnds,
       "the spreadsheet error #DIV/0!", std::nullopt},
      {"spreadsheet error, cut and alone", false, "240.0  24.00   6.00  #VALUE   3.0   6.00", K::RunEnds,
       "the spreadsheet error #VALUE!, cut to the field's 8 columns", std::nullopt},
      {"leading apostrophe", false, "240.0 '24.0   6.00   30.00   3.0   6.00", K::RunEnds, "a leading apostrophe",
       24.0, 6, 7},
      {"leading apostrophe pushing the number out of its field", false, "'240.0 24.00   6.00   30.00   3.0   6.00",
       K::RunEnds, "a leading apostrophe", std::nullopt},
      {"quotes around a field", false, "240.0 \"24.0\"   6.00   30.00   3.0   6.00", K::RunEnds,
       "double quotes around the number", 24.0, 6, 7},
      {"typographic quotes around a field", false, "240.0\xE2\x80\x9C" "24.0\xE2\x80\x9D 6.00   30.00   3.0   6.00",
       K::RunEnds, "typographic double quotes around the number", std::nullopt},
      {"quotes around the card", false, "\"240.0  24.00   6.00   30.00   3.0   6.00\"", K::RunEnds,
       "the card is between double quote marks (columns 1 and 42)", std::nullopt},
      {"letter O for a zero", false, "24O.0  24.00   6.00   30.00   3.0   6.00", K::RunEnds,
       "a letter \"O\" keyed for the digit \"0\"? \"240.0\" reads 240 sq ft", 240.0, 1, 5},
      {"letter l for a one", true, "   32.0   l500.0   115.0   2.0", K::RunEnds, "a letter \"l\" keyed for the digit \"1\"",
       1500.0, 8, 9},
      {"letter O among blanks", false, "2 4O.0 24.00   6.00   30.00   3.0   6.00", K::RunEnds,
       "a letter O, I or l keyed for a digit 0 or 1?", std::nullopt},
      {"point keyed twice", false, "240.0  24.00   6.00   30.00  3..0   6.00", K::RunEnds,
       "a point keyed twice: with one, \"3..0\" reads 3", 3.0, 28, 6},
      {"percent for a safety factor", true, "   32.0      0.0   115.0  200%", K::RunEnds, "\"200%\" is 200 %, 2", 2.0,
       25, 6},
      {"percent for a pressure", false, "240.0  24.00   6.00  30.00%   3.0   6.00", K::RunEnds,
       "a percent sign: the intensity is a pressure in psf, not a share", std::nullopt},
      {"commas keyed twice", false, "240.0,,24.00,6.00,30.00,3.0,6.00", K::DoubledComma,
       "two commas in a row (columns 6-7): the second ends the depth field", std::nullopt},
      {"a CSV of a decimal-comma locale", false, "240,0;24,00;6,00;30,00;3,0;6,00", K::RunEnds,
       "semicolons between the numbers and commas for decimal points", std::nullopt},
  };
}

TEST(TextForms, EachFormIsNamedAndItsAdviceReadsBack) {
  for (const Form& form : forms()) {
    SCOPED_TRACE(form.name);
    // The form's card replaces the soil card or the sign card, and the other card stays plain.
    const std::string deck = kControl + "\n" + (form.soil ? form.card : kSoil) + "\n" +
                             (form.soil ? kSign : form.card) + "\n99999\n";
    const KeepingSink sink = checkDeck(deck);
    const long line = form.soil ? 2 : 3;
    const Finding* found = nullptr;
    // The last finding of the form's kind on the card is the one checked.
    for (const Finding& finding : sink.findings)
      if (finding.line == line && finding.kind == form.kind) found = &finding;
    ASSERT_NE(found, nullptr) << describe(sink);
    // What signfound reads: it stops at the card, or reads other values.
    EXPECT_EQ(valuesOf(form.card, form.soil).empty(), form.kind == FindingKind::RunEnds);
    EXPECT_NE(found->message.find(form.says), std::string::npos) << found->message;
    // No other finding of the card says the same bytes again.
    for (const Finding& finding : sink.findings)
      if (finding.line == line) {
        // The form's finding already names its bytes, such as typographic quotes, so no NonAscii
        // finding may say them again.
        EXPECT_NE(finding.kind, FindingKind::NonAscii) << finding.message;
      }
    // The advice is looked for from the end of the message, at its last `: key "`.
    const size_t lead = found->message.rfind(": key \"");
    if (!form.key) {
      EXPECT_EQ(lead, std::string::npos) << found->message;
      continue;
    }
    ASSERT_NE(lead, std::string::npos) << found->message;
    // Seven is the length of `: key "`, so `open` is the advice's first character.
    const size_t open = lead + 7;
    const std::string text = found->message.substr(open, found->message.find('"', open) - open);
    // The advised text has to fit the field it is meant for, or keying it would push the next
    // field along.
    ASSERT_LE(text.size(), form.width);
    const std::string plain = form.soil ? kSoil : kSign;
    // The advice is keyed into the plain card at the form's columns and read back by signfound's
    // reader, which must accept it.
    const std::vector<float> values = valuesOf(keyedInto(plain, form.first, form.width, text), form.soil);
    ASSERT_FALSE(values.empty()) << text;
    size_t field = 0;
    // Finds the field's index by summing column widths from 1. For a sign field at column 6: 1 + 5
    // = 6, so index 1. For a soil field at column 25: 1 + 7 + 9 + 8, so index 3.
    for (size_t column = 1; column < form.first; ++field)
      column += form.soil ? std::array<size_t, 4>{7, 9, 8, 6}[field] : std::array<size_t, 6>{5, 7, 7, 8, 6, 7}[field];
    // Compared as floats, the type the reader returns. For "2.2KSF" the advice must read back as
    // 2200.
    EXPECT_EQ(values[field], static_cast<float>(*form.key)) << text;
  }
}

// These cards get advice for the whole card rather than one field. The card quoted after "the card
// as" must read as the plain sign card.
TEST(TextForms, AdvisedCardsReadBackAsMeant) {
  // The whole card advised for quotes around it, doubled commas and a CSV
  // of another locale reads the values of the right card.
  const std::vector<float> meant = valuesOf(kSign, false);
  for (const std::string card : {"\"240.0  24.00   6.00   30.00   3.0   6.00\"",
                                 "'240.0 24.00   6.00   30.00   3.0   6.00",
                                 "240.0\xE2\x80\x9C" "24.0\xE2\x80\x9D 6.00   30.00   3.0   6.00",
                                 "240.0,,24.00,6.00,30.00,3.0,6.00", "240,0;24,00;6,00;30,00;3,0;6,00",
                                 "\"240,0\";\"24,00\";\"6,00\";\"30,00\";\"3,0\";\"6,00\""}) {
    SCOPED_TRACE(card);
    const KeepingSink sink = checkDeck(kControl + "\n" + kSoil + "\n" + card + "\n99999\n");
    ASSERT_FALSE(sink.findings.empty());
    const std::string& message = sink.findings.front().message;
    // Thirteen is the length of `the card as "`, which puts `open` at the advised card's first
    // character.
    const size_t at = message.rfind("the card as \"");
    ASSERT_NE(at, std::string::npos) << message;
    const size_t open = at + 13;
    // Read as a sign card and compared value by value with the plain card's values.
    EXPECT_EQ(valuesOf(message.substr(open, message.find('"', open) - open), false), meant) << message;
  }
}

// Each field holds markup, a printf format or braces. The one finding must quote it byte for byte,
// padding included.
TEST(TextForms, HostileTextReachesTheMessageAsKeyed) {
  // Markup, a printf format and a placeholder's braces in the word after a
  // number, in an error value and in quotes: each shown as it stands.
  for (const std::string field : {"8<b>%s", "8 {x}%n", "#N/A<i>", "'%d{0}"}) {
    SCOPED_TRACE(field);
    // The field is right-justified in the 7 height columns and cut to 7 characters. "'%d{0}" is 6
    // long, so it gets one blank; "8 {x}%n" is 7 long and gets none.
    const std::string card = "240.0" + std::string(7 - std::min<size_t>(7, field.size()), ' ') + field.substr(0, 7) +
                             "   6.00   30.00   3.0   6.00";
    const KeepingSink sink = checkDeck(kControl + "\n" + kSoil + "\n" + card + "\n99999\n");
    // Exactly one finding: the text must not also raise a second finding that re-reads it.
    ASSERT_EQ(sink.findings.size(), 1u) << describe(sink);
    const std::string& message = sink.findings[0].message;
    EXPECT_EQ(sink.findings[0].kind, FindingKind::RunEnds);
    // The quote includes the padding blanks the card was keyed with.
    EXPECT_NE(message.find("holds \"" + std::string(7 - std::min<size_t>(7, field.size()), ' ') + field + "\""),
              std::string::npos)
        << message;
    // A literal "{field}" in the message would mean a placeholder of the template went unfilled.
    EXPECT_EQ(message.find("{field}"), std::string::npos) << message;
  }
}

// Every card is wrapped in quotes and ends in CR LF, with the sign card keyed twice. This is done
// once with plain quotes and once with typographic ones.
TEST(TextForms, ADeckQuotedCardByCardIsSaidOnce) {
  for (const std::string mark : {"\"", "\xE2\x80\x9C"}) {
    // A typographic opening quote is closed by its matching closing mark; a plain quote closes
    // with itself.
    const std::string close = mark == "\"" ? "\"" : "\xE2\x80\x9D";
    std::string deck;
    for (const std::string& line : {kControl, kSoil, kSign, kSign, std::string("99999")})
      deck += mark + line + close + "\r\n";
    // Neither the quote bytes nor the quoted end card may give rise to their own findings.
    const KeepingSink sink = checkDeck(deck);
    int quoted = 0;
    for (const Finding& finding : sink.findings) {
      EXPECT_NE(finding.kind, FindingKind::NonAscii) << finding.message;
      EXPECT_NE(finding.kind, FindingKind::StrayCard) << finding.message;
      if (finding.kind == FindingKind::QuotedCards) {
        ++quoted;
        EXPECT_EQ(finding.line, 1);
        EXPECT_NE(finding.message.find("the card as \"" + kControl + "\""), std::string::npos) << finding.message;
      }
    }
    EXPECT_EQ(quoted, 1) << describe(sink);
  }
}

}  // namespace
