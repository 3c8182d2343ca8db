// The note that sets a design beside Broms' depth: raised only where the
// design is shallower, with both depths; never for a trial, a missed sign, a
// c-phi soil, or a design already warned of; always a note.
#include "check/broms_note.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/text_forms.h"
#include "checked_deck.h"

namespace {

std::string deckOf(const std::vector<std::string>& lines) {
  std::string deck;
  for (const std::string& line : lines) deck += line + "\n";
  return deck;
}

const std::string kControl = "*K710007OVERHEAD SIGN SUPPORTS";
const std::string kClay = "    0.0   1500.0   125.0   2.0";
const std::string kSand = "   30.0      0.0   120.0   2.0";
const std::string kDesign = "100.0  20.00   5.00   30.00   3.0   4.00";

TEST(BromsNote, OnlyWhereADesignIsShallower) {
  struct Case {
    const char* name;
    std::string soil, sign;
    bool figure;
    bool note;
  } cases[] = {
      {"a clay design", kClay, kDesign, true, true},
      {"a sand design", kSand, kDesign, true, false},
      {"a c-phi soil", "   25.0    400.0   120.0   2.0", kDesign, false, false},
      {"a trial", kClay, "100.0  20.00   5.00   30.00   3.0   0.00", false, false},
      {"a missed sign", kClay, "100.0  20.00   5.00   30.00   0.0   4.00", false, false},
      // A base of 0.3 ft cannot be built: warned of, and Broms' depth is not said beside it.
      {"an unbuildable design", kClay, "100.0  20.00   5.00   30.00   3.0   0.30", true, false},
  };
  for (const Case& c : cases) {
    const KeepingSink sink = checkDeck(deckOf({kControl, c.soil, c.sign, "99999"}));
    ASSERT_EQ(sink.cards.size(), 4u) << c.name;
    const KeptCard& sign = sink.cards[2];
    ASSERT_TRUE(sign.hasRow) << c.name;
    EXPECT_EQ(sign.row.broms.hasDepth(), c.figure) << c.name;
    const Finding* note = nullptr;
    for (const Finding& finding : sink.findings)
      if (finding.kind == FindingKind::BromsDepth) note = &finding;
    EXPECT_EQ(note != nullptr, c.note) << c.name << "\n" << describe(sink);
    EXPECT_TRUE(bromsNotesAtShallowDesigns(sink) || !c.note) << c.name;
    if (note == nullptr) continue;
    EXPECT_EQ(note->severity, Severity::Note);
    EXPECT_EQ(note->line, 3);
    // Both depths, as stored, and the inputs the figure was worked from.
    EXPECT_NE(note->message.find("depth of " + shortestDecimal(sign.row.outcome.result.depth) + " ft"),
              std::string::npos)
        << note->message;
    EXPECT_NE(note->message.find("the " + shortestDecimal(sign.row.broms.depth) + " ft that Broms"), std::string::npos)
        << note->message;
    EXPECT_NE(note->message.find("load (6000 lb) at 20 ft in this clay"), std::string::npos) << note->message;
    EXPECT_EQ(sink.summary.warnings, 0);
  }
}

// The bound's ratio is 1: a depth a hair under Broms' depth is noted, one at
// it is not.
TEST(BromsNote, TheBoundIsMetFromBothSides) {
  BromsDepth broms;
  broms.soilCase = BromsCase::Cohesive;
  broms.depth = 8.95f;
  const float under = std::nextafter(broms.depth, 0.0f);
  EXPECT_TRUE(shallowerThanBroms(SignResult{under, 1.0f, 3.0f}, broms));
  EXPECT_FALSE(shallowerThanBroms(SignResult{broms.depth, 1.0f, 3.0f}, broms));
  std::vector<Finding> out;
  noteBromsDepth(SignResult{under, 1.0f, 3.0f}, broms, out, false);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(out[0].message.empty());  // a sink that shows no notes is spared the message
  broms.soilCase = BromsCase::MixedSoil;
  EXPECT_FALSE(shallowerThanBroms(SignResult{1.0f, 0.5f, 3.0f}, broms));
}

}  // namespace
