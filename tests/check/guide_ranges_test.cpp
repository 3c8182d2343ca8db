// The user guide's tables of plausible values and of the bounds the checker
// judges designs by are the tables the checker uses: every field and every
// bound with its value and its reason, word for word; its chapter on checking
// lists every kind, and the findings it quotes are the catalogue's texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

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

// Whether `text` begins with what `pattern` gives, each placeholder standing
// for any text; `literal` counts the template's own characters.
bool beginsAsFilled(std::string_view pattern, std::string_view text, size_t& literal) {
  literal = 0;
  size_t at = 0;
  bool first = true;
  for (size_t from = 0; from <= pattern.size();) {
    const size_t open = std::min(pattern.find('{', from), pattern.size());
    const std::string_view piece = pattern.substr(from, open - from);
    const size_t found = first ? (text.starts_with(piece) ? 0 : std::string_view::npos) : text.find(piece, at);
    if (found == std::string_view::npos) return false;
    at = found + piece.size();
    literal += piece.size();
    first = false;
    if (open == pattern.size()) break;
    from = pattern.find('}', open) + 1;
  }
  return true;
}

// A quoted finding's parts: "deck.dat:LINE:COLUMN: severity: message [kind]".
struct QuotedFinding {
  std::string severity, message, kind;
};

bool readQuotedFinding(std::string_view row, QuotedFinding& quoted) {
  const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-'; };
  size_t at = 0;
  while (at < row.size() && isName(row[at])) ++at;
  if (at < 5 || row.substr(at - 4, 4) != ".dat") return false;
  for (int number = 0; number < 2; ++number) {
    if (at >= row.size() || row[at] != ':') return false;
    const size_t digits = ++at;
    while (at < row.size() && std::isdigit(static_cast<unsigned char>(row[at]))) ++at;
    if (at == digits) return false;
  }
  if (row.substr(at, 2) != ": ") return false;
  at += 2;
  const size_t colon = row.find(": ", at);
  const size_t bracket = row.rfind(" [");
  if (colon == std::string_view::npos || bracket == std::string_view::npos || bracket < colon || !row.ends_with(']'))
    return false;
  quoted.severity = row.substr(at, colon - at);
  if (quoted.severity != "error" && quoted.severity != "warning" && quoted.severity != "note") return false;
  quoted.message = row.substr(colon + 2, bracket - colon - 2);
  quoted.kind = row.substr(bracket + 2, row.size() - bracket - 3);
  return !quoted.kind.empty() &&
         std::all_of(quoted.kind.begin(), quoted.kind.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
}

// Every finding the chapter quotes begins with a text of the catalogue (its
// values in the placeholders), and names a kind of the catalogue with that
// kind's severity: a template reworded without the guide fails here.
TEST(GuideRanges, TheGuidesFindingsAreTheCataloguesTexts) {
  const std::string guide = guideText();
  const size_t chapter = guide.find("## 11. Checking a deck before the run");
  ASSERT_NE(chapter, std::string::npos);
  std::istringstream text(guide.substr(chapter, guide.find("\n## 12.", chapter) - chapter));
  int quoted = 0;
  for (std::string row; std::getline(text, row);) {
    QuotedFinding parts;
    if (!readQuotedFinding(row, parts)) continue;
    ++quoted;
    const std::string& message = parts.message;
    const FindingKindEntry* kind = nullptr;
    for (const FindingKindEntry& entry : kFindingKinds)
      if (entry.name == parts.kind) kind = &entry;
    ASSERT_NE(kind, nullptr) << "no kind " << parts.kind << " in the catalogue";
    EXPECT_EQ(severityWord(kind->severity), parts.severity) << row;
    // The template that gives most of the message: a clause alone is no match.
    size_t best = 0;
    for (const FindingTextEntry& entry : kFindingTexts) {
      size_t literal = 0;
      if (beginsAsFilled(entry.pattern, message, literal)) best = std::max(best, literal);
    }
    EXPECT_GE(best, 30u) << "no text of the catalogue gives\n" << message;
  }
  EXPECT_GE(quoted, 8) << "the chapter's examples of findings were not found";
}

}  // namespace
