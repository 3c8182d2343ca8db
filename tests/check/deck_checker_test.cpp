// The checker over small decks keyed the way people key them: each kind of
// finding at its line and column, and nothing on a clean deck.
#include "check/deck_checker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "check/deck_walk.h"
#include "check/design_judgement.h"
#include "checked_deck.h"

namespace {

const std::string kControl = "*K710007OVERHEAD SIGN SUPPORTS";
// Friction angle 30, cohesion 0, unit weight 120 and safety factor 2, each with its point in
// columns 1-7, 8-16, 17-24 and 25-30; a sand, so its designs draw no Broms note.
const std::string kSoil = "   30.0      0.0   120.0   2.0";
// A sign designed for the base it is built with; a trial without a target
// base gets a note when its base cannot be built.
const std::string kSign = "100.0  20.00   5.00   30.00   3.0   4.00";
// Five nines in the area field, columns 1-5, end a problem's signs; four nines are flagged in a
// case of their own.
const std::string kSentinel = "99999";

// Ends every line, the last too, with a line feed; an empty string gives a blank line. kControl is
// 30 characters and kSign 40, so a column one past them is 31 or 41.
std::string deckOf(std::initializer_list<std::string> lines) {
  std::string deck;
  for (const std::string& line : lines) deck += line + "\n";
  return deck;
}

using Place = std::tuple<FindingKind, long, long>;  // kind, line, column

// Keeps only kind, line and column, in the order the sink received the findings; the vector
// comparison in each case checks that order too.
std::vector<Place> placesOf(const KeepingSink& sink) {
  std::vector<Place> places;
  for (const Finding& finding : sink.findings) places.emplace_back(finding.kind, finding.line, finding.column);
  return places;
}

TEST(DeckChecker, CleanDeckHasNoFinding) {
  // Text before the first problem, a blank line and a note between problems must all pass without
  // a finding. The second problem's soil has no friction and a cohesion of 1500, the clay whose
  // design draws the one note; the three signs solved are the first problem's two and the second's
  // one.
  const KeepingSink sink = checkDeck(deckOf({"ROUTE 9 SIGNS", "", kControl, kSoil, kSign,
                                             "120.0  18.00   4.00   25.00   3.0   6.00", kSentinel, "NEXT PROBLEM",
                                             "*K710008SECOND", "    0.0   1500.0   125.0   2.0", kSign, kSentinel}));
  // The clay's design is shallower than Broms' depth: a note of methods, no slip.
  EXPECT_TRUE(slipFindings(sink).empty()) << describe(sink);
  EXPECT_TRUE(bromsNotesAtShallowDesigns(sink));
  ASSERT_EQ(sink.findings.size(), 1u) << describe(sink);
  EXPECT_EQ(sink.findings[0].kind, FindingKind::BromsDepth);
  EXPECT_EQ(sink.findings[0].severity, Severity::Note);
  EXPECT_EQ(sink.summary.problems, 2);
  EXPECT_EQ(sink.summary.signsSolved, 3);
  EXPECT_TRUE(sink.summary.endsNormally);
  EXPECT_EQ(sink.finishes, 1);
}

// `expected` lists the findings in the order they come; an empty list means the deck must draw
// nothing.
struct Case {
  const char* name;
  std::string deck;
  std::vector<Place> expected;
};

// Every kind of finding, each where a person keying the card would look.
TEST(DeckChecker, FindsEachMistakeWhereItStands) {
  using K = FindingKind;
  // Columns are card columns counted from 1 and point at the first character to blame: the K "
  // 3" is flagged at 28, its field's first column, while "  96.5" in the area field (columns 1-5)
  // is flagged at 3, where the number starts. A number after column 40 is flagged where it begins,
  // at 45 for kSign and four blanks, yet words there pass as notes. A card of numbers separated by
  // commas is read field by field and draws nothing.
  const Case cases[] = {
      {"friction angle without its point",
       deckOf({kControl, "     32      0.0   120.0   2.0", kSign, kSentinel}),
       {{K::ImpliedDecimals, 2, 1}}},
      {"K without its point",
       deckOf({kControl, kSoil, "100.0  20.00   5.00   30.00     3   0.00", kSentinel}),
       {{K::ImpliedDecimals, 3, 28}}},
      {"area keyed in six columns",
       deckOf({kControl, kSoil, "  96.5 14.00   4.00   30.00   3.0   0.00", kSentinel}),
       {{K::NotInColumns, 3, 3}}},
      {"safety factor a column to the right",
       deckOf({kControl, "   30.0      0.0   120.0    2.5", kSign, kSentinel}),
       {{K::NotInColumns, 2, 29}}},
      {"a number cut at a field's edge",
       deckOf({kControl, kSoil, "100.020.00   5.00   30.00   3.0   4.00", kSentinel}),
       {{K::CutNumber, 3, 6}}},
      {"target base past column 40",
       deckOf({kControl, kSoil, "100.0  20.00   5.00   30.00   3.0    4.00", kSentinel}),
       {{K::NotInColumns, 3, 38}}},
      {"unit weight outside soils",
       deckOf({kControl, "   30.0      0.0    27.0   2.0", kSign, kSentinel}),
       {{K::OutOfRange, 2, 17}}},
      {"safety factor below 1, keyed as its reciprocal",
       deckOf({kControl, "   30.0      0.0   120.0   0.5", kSign, kSentinel}),
       {{K::UnitSlip, 2, 25}}},
      {"values that need their whole fields stand side by side",
       deckOf({kControl, kSoil, "100.0  20.00   5.001234.567   3.0   0.00", kSentinel}),
       {{K::OutOfRange, 3, 20}}},
      {"a full field after a card shifted into it",
       deckOf({kControl, kSoil, "100.0  20.00   5.0012.34   30.00   3.0   0.00", kSentinel}),
       {{K::CutNumber, 3, 20}, {K::OutOfRange, 3, 28}, {K::LongLine, 3, 42}}},
      {"a comma shifts the card", deckOf({kControl, "30.,0.,120.,2.", "100.,20.,5.,30.,3.,4.", kSentinel}), {}},
      {"first card with another code",
       deckOf({"*K720007WRONG CODE", kSoil, kSign, kSentinel}),
       {{K::SkippedProblem, 1, 2}, {K::NoProblem, 1, 1}}},
      {"first card with the code in lower case",
       deckOf({"*k710007", kSoil, kSign, kSentinel, kControl, kSoil, kSign, kSentinel}),
       {{K::SkippedProblem, 1, 2}}},
      {"asterisk in column 2",
       deckOf({" *K710007", kSoil, kSign, kSentinel}),
       {{K::SkippedProblem, 1, 2}, {K::NoProblem, 1, 1}}},
      {"cards of numbers between problems, flagged once a run",
       deckOf({kControl, kSoil, kSign, kSentinel, kSign, kSign, "A COMMENT", kSign, kControl, kSoil, kSign, kSentinel}),
       {{K::StrayCard, 5, 1}, {K::StrayCard, 8, 1}}},
      {"a tab between fields",
       deckOf({kControl, kSoil, "100.0\t20.00   5.00   30.00   3.0   0.00", kSentinel}),
       {{K::Tab, 3, 6}}},
      {"a carriage return inside a line",
       deckOf({kControl + "\rSIGN 4", kSoil, kSign, kSentinel}),
       {{K::CarriageReturn, 1, 31}}},
      {"lines ended in CR CR LF, once for the deck",
       deckOf({kControl + "\r\r", kSoil + "\r\r", kSign + "\r\r", kSentinel + "\r\r"}),
       {{K::LineEnds, 1, 31}}},
      {"a byte outside ASCII in the title",
       deckOf({"*K710007SIGNS AT \xC9TANG", kSoil, kSign, kSentinel}),
       {{K::NonAscii, 1, 18}}},
      {"notes past the last field",
       deckOf({kControl + std::string(50, ' ') + "CUT HERE", kSoil + "   BORING B-7, 12 FT", kSign + "  SIGN 4",
               kSentinel}),
       {}},
      {"a number past the last field",
       deckOf({kControl, kSoil, kSign + "    0.50", kSentinel}),
       {{K::LongLine, 3, 45}}},
      {"no problem at all", deckOf({"JUST A NOTE", ""}), {{K::NoProblem, 1, 1}}},
      {"a problem without signs", deckOf({kControl, kSoil, kSentinel}), {{K::NoSign, 3, 1}}},
      {"K of zero is missed",
       deckOf({kControl, kSoil, "100.0  20.00   5.00   30.00   0.0   0.00", kSentinel}),
       {{K::OutOfRange, 3, 28}, {K::SignMissed, 3, 1}}},
      {"soil without strength",
       deckOf({kControl, "    0.0      0.0   120.0   2.0", kSign, kSentinel}),
       {{K::SignMissed, 3, 1}}},
      {"a depth of zero on the way",
       deckOf({kControl, kSoil, "100.0  20.00  -3.00   30.00   3.0   0.00", kSentinel}),
       {{K::OutOfRange, 3, 13}, {K::SignMissed, 3, 1}}},
      {"a negative depth that stays negative",
       deckOf({kControl, kSoil, "100.0  20.00 -40.50   30.00   3.0   0.00", kSentinel}),
       {{K::OutOfRange, 3, 13}, {K::DepthNotPositive, 3, 13}}},
      {"a target base out of reach",
       deckOf({kControl, kSoil, "  6.0   6.00   3.00   25.00   3.0  11.00", kSentinel}),
       {{K::TargetNotReached, 3, 34}}},
      {"what follows from a soil slip is not said again",
       deckOf({kControl, "     30      0.0   120.0   2.0", " 96.0  14.00   4.00   30.00   3.0   3.50", kSentinel}),
       {{K::ImpliedDecimals, 2, 1}}},
      {"an area too wide for the report",
       deckOf({kControl, kSoil, "1200.  20.00   5.00   30.00   3.0   0.00", kSentinel}),
       {{K::UnitSlip, 3, 1}, {K::Asterisks, 3, 1}}},
      {"a cohesion too wide for the soil line is said once",
       deckOf({kControl, "   30.0 150000.0   120.0   2.0", kSign, kSentinel}),
       {{K::UnitSlip, 2, 8}}},
  };
  // Each case gets a fresh sink and deck, so no finding carries from one case to the next.
  for (const Case& c : cases) {
    const KeepingSink sink = checkDeck(c.deck);
    EXPECT_EQ(placesOf(sink), c.expected) << c.name << "\n" << describe(sink);
  }
}

// Writes ASCII text as little-endian UTF-16: the bytes FF FE, then each character followed by a
// zero byte.
std::string utf16(std::string_view text) {
  std::string out = "\xFF\xFE";
  for (char c : text) {
    out += c;
    out += '\0';
  }
  return out;
}

struct JudgedCase {
  const char* name;
  std::string deck;
  std::vector<Place> expected;
  const char* words;  // what the first finding must say: the cause, the value meant, the keying
};

// Slips in what is keyed, and designs that cannot be built, keyed the way a
// person keys them: one finding that names the cause, with the value in the
// unit meant.
TEST(DeckChecker, JudgesWhatTheValuesMean) {
  using K = FindingKind;
  // The expected words carry worked conversions: 0.524 rad times 57.2958 is 30.02 deg and arctan
  // 0.524 is 27.65 deg; 57.5 psi times 144 is 8280 psf and 57.5 kPa times 20.8854 is 1200.91 psf;
  // 18.9 kN/m3 times 6.3659 is 120.32 pcf; 1.44 kPa is 30.08 psf; 6.1 m times 3.2808 is 20.01 ft.
  // Where two readings both give a likely soil, the finding asks and ends "check the card" instead
  // of advising one keying.
  const JudgedCase cases[] = {
      {"friction angle in radians, or as its tangent: both a sand, so asked",
       deckOf({kControl, "  0.524      0.0   120.0   2.0", kSign, kSentinel}),
       {{K::OutOfRange, 2, 1}},
       "radians? 0.524 rad is 30.02 deg; or keyed as the angle's tangent? a tangent of 0.524 is 27.65 deg; check "
       "the card"},
      {"a tangent alone, past any angle in radians",
       deckOf({kControl, "   0.95      0.0   120.0   2.0", kSign, kSentinel}),
       {{K::UnitSlip, 2, 1}},
       "tangent? a tangent of 0.95 is 43.53 deg: key \"43.53\""},
      {"a cohesionless soil far below any sand",
       deckOf({kControl, "   12.0      0.0   120.0   2.0", kSign, kSentinel}),
       {{K::OutOfRange, 2, 1}},
       "below the 20 deg of the loosest sand"},
      {"cohesion of a clay in kPa",
       deckOf({kControl, "    0.0     57.5   120.0   2.0", kSign, kSentinel}),
       {{K::OtherReading, 2, 8}},
       "psi? 57.5 psi is 8280 psf; or keyed in kPa? 57.5 kPa is 1200.91 psf; check the card"},
      {"a clay of a few psf is no ground: a warning at the soil card",
       deckOf({kControl, "    0.0      2.2   124.0   2.0", "250.0  24.00   5.00   30.00   2.5", kSentinel}),
       {{K::OutOfRange, 2, 8}},
       "no ground is that weak; keyed in ksf? 2.2 ksf is 2200 psf; or keyed in tsf"},
      {"unit weight in kN/m3",
       deckOf({kControl, "   30.0      0.0    18.9   2.0", kSign, kSentinel}),
       {{K::UnitSlip, 2, 17}},
       "kN/m3? 18.9 kN/m3 is 120.32 pcf"},
      {"wind pressure in kPa",
       deckOf({kControl, kSoil, "100.0  20.00   5.00    1.44   3.0   4.00", kSentinel}),
       {{K::UnitSlip, 3, 20}},
       "kPa? 1.44 kPa is 30.08 psf"},
      {"height and depth swapped",
       deckOf({kControl, kSoil, "100.0   3.56  20.08   30.00   3.0   4.00", kSentinel}),
       {{K::OtherReading, 3, 13}},
       "height and the depth swapped"},
      {"depth and intensity swapped",
       deckOf({kControl, kSoil, "100.0  20.00  30.00    5.00   3.0   4.00", kSentinel}),
       {{K::Swapped, 3, 20}},
       "depth and the intensity swapped"},
      {"height in metres",
       deckOf({kControl, kSoil, "400.0   6.10   5.00   30.00   3.0   6.00", kSentinel}),
       {{K::OtherReading, 3, 6}},
       "metres? 6.1 m is 20.01 ft"},
      {"a large panel in the ground",
       deckOf({kControl, kSoil, "900.0   2.00   2.00   30.00   3.0   9.00", kSentinel}),
       {{K::PanelTooLow, 3, 6}},
       "the panel would reach into the ground"},
      {"a target base too narrow to build",
       deckOf({kControl, kSoil, "100.0  20.00   5.00   30.00   3.0   0.30", kSentinel}),
       {{K::Unbuildable, 3, 34}},
       "cannot be built"},
      {"a trial whose base cannot be built",
       deckOf({kControl, kSoil, "100.0  20.00   4.00   30.00   3.0   0.00", kSentinel}),
       {{K::TrialBase, 3, 1}},
       "a target base in columns 34-40"},
      {"a comma for a decimal point",
       deckOf({kControl, kSoil, "100,0  20,00   5,00   30,00   3,0   4,00", kSentinel}),
       {{K::CommaDecimal, 3, 4}},
       "key a point: \"100.0\""},
      {"a sentinel of four nines",
       deckOf({kControl, kSoil, kSign, "9999", kControl, kSoil, kSign, kSentinel}),
       {{K::FourNines, 4, 1}, {K::RunEnds, 5, 1}},
       "key \"99999\" in columns 1-5"},
      {"a blank line among the signs",
       deckOf({kControl, kSoil, kSign, "", kSign, kSentinel}),
       {{K::BlankLine, 4, 1}},
       "delete the blank line"},
      {"the soil card left out",
       deckOf({kControl, kSign, kSign, kSentinel}),
       {{K::SoilCardMissing, 2, 1}},
       "key the soil card"},
      {"numbers separated by single blanks",
       deckOf({kControl, kSoil, "100.0 20.00 5.00 30.00 3.0 4.00", kSentinel}),
       {{K::RunEnds, 3, 20}},
       "not in their fields' columns"},
      {"a whole card shifted",
       deckOf({kControl, kSoil, " 100.0  20.00   5.00   30.00   3.0   4.00", kSentinel}),
       {{K::NotInColumns, 3, 2}},
       "shifted 1 column to the right"},
      {"a depth left blank",
       deckOf({kControl, kSoil, "100.0  20.00          30.00   3.0   4.00", kSentinel}),
       {{K::BlankField, 3, 13}},
       "the depth (columns 13-19)"},
      {"a byte-order mark",
       deckOf({"\xEF\xBB\xBF" + kControl, kSoil, kSign, kSentinel}),
       {{K::Encoding, 1, 1}, {K::NoProblem, 1, 1}},
       "UTF-8 with a byte-order mark"},
      {"a deck saved as UTF-16",
       utf16(deckOf({kControl, kSoil, kSign, kSentinel})),
       {{K::Encoding, 1, 1}, {K::NoProblem, 1, 1}},
       "iconv -f UTF-16"},
  };
  // Each case must hold its expected places and at least one finding, which the ASSERT makes sure
  // of before front() is read; only the first finding's message is searched for `words`.
  for (const JudgedCase& c : cases) {
    const KeepingSink sink = checkDeck(c.deck);
    EXPECT_EQ(placesOf(sink), c.expected) << c.name << "\n" << describe(sink);
    ASSERT_FALSE(sink.findings.empty()) << c.name;
    EXPECT_NE(sink.findings.front().message.find(c.words), std::string::npos) << c.name << "\n" << describe(sink);
    // Never a keying that is also wrong.
    for (const Finding& finding : sink.findings) {
      EXPECT_EQ(finding.message.find("\"9999.\""), std::string::npos) << c.name;
      EXPECT_EQ(finding.message.find("\"0130.\""), std::string::npos) << c.name;
    }
  }
}

// A result that means nothing physically is a warning whatever the target;
// the summary counts the trials and the designs that cannot be built.
TEST(DeckChecker, JudgesResults) {
  // Four results judged into one vector: the first two give FlangeOutside whether the target base
  // is 0 or 4, the third gives Unbuildable naming its final depth of 45 ft, and the last adds
  // nothing, so the three findings stand in call order.
  std::vector<Finding> findings;
  judgeResult(SignInput{100, 20, 5, 30, 3, 0}, SignResult{5.0f, 6.0f, 4.0f}, findings);
  judgeResult(SignInput{100, 20, 5, 30, 3, 4}, SignResult{5.0f, 0.0f, 4.0f}, findings);
  judgeResult(SignInput{100, 20, 45, 30, 3, 4}, SignResult{45.0f, 20.0f, 4.0f}, findings);
  judgeResult(SignInput{100, 20, 5, 30, 3, 4}, SignResult{5.0f, 2.0f, 4.0f}, findings);
  ASSERT_EQ(findings.size(), 3u);
  EXPECT_EQ(findings[0].kind, FindingKind::FlangeOutside);
  EXPECT_EQ(findings[1].kind, FindingKind::FlangeOutside);
  EXPECT_EQ(findings[2].kind, FindingKind::Unbuildable);
  EXPECT_NE(findings[2].message.find("a final depth of 45 ft"), std::string::npos) << findings[2].message;

  // Of the four signs, the two keyed with target base 0.00 count as trials, one of them as a trial
  // whose base cannot be built; the sign with target 0.30 counts as a design that cannot be built.
  // The soil is a sand, so the one note is no Broms note.
  const KeepingSink sink = checkDeck(
      deckOf({kControl, kSoil, kSign, "100.0  20.00   5.00   30.00   3.0   0.00",
              "  6.0   6.00   3.00   25.00   3.0   0.00", "100.0  20.00   5.00   30.00   3.0   0.30", kSentinel}));
  EXPECT_EQ(sink.summary.trials, 2);
  EXPECT_EQ(sink.summary.trialsNotBuildable, 1);
  EXPECT_EQ(sink.summary.designsNotBuildable, 1);
  EXPECT_EQ(sink.summary.warnings, 1);
  EXPECT_EQ(sink.summary.notes, 1);
}

// Designs right but unusual, as engineers key them: small signs on posts, a
// sign bridge of 600 sq ft, loose sand, soft clay, soils with friction and
// cohesion, winds of 60 psf, trials whose bases are built. Not a word.
TEST(DeckChecker, RightButUnusualDecksAreSilent) {
  // Every file in the folder is taken as a deck, whatever its name, and read byte for byte in
  // binary mode.
  const std::filesystem::path folder = std::filesystem::path(SIGNFOUND_SOURCE_DIR) / "tests/check/unusual";
  int decks = 0;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string deck((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const KeepingSink sink = checkDeck(deck);
    // Silent but for the note that sets a design beside Broms' depth, a
    // difference of methods that right designs in clay often show.
    EXPECT_TRUE(slipFindings(sink).empty()) << entry.path().filename() << "\n" << describe(sink);
    EXPECT_TRUE(bromsNotesAtShallowDesigns(sink)) << entry.path().filename();
    // Each deck must also run to its end and solve at least one sign, so a deck the checker stops
    // early on or skips cannot pass.
    EXPECT_TRUE(sink.summary.endsNormally) << entry.path().filename();
    EXPECT_GT(sink.summary.signsSolved, 0) << entry.path().filename();
    ++decks;
  }
  // Without this an empty folder would pass with nothing checked.
  EXPECT_GT(decks, 0);
}

// Where signfound would stop, the checker reports the same number at the same
// line, names the field and says why, and stops there too.
TEST(DeckChecker, ErrorsWhereTheRunWouldStop) {
  using K = FindingKind;
  struct ErrorCase {
    const char* name;
    std::string deck;
    int number;
    long line;
    std::vector<Place> expected;
    const char* cause;  // words the error's message must hold
  };
  // The letter O keyed for a zero ("3O.00", "12O.0") makes a field unreadable; the expected cause
  // then quotes the field as keyed or names it with its columns.
  const ErrorCase cases[] = {
      {"letters in a number", deckOf({kControl, kSoil, "100.0  20.00   5.00   3O.00   3.0   0.00", kSentinel}), 64, 3,
       {{K::RunEnds, 3, 20}}, "\"   3O.00\""},
      {"a missing sentinel between problems", deckOf({kControl, kSoil, kSign, kControl, kSoil, kSign, kSentinel}), 64, 4,
       {{K::RunEnds, 4, 1}}, "lacks its \"99999\" sentinel"},
      {"a control-Z after the sentinel", deckOf({kControl, kSoil, kSign, kSentinel + "\x1A"}), 64, 4,
       {{K::ControlZ, 4, 6}, {K::RunEnds, 4, 6}}, "control-Z"},
      {"a control-Z on a line of its own", deckOf({kControl, kSoil, kSign, "\x1A"}), 64, 4,
       {{K::ControlZ, 4, 1}, {K::RunEnds, 4, 1}}, "control-Z"},
      {"a bad soil field", deckOf({kControl, "   30.0      0.0   12O.0   2.0", kSign, kSentinel}), 64, 2,
       {{K::RunEnds, 2, 17}}, "unit weight field (columns 17-24)"},
      {"the deck ends before the sentinel", deckOf({kControl, kSoil, kSign}), 24, 4,
       {{K::RunEnds, 3, 41}, {K::Context, 1, 1}}, "sentinel card of problem 0007 is due"},
      {"the deck ends after the control card", deckOf({kControl}), 24, 2,
       {{K::RunEnds, 1, 31}, {K::Context, 1, 1}}, "the soil card of problem 0007"},
  };
  for (const ErrorCase& c : cases) {
    const KeepingSink sink = checkDeck(c.deck);
    EXPECT_FALSE(sink.summary.endsNormally) << c.name;
    EXPECT_EQ(sink.summary.errorNumber, c.number) << c.name;
    EXPECT_EQ(sink.summary.errorLine, c.line) << c.name;
    EXPECT_EQ(sink.summary.errors, 1) << c.name;
    EXPECT_EQ(placesOf(sink), c.expected) << c.name << "\n" << describe(sink);
    // `found` takes the verdict of the last RunEnds finding, not of any; each case expects exactly
    // one, so that one's message must hold the cause.
    bool found = false;
    for (const Finding& finding : sink.findings)
      if (finding.kind == K::RunEnds) found = finding.message.find(c.cause) != std::string::npos;
    EXPECT_TRUE(found) << c.name << "\n" << describe(sink);
    // The sink hears the deck finish once even when the run stops.
    EXPECT_EQ(sink.finishes, 1) << c.name;
  }
}

// Each card's fields as the reader took them: columns after a comma shift,
// values, implied decimals and cut numbers marked.
TEST(DeckChecker, CardFieldsAsRead) {
  // Cards in order: control, a soil with the friction angle "     32" keyed without a point, a
  // sign of numbers separated by commas, a sign whose area spills one column, and the sentinel.
  const KeepingSink sink = checkDeck(deckOf({kControl, "     32      0.0   120.0   2.0", "3.5,120.,12.,30.,1.,0.",
                                             "  96.5 14.00   4.00   30.00   3.0   0.00", kSentinel}));
  ASSERT_EQ(sink.cards.size(), 5u);
  EXPECT_EQ(sink.cards[0].role, CardRole::Control);
  ASSERT_EQ(sink.cards[1].fields.size(), 4u);
  EXPECT_TRUE(sink.cards[1].fields[0].impliedDecimals);
  // Without a point the field's implied decimals apply, so "32" reads as 0.0032; the unit weight
  // has its point and takes none.
  EXPECT_EQ(*sink.cards[1].fields[0].value, 0.0032f);
  EXPECT_FALSE(sink.cards[1].fields[2].impliedDecimals);

  const std::vector<FieldView>& commas = sink.cards[2].fields;
  ASSERT_EQ(commas.size(), 6u);
  // Each field starts one column after the comma before it: "3.5," fills columns 1-4, "120.," 5-9,
  // "12.," 10-13, "30.," 14-17, "1.," 18-20, and "0." from 21 ends with the line, not a comma.
  const long firstColumns[] = {1, 5, 10, 14, 18, 21};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(commas[i].firstColumn, firstColumns[i]) << i;
  EXPECT_TRUE(commas[0].endedByComma);
  EXPECT_FALSE(commas[5].endedByComma);
  EXPECT_EQ(*commas[1].value, 120.0f);

  // The area field (columns 1-5) holds "  96." and the 5 falls into the height field, so the area
  // is cut to 96 and the height field "5 14.00", its blank passed over, reads as 514; the report
  // line shows the same pair.
  const std::vector<FieldView>& shifted = sink.cards[3].fields;
  EXPECT_TRUE(shifted[0].cut);
  EXPECT_EQ(*shifted[0].value, 96.0f);
  EXPECT_EQ(*shifted[1].value, 514.0f);
  ASSERT_TRUE(sink.cards[3].hasRow);
  EXPECT_EQ(sink.cards[3].row.reportLine.substr(0, 17), " 96.0      514.00");
  EXPECT_EQ(sink.cards[4].role, CardRole::Sentinel);
}

// A sink that asks for the cards after signfound's stop is told where they
// begin, so that it can keep them from sinks it hands the walk on to: after
// the card the run stops at, before the first card after it; never when the
// run reads the deck to its end.
TEST(DeckWalk, SaysWhereTheCardsAfterTheStopBegin) {
  // A sink that asks for the cards after the stop and records, each time it is told they follow,
  // how many cards it had received.
  struct Marking : KeepingSink {
    bool wantsCardsAfterStop() const override { return true; }
    void cardsAfterStopFollow() override { marks.push_back(cards.size()); }
    std::vector<size_t> marks;  // the count of cards handed on before each mark
  };
  // Walks the deck straight into the sink, with no DeckChecker between, from a memory file as
  // checkDeckInto does.
  const auto walk = [](const std::string& deck) {
    Marking sink;
    const int fd = ::memfd_create("walked-deck", 0);
    if (fd < 0 || ::write(fd, deck.data(), deck.size()) != static_cast<ssize_t>(deck.size()) ||
        ::lseek(fd, 0, SEEK_SET) != 0)
      std::abort();
    {
      DeckReader reader(fd, DeckSource::File, unit::kDeck, "deck.dat");
      walkDeckInto(reader, DeckInfo{"deck.dat", -1, {}}, sink);
    }
    ::close(fd);
    return sink;
  };
  const Marking stopped =
      walk(deckOf({kControl, kSoil, "1O0.0  20.00   5.00   30.00   3.0   4.00", kSign, kSentinel, kControl, kSoil}));
  ASSERT_EQ(stopped.marks.size(), 1u);
  ASSERT_GT(stopped.marks[0], 0u);
  ASSERT_LT(stopped.marks[0], stopped.cards.size());
  EXPECT_EQ(stopped.cards[stopped.marks[0] - 1].line, 3);
  EXPECT_EQ(stopped.cards[stopped.marks[0]].line, 4);
  EXPECT_EQ(stopped.cards.back().line, 7);
  EXPECT_EQ(stopped.finishes, 1);

  const Marking whole = walk(deckOf({kControl, kSoil, kSign, kSentinel}));
  EXPECT_TRUE(whole.marks.empty());
  EXPECT_EQ(whole.cards.size(), 4u);
}

}  // namespace
