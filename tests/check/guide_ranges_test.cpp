// The user guide's tables of plausible values and of the bounds the checker
// judges designs by are the tables the checker uses: every field and every
// bound with its value and its reason, word for word.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "check/card_fields.h"
#include "check/judgement_bounds.h"
#include "base/text_forms.h"

namespace {

std::string guideText() {
  std::ifstream in(std::string(SIGNFOUND_SOURCE_DIR) + "/docs/user-guide.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string withUnit(double value, std::string_view unit) {
  return shortestDecimal(static_cast<float>(value)) + (unit.empty() ? "" : " ") + std::string(unit);
}

std::string boundsText(const PlausibleRange& range, std::string_view unit) {
  const std::string high = withUnit(boundValue(*range.high), unit);
  const std::string low = shortestDecimal(static_cast<float>(boundValue(*range.low)));
  return range.lowIncluded ? low + " to " + high : "more than " + low + ", at most " + high;
}

template <size_t N>
void expectRows(const std::string& guide, const std::array<CardFieldEntry, N>& fields) {
  for (const CardFieldEntry& field : fields) {
    const std::string row = "| " + std::string(field.name) + " | " + boundsText(field.range, field.unit) + " | " +
                            std::string(field.range.reason) + " |\n";
    EXPECT_NE(guide.find(row), std::string::npos) << "the guide lacks the row\n" << row;
  }
}

TEST(GuideRanges, TheGuideShowsTheCheckersBounds) {
  const std::string guide = guideText();
  ASSERT_FALSE(guide.empty());
  expectRows(guide, kSoilFieldTable);
  expectRows(guide, kSignFieldTable);
}

TEST(GuideRanges, TheGuideShowsEveryJudgementBound) {
  const std::string guide = guideText();
  ASSERT_FALSE(guide.empty());
  for (const Bound& bound : kBounds) {
    const std::string row = "| " + std::string(bound.name) + " | " + withUnit(bound.value, bound.unit) + " | " +
                            std::string(bound.applies) + " | " + std::string(bound.reason) + " | " +
                            std::string(boundSourceText(bound.source)) + " |\n";
    EXPECT_NE(guide.find(row), std::string::npos) << "the guide lacks the row\n" << row;
  }
}

}  // namespace
