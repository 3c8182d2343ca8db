// Two revisions of a deck compared: problems matched by key and order, signs
// by place, so that comments and insertions shift nothing; every change said
// once, with NEW's line; the results that moved with both outcomes.
#include "check/deck_compare.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/logical_unit.h"
#include "check/compare_sinks.h"
#include "check/deck_checker.h"

namespace {

// A deck held in memory, opened as many times as the comparison asks.
class MemoryDeck : public DeckOpener {
 public:
  explicit MemoryDeck(std::string_view bytes) : fd_(::memfd_create("compared-deck", 0)) {
    if (fd_ < 0 || ::write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
  }
  ~MemoryDeck() override { ::close(fd_); }
  std::unique_ptr<DeckReader> open() override {
    ++opened;
    if (::lseek(fd_, 0, SEEK_SET) != 0) std::abort();
    auto reader = std::make_unique<DeckReader>(fd_, DeckSource::File, unit::kDeck, "deck.dat");
    reader->keepAtMost(kCheckedLineBytes);
    return reader;
  }
  int opened = 0;

 private:
  int fd_;
};

class NoDeck : public DeckOpener {
 public:
  std::unique_ptr<DeckReader> open() override { return nullptr; }
};

const std::vector<std::string> kJob = {
    "*K710001GUIDE SIGNS - SAND",
    "   32.0      0.0   115.0   2.0",
    "240.0  24.00   6.00   30.00   3.0   6.00",
    "120.0  18.00   5.00   30.00   3.0   4.50",
    " 30.0  10.00   4.00   25.00   3.0   3.00",
    "99999",
    "*K710002OVERHEAD SIGN - STIFF CLAY",
    "    0.0   1500.0   120.0   2.0",
    "180.0  22.00   6.00   30.00   3.0   5.00",
    "99999",
    "*K710003GANTRY - DENSE SAND",
    "   36.0      0.0   125.0   2.0",
    "300.0  25.00   6.00   30.00   3.0   6.00",
    "99999",
};

std::string deckOf(const std::vector<std::string>& lines) {
  std::string deck;
  for (const std::string& line : lines) deck += line + "\n";
  return deck;
}

// `lines` with `text` put before line `at` (from 1), or line `at` replaced or removed.
std::vector<std::string> inserted(std::vector<std::string> lines, size_t at, std::vector<std::string> text) {
  lines.insert(lines.begin() + static_cast<long>(at - 1), text.begin(), text.end());
  return lines;
}
std::vector<std::string> replaced(std::vector<std::string> lines, size_t at, std::string text) {
  lines[at - 1] = std::move(text);
  return lines;
}
std::vector<std::string> removed(std::vector<std::string> lines, size_t first, size_t last) {
  lines.erase(lines.begin() + static_cast<long>(first - 1), lines.begin() + static_cast<long>(last));
  return lines;
}

DeckComparison compared(const std::vector<std::string>& older, const std::vector<std::string>& newer,
                        CompareLimits limits = {}) {
  MemoryDeck a(deckOf(older)), b(deckOf(newer));
  return collectComparison(a, b, limits);
}

struct Expected {
  ChangeKind kind;
  long newLine;
  std::string problem;
  int sign;
  bool moved;
};

std::string describe(const DeckComparison& comparison) {
  std::string text;
  for (const DeckChange& c : comparison.changes)
    text += std::string(changeKindName(c.kind)) + " new " + std::to_string(c.newLine) + " old " +
            std::to_string(c.oldLine) + " problem " + c.problem + " sign " + std::to_string(c.sign) + ": " + c.what +
            "\n";
  return text;
}

TEST(DeckCompare, EachRevisionGivesItsChangesAndStatus) {
  struct Case {
    const char* name;
    std::vector<std::string> newer;
    CompareStatus status;
    std::vector<Expected> changes;
  } cases[] = {
      {"the same deck", kJob, CompareStatus::Same, {}},
      {"comments added above and between",
       inserted(inserted(kJob, 7, {"SIGN 2 FROM THE 2019 BORINGS"}), 1, {"ROUTE 12 - JOB 14-0327", "REVISION B"}),
       CompareStatus::Same,
       {{ChangeKind::CardsAdded, 1, "", 0, false}, {ChangeKind::CardsAdded, 9, "", 0, false}}},
      {"a sign inserted",
       inserted(kJob, 4, {" 50.0  12.00   4.00   30.00   3.0   3.00"}),
       CompareStatus::Moved,
       {{ChangeKind::SignAdded, 4, "0001", 2, true}}},
      {"a sign removed", removed(kJob, 4, 4), CompareStatus::Moved, {{ChangeKind::SignRemoved, 4, "0001", 2, true}}},
      {"a soil changed",
       replaced(kJob, 8, "    0.0   1200.0   120.0   2.0"),
       CompareStatus::Moved,
       {{ChangeKind::SoilChanged, 8, "0002", 0, false}, {ChangeKind::ResultMoved, 9, "0002", 1, true}}},
      {"a problem removed",
       removed(kJob, 7, 10),
       CompareStatus::Moved,
       {{ChangeKind::ProblemRemoved, 7, "0002", 0, true}}},
      {"a problem added first",
       inserted(
           kJob, 1,
           {"*K710009NEW SIGN", "   30.0      0.0   110.0   2.0", "100.0  20.00   5.00   30.00   3.0   3.00", "99999"}),
       CompareStatus::Moved,
       {{ChangeKind::ProblemAdded, 1, "0009", 0, true}}},
      {"a target base widened",
       replaced(kJob, 9, "180.0  22.00   6.00   30.00   3.0   5.50"),
       CompareStatus::Moved,
       {{ChangeKind::SignChanged, 9, "0002", 1, true}}},
      {"a title changed",
       replaced(kJob, 11, "*K710003GANTRY - DENSE SAND, REVISED"),
       CompareStatus::Same,
       {{ChangeKind::ProblemRetitled, 11, "0003", 0, false}}},
      {"a sentinel lost: signfound stops",
       removed(kJob, 10, 10),
       CompareStatus::Moved,
       {{ChangeKind::ProblemRemoved, 10, "0003", 0, true}, {ChangeKind::EndChanged, 10, "", 0, true}}},
  };
  for (const Case& c : cases) {
    const DeckComparison comparison = compared(kJob, c.newer);
    EXPECT_EQ(comparison.outcome.status, c.status) << c.name << "\n" << describe(comparison);
    ASSERT_EQ(comparison.changes.size(), c.changes.size()) << c.name << "\n" << describe(comparison);
    for (size_t i = 0; i < c.changes.size(); ++i) {
      const DeckChange& got = comparison.changes[i];
      const Expected& want = c.changes[i];
      EXPECT_EQ(got.kind, want.kind) << c.name << " " << i << "\n" << describe(comparison);
      EXPECT_EQ(got.newLine, want.newLine) << c.name << " " << i;
      EXPECT_EQ(got.problem, want.problem) << c.name << " " << i;
      EXPECT_EQ(got.sign, want.sign) << c.name << " " << i;
      EXPECT_EQ(got.moved, want.moved) << c.name << " " << i;
    }
  }
}

// A result that moved carries both outcomes as the solver gave them.
TEST(DeckCompare, AMovedResultCarriesBothOutcomes) {
  const DeckComparison comparison = compared(kJob, replaced(kJob, 8, "    0.0   1200.0   120.0   2.0"));
  ASSERT_EQ(comparison.changes.size(), 2u);
  const DeckChange& moved = comparison.changes[1];
  EXPECT_EQ(moved.oldLine, 9);
  ASSERT_TRUE(moved.oldResult.present && moved.newResult.present);
  EXPECT_TRUE(moved.oldResult.solved && moved.newResult.solved);
  // A softer clay needs a deeper shaft for the same target base.
  EXPECT_GT(moved.newResult.depth, moved.oldResult.depth);
  EXPECT_NEAR(moved.oldResult.base, 5.0, 0.1);
  EXPECT_NEAR(moved.newResult.base, 5.0, 0.1);
  const std::string soil = comparison.changes[0].what;
  EXPECT_NE(soil.find("cohesion 1500 -> 1200 psf"), std::string::npos) << soil;
}

// The second problem's signs are matched by place after an insertion; the
// signs of a problem on one side only are never listed one by one.
TEST(DeckCompare, SignsAfterAnInsertionKeepTheirMatch) {
  std::vector<std::string> newer = inserted(kJob, 3, {" 10.0  10.00   4.00   25.00   3.0   2.00"});
  newer = inserted(newer, 3, {" 11.0  10.00   4.00   25.00   3.0   2.00"});
  newer = replaced(newer, 7, " 30.0  10.00   4.00   25.00   3.0   3.50");  // the old third sign, its target changed
  const DeckComparison comparison = compared(kJob, newer);
  ASSERT_EQ(comparison.changes.size(), 3u) << describe(comparison);
  EXPECT_EQ(comparison.changes[0].kind, ChangeKind::SignAdded);
  EXPECT_EQ(comparison.changes[1].kind, ChangeKind::SignAdded);
  EXPECT_EQ(comparison.changes[2].kind, ChangeKind::SignChanged);
  EXPECT_EQ(comparison.changes[2].sign, 5);
  EXPECT_EQ(comparison.changes[2].oldLine, 5);
  EXPECT_EQ(comparison.changes[2].what, "target base 3 -> 3.5 ft");
}

// Problems inserted farther ahead than the window are taken as changed, one
// for one, and the rest as added: noisier, but every result that moved is
// still said, and the status is a move.
TEST(DeckCompare, AnInsertionBeyondTheWindowIsStillAMove) {
  std::vector<std::string> newer = kJob;
  for (int i = 0; i < 3; ++i)
    newer = inserted(newer, 1,
                     {"*K71000" + std::to_string(5 + i) + "NEW SIGN", "   30.0      0.0   110.0   2.0",
                      "100.0  20.00   5.00   30.00   3.0   3.00", "99999"});
  CompareLimits limits;
  limits.window = 2;
  const DeckComparison narrow = compared(kJob, newer, limits);
  EXPECT_EQ(narrow.outcome.status, CompareStatus::Moved);
  size_t added = 0;
  for (const DeckChange& change : narrow.changes) added += change.kind == ChangeKind::ProblemAdded;
  EXPECT_EQ(added, 3u) << describe(narrow);  // three more problems in NEW, whichever they are taken to be
  const DeckComparison wide = compared(kJob, newer);
  ASSERT_EQ(wide.changes.size(), 3u) << describe(wide);
  for (const DeckChange& change : wide.changes) EXPECT_EQ(change.kind, ChangeKind::ProblemAdded);
}

TEST(DeckCompare, TroubleIsSaidOfItsDeck) {
  MemoryDeck job(deckOf(kJob));
  NoDeck missing;
  const DeckComparison unopened = collectComparison(job, missing);
  EXPECT_EQ(unopened.outcome.status, CompareStatus::Unreadable);
  EXPECT_TRUE(unopened.outcome.inNew);
  EXPECT_TRUE(unopened.changes.empty());
  // More problems than the comparison keeps keys of: refused before any change.
  CompareLimits limits;
  limits.problems = 2;
  MemoryDeck older(deckOf(kJob)), newer(deckOf(kJob));
  const DeckComparison large = collectComparison(older, newer, limits);
  EXPECT_EQ(large.outcome.status, CompareStatus::TooLarge);
  EXPECT_FALSE(large.outcome.inNew);
  EXPECT_NE(large.outcome.trouble.find("more than 2 problems"), std::string::npos);
  EXPECT_TRUE(large.changes.empty());
}

// Text from the deck reaches no output raw: a title's control bytes are
// shown, a CSV cell that a spreadsheet would take for a formula is guarded.
TEST(DeckCompare, HostileTitlesAreShownNotPassedOn) {
  const std::vector<std::string> newer = replaced(kJob, 1, "*K71=1+2\x1b[31mRED\r\"<b>\"");
  MemoryDeck a(deckOf(kJob)), b(deckOf(newer));
  struct Out : OutputStream {
    void write(std::string_view bytes) override { text += bytes; }
    std::string text;
  };
  for (const CompareFormat format : {CompareFormat::Text, CompareFormat::Csv, CompareFormat::Json}) {
    Out out;
    CompareWriter writer(out, format, "new\x1b.dat");
    EXPECT_EQ(compareDecks(a, b, writer).status, CompareStatus::Same);
    EXPECT_EQ(out.text.find('\x1b'), std::string::npos) << out.text;
    // A carriage return only ends a CSV record.
    for (size_t at = out.text.find('\r'); at != std::string::npos; at = out.text.find('\r', at + 1))
      EXPECT_TRUE(format == CompareFormat::Csv && out.text[at + 1] == '\n') << out.text;
    EXPECT_NE(out.text.find("\\x1B[31mRED"), std::string::npos) << out.text;
    if (format == CompareFormat::Csv) {
      EXPECT_NE(out.text.find(",\"'=1+2\","), std::string::npos) << out.text;
    }
  }
}

// Both decks are walked twice, the first walk without solving a sign.
TEST(DeckCompare, EachDeckIsOpenedForTwoWalks) {
  MemoryDeck a(deckOf(kJob)), b(deckOf(kJob));
  const DeckComparison comparison = collectComparison(a, b);
  EXPECT_EQ(comparison.outcome.status, CompareStatus::Same);
  EXPECT_EQ(a.opened, 2);
  EXPECT_EQ(b.opened, 2);
}

}  // namespace
