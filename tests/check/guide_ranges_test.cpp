// The user guide's table of plausible values is the table the checker uses:
// every field with its bounds and its reason, word for word.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "check/card_fields.h"
#include "check/plausible_ranges.h"
#include "check/text_forms.h"

namespace {

std::string guideText() {
  std::ifstream in(std::string(SIGNFOUND_SOURCE_DIR) + "/docs/user-guide.md");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string boundsText(const PlausibleRange& range, std::string_view unit) {
  const std::string high = shortestDecimal(static_cast<float>(*range.high)) + (unit.empty() ? "" : " ") + std::string(unit);
  const std::string low = shortestDecimal(static_cast<float>(*range.low));
  return range.lowIncluded ? low + " to " + high : "more than " + low + ", at most " + high;
}

template <size_t N, size_t M>
void expectRows(const std::string& guide, const std::array<PlausibleRange, N>& ranges,
                const std::array<FieldName, M>& names) {
  static_assert(N == M);
  for (size_t i = 0; i < N; ++i) {
    EXPECT_EQ(ranges[i].field, names[i].name);
    const std::string row = "| " + std::string(ranges[i].field) + " | " + boundsText(ranges[i], names[i].unit) + " | " +
                            std::string(ranges[i].reason) + " |\n";
    EXPECT_NE(guide.find(row), std::string::npos) << "the guide lacks the row\n" << row;
  }
}

TEST(GuideRanges, TheGuideShowsTheCheckersBounds) {
  const std::string guide = guideText();
  ASSERT_FALSE(guide.empty());
  expectRows(guide, kSoilRanges, kSoilFieldNames);
  expectRows(guide, kSignRanges, kSignFieldNames);
}

}  // namespace
