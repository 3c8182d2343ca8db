// Whole cards the checker advises, read back by signfound's own readers: a
// card of numbers separated by commas for every field of every layout and
// every width a value takes in it, and a first card whose program code is
// wrong or missing, which keeps its problem number and title.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check/advised_keying.h"
#include "check/card_fields.h"
#include "checked_deck.h"
#include "deck/card_reads.h"
#include "deck/card_words.h"

namespace {

std::vector<float> valuesOf(CardRole role, const std::string& card) {
  return readCardValues(card, role == CardRole::Soil);
}

template <size_t N>
void everyFieldAndWidth(CardRole role, const std::array<CardFieldEntry, N>& fields, std::vector<double> right) {
  for (size_t field = 0; field < N; ++field)
    for (size_t length = 2; length <= fields[field].width; ++length)
      // "777." and "7.77": a whole number and a fraction of `length` characters.
      for (const bool whole : {true, false}) {
        const std::string text = whole ? std::string(length - 1, '7') + "." : "7." + std::string(length - 2, '7');
        std::vector<double> values = right;
        values[field] = std::stod(text);
        for (size_t count : {N, field + 1}) {  // every field, or the card ending at this one
          const std::vector<double> given(values.begin(), values.begin() + static_cast<long>(count));
          // As keyed (the text filling its field when it does) and in its shortest form.
          std::vector<std::string_view> keyed(count, std::string_view());
          keyed[field] = text;
          for (const bool asKeyed : {true, false}) {
            SCOPED_TRACE(std::string(fields[field].name) + " " + text + (asKeyed ? " as keyed" : " shortest") +
                         ", fields " + std::to_string(count));
            const std::optional<std::string> card =
                commaCard(role, given, asKeyed ? std::span<const std::string_view>(keyed) : std::span<const std::string_view>());
            ASSERT_TRUE(card);
            const std::vector<float> read = valuesOf(role, *card);
            ASSERT_EQ(read.size(), N) << *card;
            for (size_t i = 0; i < N; ++i)
              EXPECT_EQ(read[i], i < count ? static_cast<float>(given[i]) : 0.0f) << *card << " field " << i;
          }
        }
      }
}

TEST(CommaCard, EveryFieldAndEveryWidthReadsBackAsMeant) {
  everyFieldAndWidth(CardRole::Soil, kSoilFieldTable, {32.0, 0.0, 115.0, 2.0});
  everyFieldAndWidth(CardRole::Sign, kSignFieldTable, {240.0, 24.0, 6.0, 30.0, 3.0, 6.0});
  // A value wider than its field is never advised.
  EXPECT_FALSE(commaCard(CardRole::Sign, std::vector<double>{1234.5, 24.0}));
}

TEST(CommaCard, TheAdviceForACardOutOfItsColumnsReadsBack) {
  // A five-character area before a comma read the height as 0: the card
  // advised for numbers out of their columns keys it in fewer columns.
  const KeepingSink sink = checkDeck(
      "*K710001T\n   32.0      0.0   115.0   2.0\n 150.0  21.00   5.00   30.00   2.5\n99999\n");
  ASSERT_FALSE(sink.findings.empty());
  const Finding& finding = sink.findings.front();
  EXPECT_EQ(finding.kind, FindingKind::NotInColumns) << finding.message;
  const size_t open = finding.message.rfind(": \"") + 3;
  const std::string card = finding.message.substr(open, finding.message.find('"', open) - open);
  EXPECT_EQ(valuesOf(CardRole::Sign, card), (std::vector<float>{150.0f, 21.0f, 5.0f, 30.0f, 2.5f, 0.0f})) << card;
}

TEST(ProgramCode, TheAdvisedFirstCardKeepsItsNumberAndTitle) {
  const struct {
    const char* card;
    const char* says;
  } cases[] = {
      {"*k710100TRIAL PROBLEM - PROGRAM CODE KEYED IN LOWER CASE", "keeping the problem number and the title"},
      {"*K170100TRIAL PROBLEM", "keeping the problem number and the title"},
      {"*J710100TRIAL PROBLEM", "keeping the problem number and the title"},
      {"*0100TRIAL PROBLEM - CODE LEFT OUT", "the program code is missing"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.card);
    const std::string rest = "\n   32.0      0.0   115.0   2.0\n240.0  24.00   6.00   30.00   3.0   6.00\n99999\n";
    const KeepingSink sink = checkDeck(c.card + rest);
    ASSERT_FALSE(sink.findings.empty());
    const Finding& finding = sink.findings.front();
    ASSERT_EQ(finding.kind, FindingKind::SkippedProblem) << finding.message;
    EXPECT_NE(finding.message.find(c.says), std::string::npos) << finding.message;
    EXPECT_EQ(finding.message.find("key \"K71\" in capitals in columns 2-4 ["), std::string::npos);
    const size_t open = finding.message.rfind("the card as \"") + 13;
    const std::string card = finding.message.substr(open, finding.message.find('"', open) - open);
    const CardWords words = readCardWords(card);
    EXPECT_EQ(std::string_view(words.programCode.data(), 3), "K71");
    EXPECT_EQ(std::string_view(words.problemNumber.data(), 4), "0100");
    const std::string title(std::string_view(c.card).substr(std::string_view(c.card).find("TRIAL")));
    EXPECT_EQ(std::string_view(words.title.data(), title.size()), title);
    // The deck with the card advised opens its problem.
    const KeepingSink fixed = checkDeck(card + rest);
    EXPECT_EQ(fixed.summary.problems, 1) << describe(fixed);
  }
}

}  // namespace
