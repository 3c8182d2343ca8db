// The user guide's tables of plausible values and of the bounds the checker
// judges designs by are the tables the checker uses: every field and every
// bound with its value and its reason, word for word.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/text_forms.h"
#include "check/card_fields.h"
#include "check/finding.h"
#include "check/judgement_bounds.h"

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

// The chapter on checking names every kind of finding of the catalogue, in a
// table row of its own, so that a new kind is not left out of the guide.
TEST(GuideRanges, TheGuideListsEveryKindOfFinding) {
  const std::string guide = guideText();
  const size_t chapter = guide.find("## 11. Checking a deck before the run");
  ASSERT_NE(chapter, std::string::npos);
  const std::string text = guide.substr(chapter, guide.find("\n## 12.", chapter) - chapter);
  // The first cells of the chapter's table rows that name kinds.
  std::string cells;
  for (size_t at = text.find("\n| `"); at != std::string::npos; at = text.find("\n| `", at + 1))
    cells += text.substr(at, text.find(" | ", at + 1) - at);
  for (const FindingKindEntry& entry : kFindingKinds) {
    if (entry.kind == FindingKind::Context) continue;  // a note that points, not a kind of mistake
    std::string name = "`";
    name += entry.name;
    name += '`';
    EXPECT_NE(cells.find(name), std::string::npos) << "chapter 11 has no row for " << entry.name;
  }
}

}  // namespace
