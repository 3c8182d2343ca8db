// The working proves itself: every line is read back as printed and
// recomputed, over the sheets of a random corpus of decks; and any edit of a
// line's description (a constant, a quantity, an operation) or of the
// stored values fails that check, so the sheet's formulas cannot drift from
// the design code unseen.
#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "command_runner.h"
#include "design/soil_coefficients.h"
#include "design/solve_trace.h"
#include "dom_tree.h"
#include "sheet/broms_description.h"
#include "sheet/broms_working.h"
#include "sheet/sign_working.h"
#include "sheet/working_description.h"
#include "sheet/working_recompute.h"

namespace {

// What the sheet's note says of the working: F alone is a double.
const std::vector<std::string_view> kDoubles{"F"};
// What Broms' block says: its last Newton step, the iterate before it and the one after are doubles.
const std::vector<std::string_view> kBromsDoubles{"L\xE2\x82\x99", "\xCE\x94L", "L\xE2\x82\x99\xE2\x82\x8A\xE2\x82\x81"};

// One printed line as its four cells, along with what it is called and whether the check should
// pass.
struct LineCase {
  const char* what;
  const char* symbol;
  const char* formula;
  const char* numbers;
  const char* value;
  bool recomputes;
};

// Wraps the case as a single WorkingLineText and checks it alone, with F as the only double; an
// empty failure list means the line recomputes.
std::vector<RecomputeFailure> recomputeOne(const LineCase& c) {
  const WorkingLineText line{c.symbol, c.formula, c.numbers, c.value};
  return recomputeWorking(std::span(&line, 1), kDoubles);
}

// The numbers cell is evaluated with products and quotients before sums, left to right among
// equals, and a leading sign binds first. A value is compared at its printed digits, so "99.99989"
// matches 300 times 0.333333 in single precision and "99.99990" does not. The numbers must also
// match the formula term by term: its constants, its operations and one number per symbol.
TEST(WorkingRecompute, ReadsALineAsPrintedAndEvaluatesItInTheWrittenOrder) {
  const LineCase cases[] = {
      {"a sum", "W", "= H + D", "= 20 + 5", "= 25", true},
      {"a product before a sum", "y", "a + b \xC3\x97 c", "1 + 2 \xC3\x97 3", "7", true},
      {"left to right", "y", "a \xC3\xB7 b \xC3\x97 c", "1 \xC3\xB7 4 \xC3\x97 2", "0.5", true},
      {"a bracketed right operand", "y", "a \xC3\xB7 (b \xC3\x97 c)", "1 \xC3\xB7 (4 \xC3\x97 2)", "0.125", true},
      {"the program's third, read as a single", "s", "D \xC3\x97 0.333333", "300 \xC3\x97 0.333333", "99.99989", true},
      {"the same read as a double is off", "s", "D \xC3\x97 0.333333", "300 \xC3\x97 0.333333", "99.99990", false},
      {"a negative number in brackets", "y", "K \xE2\x88\x92 1", "(\xE2\x88\x92" "2) \xE2\x88\x92 1", "\xE2\x88\x92" "3", true},
      {"a leading sign binds first", "y", "\xE2\x88\x92" "0.5 \xC3\x97 B", "\xE2\x88\x92" "0.5 \xC3\x97 4", "-2", true},
      {"an exponent is part of a number", "y", "a \xC3\x97 b", "1e-05 \xC3\x97 1e+20", "1e+15", true},
      {"cos of a value", "c", "cos(\xCF\x86r)", "cos(0)", "1", true},
      {"F is read as a double", "b", "F \xC3\xB7 R", "0.1 \xC3\xB7 1", "0.1", true},
      {"the value at its printed digits", "y", "a \xC3\xB7 b", "1 \xC3\xB7 3", "0.33333334", true},
      {"a negative zero is 0", "y", "a \xC3\x97 b", "(\xE2\x88\x92" "1) \xC3\x97 0", "0", true},
      {"a wrong value", "y", "a \xC3\x97 b", "2 \xC3\x97 3", "5", false},
      {"a constant that differs", "y", "K \xC3\x97 0.5", "2 \xC3\x97 0.25", "0.5", false},
      {"a constant left out of the numbers", "y", "K \xC3\x97 0.5", "0.25", "0.25", false},
      {"an operation that differs", "y", "a + b", "1 \xE2\x88\x92 1", "0", false},
      {"a symbol put in twice as two numbers", "y", "D \xC3\x97 D", "2 \xC3\x97 3", "6", false},
      {"numbers that run on", "y", "a", "1 + 0", "1", false},
      {"a word for a number", "y", "a", "one", "1", false},
      {"an unbalanced bracket", "y", "(a", "(1", "1", false},
  };
  for (const LineCase& c : cases) EXPECT_EQ(recomputeOne(c).empty(), c.recomputes) << c.what;
}

TEST(WorkingRecompute, ASymbolPutsInTheValueItsOwnLinePrinted) {
  // The second line uses W as 26 although the first printed 25. So it fails even though 26 times 2
  // is 52, and its failure carries index 1.
  const WorkingLineText lines[] = {{"W", "H + D", "20 + 5", "25"}, {"c", "W \xC3\x97 2", "26 \xC3\x97 2", "52"}};
  const auto failures = recomputeWorking(lines, kDoubles);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_EQ(failures[0].line, 1u);
  EXPECT_NE(failures[0].why.find("not as its line gave it"), std::string::npos) << failures[0].why;
}

// Signs over a spread of soils: cohesive, frictional and mixed; designs
// with targets, K from 1.2 to 5.
struct SolvedSign {
  SignInput sign;
  SoilParameters soil;
  SoilCoefficients coefficients;
  // Filled by solveWithTrace; the last trial is the accepted one the working is printed from.
  SolveTrace trace;
};

// The same seed always yields the same designs, because braced lists evaluate their draws left to
// right. Draws that the solver does not report as Solved are thrown away, and drawing goes on
// until `wanted` designs are kept.
std::vector<SolvedSign> solvedDesigns(int wanted, unsigned seed) {
  std::mt19937 random(seed);
  const auto uniform = [&](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(random));
  };
  std::vector<SolvedSign> signs;
  while (static_cast<int>(signs.size()) < wanted) {
    SolvedSign s;
    // The second soil value is zero in about three draws of ten, so soils with and without it both
    // appear.
    s.soil = {uniform(0, 40), uniform(0, 1) < 0.3f ? 0.0f : uniform(0, 1500), uniform(90, 135), uniform(1.2, 3)};
    s.sign = {uniform(10, 400), uniform(8, 40), uniform(1, 12), uniform(15, 60), uniform(1.2, 5), uniform(2, 25)};
    s.coefficients = deriveSoilCoefficients(s.soil);
    if (solveWithTrace(s.sign, s.coefficients, s.soil.safetyFactor, s.trace).status == SolveStatus::Solved)
      signs.push_back(std::move(s));
  }
  return signs;
}

// The values of each sign's working.
using ValueSets = std::vector<std::vector<double>>;

// One set per sign, taken from its accepted trial and copied into doubles, in the order
// signWorkingValues gives.
ValueSets signValues(const std::vector<SolvedSign>& signs) {
  ValueSets sets;
  for (const SolvedSign& s : signs) {
    const auto values = signWorkingValues(s.sign, s.soil, s.coefficients, s.trace.trials.back());
    sets.emplace_back(values.begin(), values.end());
  }
  return sets;
}

// Whether some sign's working, printed from `block`, fails the check.
bool someSignFails(const WorkingBlockDescription& block, const ValueSets& sets) {
  // Stops at the first sign whose printed working fails against `block`.
  for (const std::vector<double>& values : sets)
    if (!recomputePrinted(printWorking(block, values), block).empty()) return true;
  return false;
}

// Every constant of every line changed, every quantity put in changed for
// another, every operation turned to its opposite or dropped: each edit must
// make some sign's working fail. Returns the number of edits made.
size_t checkEveryEditFails(const WorkingBlockDescription& original, const ValueSets& sets) {
  // The unedited description must pass for every sign; otherwise each edit below would fail
  // trivially.
  EXPECT_FALSE(someSignFails(original, sets));
  const int quantities = static_cast<int>(original.quantities.size());
  size_t edits = 0;
  // Copies the whole description, swaps one line's formula for the edited one and counts the edit.
  // At least one sign must then fail.
  const auto tryEdit = [&](size_t line, Formula::Place place, size_t which, float value, int index,
                           const std::string& what) {
    WorkingBlockDescription block = original;
    block.lines[line].formula = original.lines[line].formula.edited(place, which, value, index);
    ++edits;
    EXPECT_TRUE(someSignFails(block, sets)) << original.lines[line].key << ": " << what;
  };
  for (size_t line = 0; line < original.lines.size(); ++line) {
    const Formula& formula = original.lines[line].formula;
    // Each constant is tried at three values: 0.25, 0.3333 and 2.
    for (size_t i = 0; i < formula.count(Formula::Place::Constant); ++i) {
      for (float value : {0.25f, 0.3333f, 2.0f}) tryEdit(line, Formula::Place::Constant, i, value, 0, "a constant");
    }
    std::vector<int> used;
    // collectQuantities lists the quantity indices the formula reads, in order. Each index is
    // replaced by the one 1 further on and by the one half the count further on, wrapping around.
    // With 10 quantities, index 8 becomes 9 and then 3.
    formula.collectQuantities(used);
    for (size_t i = 0; i < used.size(); ++i)
      for (int step : {1, quantities / 2}) {
        const int other = (used[i] + step) % quantities;
        // A swap that lands on the line's own result is skipped.
        if (other != original.lines[line].result) tryEdit(line, Formula::Place::Quantity, i, 0, other, "a quantity");
      }
    for (size_t i = 0; i < formula.count(Formula::Place::Operation); ++i)
      tryEdit(line, Formula::Place::Operation, i, 0, 0, "an operation");
  }
  return edits;
}

// Runs 400 solved signs from seed 7. Each working is printed and recomputed with recomputePrinted,
// the printed lines are counted, and the number of final lines that read "met" is tallied.
TEST(WorkingDescription, EveryLineRecomputesForSignsOfEverySoil) {
  const std::vector<SolvedSign> signs = solvedDesigns(400, 7);
  size_t lines = 0, met = 0;
  for (const SolvedSign& s : signs) {
    const auto values = signWorkingValues(s.sign, s.soil, s.coefficients, s.trace.trials.back());
    const auto printed = printWorking(signWorkingDescription(), values);
    const auto failures = recomputePrinted(printed);
    for (const RecomputeFailure& f : failures) ADD_FAILURE() << printed[f.line].symbol << ": " << f.why;
    lines += printed.size();
    met += printed.back().value == "met";
  }
  // Each printed working must have exactly one line per description line.
  EXPECT_EQ(lines, signs.size() * signWorkingDescription().lines.size());
  // Targets both met and missed (the solver's limit) are read back.
  EXPECT_GT(met, 0u);
  EXPECT_LT(met, signs.size());
}

// The target's test reads its verdict from its own numbers: the word
// printed against them is checked, and a margin not the formula's fails.
TEST(WorkingRecompute, ATestsVerdictIsTheOneItsNumbersGive) {
  // A verdict word is checked against the comparison in its numbers, and a comparison that appears
  // only in the formula fails. Magnitude bars must appear in the numbers too: |3 − 3.5| − 0.1
  // gives 0.4, but the same line without the bars fails.
  const LineCase cases[] = {
      {"met at a negative margin", "target met", "\xCE\x94" "b \xE2\x89\xA4 0", "(\xE2\x88\x92" "0.05) \xE2\x89\xA4 0",
       "met", true},
      {"met at 0", "target met", "\xCE\x94" "b \xE2\x89\xA4 0", "0 \xE2\x89\xA4 0", "met", true},
      {"not met at a positive one", "target met", "\xCE\x94" "b \xE2\x89\xA4 0", "0.2 \xE2\x89\xA4 0", "not met", true},
      {"met said of a positive margin", "target met", "\xCE\x94" "b \xE2\x89\xA4 0", "0.2 \xE2\x89\xA4 0", "met",
       false},
      {"a test in the formula only", "target met", "\xCE\x94" "b \xE2\x89\xA4 0", "0.2", "not met", false},
      {"a magnitude", "\xCE\x94" "b", "|target \xE2\x88\x92 b| \xE2\x88\x92 0.1", "|3 \xE2\x88\x92 3.5| \xE2\x88\x92 0.1",
       "0.4", true},
      {"a magnitude left out", "\xCE\x94" "b", "|target \xE2\x88\x92 b| \xE2\x88\x92 0.1",
       "3 \xE2\x88\x92 3.5 \xE2\x88\x92 0.1", "0.4", false},
      {"a square root", "g", "\xE2\x88\x9A(M \xC3\xB7 b)", "\xE2\x88\x9A(18 \xC3\xB7 2)", "3", true},
  };
  for (const LineCase& c : cases) EXPECT_EQ(recomputeOne(c).empty(), c.recomputes) << c.what;
}

// Every edit of the deck's working (the review's K × 0.5 as 0.25 among them,
// the target's tolerance and its magnitude too) fails the check.
TEST(WorkingDescription, AnyEditOfAFormulaOrAConstantFailsTheCheck) {
  // Uses 60 signs from seed 11. More than 200 edits are required so the sweep cannot pass by
  // making almost none.
  const size_t edits = checkEveryEditFails(signWorkingDescription(), signValues(solvedDesigns(60, 11)));
  EXPECT_GT(edits, 200u);
  std::cout << "[ figures  ] " << edits << " edits of the working's description, each failing the check\n";
}

// Broms' block, sand's and clay's, is held to the same check: every line
// recomputes and every edit of its description fails.
TEST(WorkingDescription, BromsBlocksRecomputeAndAnyEditFails) {
  std::mt19937 random(5);
  const auto uniform = [&](double lo, double hi) {
    return static_cast<float>(std::uniform_real_distribution<double>(lo, hi)(random));
  };
  std::map<BromsCase, ValueSets> sets;
  std::vector<SolveTrace> traces(200);
  for (SolveTrace& trace : traces) {
    SignDesign d;
    // The first draw is clay, since both sets start empty and 0 < 0 is false. After that, sand is
    // drawn whenever fewer cohesionless sets are kept. The sets are keyed by the case Broms
    // reports, so their counts follow that case.
    const bool sand = sets[BromsCase::Cohesionless].size() < sets[BromsCase::Cohesive].size();
    d.soil = {sand ? uniform(20, 42) : 0.0f, sand ? 0.0f : uniform(200, 4000), uniform(90, 135), uniform(1.2, 3)};
    d.sign = {uniform(10, 400), uniform(8, 40), uniform(1, 12), uniform(15, 60), uniform(1.2, 5), uniform(2, 25)};
    d.coefficients = deriveSoilCoefficients(d.soil);
    d.outcome = solveWithTrace(d.sign, d.coefficients, d.soil.safetyFactor, trace);
    const BromsWorking worked = workBroms(d);
    // Designs for which Broms gives no depth add nothing.
    if (!worked.broms.hasDepth()) continue;
    // workBroms has already recomputed its own working; any failures it carries are reported here.
    for (const RecomputeFailure& f : worked.working.failures)
      ADD_FAILURE() << worked.working.lines[f.line].symbol << ": " << f.why;
    const auto values = bromsWorkingValues(d, worked.broms);
    sets[worked.broms.soilCase].emplace_back(values.begin(), values.end());
  }
  size_t edits = 0;
  for (const BromsCase soilCase : {BromsCase::Cohesionless, BromsCase::Cohesive}) {
    // Each case needs more than 40 value sets before its edits are judged.
    ASSERT_GT(sets[soilCase].size(), 40u);
    edits += checkEveryEditFails(bromsWorkingDescription(soilCase), sets[soilCase]);
  }
  std::cout << "[ figures  ] " << edits << " edits of Broms' description, each failing the check\n";
}

// Builds a design from one solved sign and points it at s.trace. Changing the accepted trial in
// that trace then changes what the next workSign prints.
TEST(WorkingDescription, AStoredValueThatIsNotTheFormulasFailsTheCheckAndTheVerdict) {
  std::vector<SolvedSign> signs = solvedDesigns(1, 3);
  SolvedSign& s = signs[0];
  DepthTrial& accepted = s.trace.trials.back();
  SignDesign design;
  design.line = 12;
  design.sign = s.sign;
  design.soil = s.soil;
  design.coefficients = s.coefficients;
  design.outcome = solveWithTrace(s.sign, s.coefficients, s.soil.safetyFactor, s.trace);
  design.trace = &s.trace;
  // Before the change, the working recomputes.
  EXPECT_TRUE(workSign(design).failures.empty());
  // Moves the stored c2 up by two representable floats, so it is no longer what its formula gives;
  // the first failing line must be c2.
  accepted.cubic.c2 = std::nextafter(std::nextafter(accepted.cubic.c2, 1e30f), 1e30f);
  const SignWorking working = workSign(design);
  ASSERT_FALSE(working.failures.empty());
  EXPECT_EQ(working.lines[working.failures[0].line].symbol, "c2");
  // The failure's words are placed on the design. The verdict, given nothing else, must then be
  // not ok, with its last reason saying the working does not recompute.
  design.workingFault = recomputeWords(working);
  const SignVerdict verdict = judgeVerdict(design, {});
  EXPECT_FALSE(verdict.ok);
  ASSERT_FALSE(verdict.reasons.empty());
  EXPECT_NE(verdict.reasons.back().find("does not recompute"), std::string::npos);
}

// A random deck of problems of any soil and signs of any kind: designs,
// trials, signs the solver misses; values keyed with their points.
std::string randomDeck(std::mt19937& random) {
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  std::string deck;
  char card[96];
  // One to three problems, each opened by a header card that carries the problem number, four
  // digits wide.
  const int problems = 1 + static_cast<int>(random() % 3);
  for (int p = 0; p < problems; ++p) {
    std::snprintf(card, sizeof card, "*K71%04dRANDOM PROBLEM %d\n", p + 1, p + 1);
    deck += card;
    // One card of four fixed-width fields; the second is zero in about a third of decks.
    std::snprintf(card, sizeof card, "%7.2f%9.1f%8.1f%6.2f\n", uniform(0, 42), random() % 3 == 0 ? 0.0 : uniform(0, 2000),
                  uniform(85, 140), uniform(1, 3));
    deck += card;
    // Five to 24 sign cards follow, and about a quarter of them have a target of zero.
    const int signs = 5 + static_cast<int>(random() % 20);
    for (int i = 0; i < signs; ++i) {
      const double target = random() % 4 == 0 ? 0.0 : uniform(1, 30);
      std::snprintf(card, sizeof card, "%5.1f%7.2f%7.2f%8.2f%6.2f%7.2f\n", uniform(1, 500), uniform(3, 45), uniform(0.5, 14),
                    uniform(5, 90), uniform(0.3, 6), target);
      deck += card;
    }
    // The 99999 card closes each problem.
    deck += "99999\n";
  }
  return deck;
}

// Writes 150 random decks to a temporary folder and runs each through the program with HTML
// output. Every working table is then recomputed from the text a reader would see.
TEST(WorkingOnTheSheet, EveryPrintedLineOfARandomCorpusRecomputesAndOkOnlyWhereItDoes) {
  constexpr int kDecks = 150;
  std::mt19937 random(20261216);
  TempFolder folder;
  size_t lines = 0, tables = 0, bromsTables = 0;
  for (int n = 0; n < kDecks; ++n) {
    const std::string path = folder.write("deck" + std::to_string(n) + ".dat", randomDeck(random));
    const std::string html = checkOutput({"--format=html", path});
    // Each working's table, the deck's and Broms', read as a browser would,
    // apart from the rest; the doubles are those each block's note names.
    for (size_t at = 0; (at = html.find("<table class=\"work", at)) != std::string::npos;) {
      // Adding 8, the length of "</table>", makes the slice include the closing tag.
      const size_t end = html.find("</table>", at) + 8;
      const auto dom = parseDom(std::string_view(html).substr(at, end - at));
      at = end;
      const DomNode* table = dom->first("table", "work");
      ASSERT_NE(table, nullptr);
      // A table with the "bromslines" class is counted as a Broms block and checked against Broms'
      // doubles.
      const bool broms = table->hasClass("bromslines");
      ++(broms ? bromsTables : tables);
      std::vector<std::string> texts;
      std::vector<WorkingLineText> read;
      const auto rows = table->first("tbody", "")->byTag("tr");
      texts.reserve(rows.size() * 5);
      for (const DomNode* row : rows)
        for (const DomNode* cell : row->all([](const DomNode& e) { return e.tag == "th" || e.tag == "td"; }))
          texts.push_back(collapsed(cell->textContent()));
      // Cells are taken five per row, and the first four become symbol, formula, numbers and
      // value. The condition i + 4 < size drops any trailing group that is not complete.
      for (size_t i = 0; i + 4 < texts.size(); i += 5) read.push_back({texts[i], texts[i + 1], texts[i + 2], texts[i + 3]});
      // A deck's table has one row per description line and ends with the target's test.
      if (!broms) {
        EXPECT_EQ(read.size(), signWorkingDescription().lines.size());
        EXPECT_EQ(read.back().symbol, "target met");
      }
      for (const RecomputeFailure& f : recomputeWorking(read, broms ? kBromsDoubles : kDoubles))
        ADD_FAILURE() << path << ": " << read[f.line].symbol << " = " << read[f.line].formula << " = "
                      << read[f.line].numbers << ": " << f.why;
      lines += read.size();
    }
    // No element may carry the norecompute class, whether as its only class or after another one.
    EXPECT_EQ(html.find(" norecompute\""), std::string::npos);
    EXPECT_EQ(html.find("\"norecompute\""), std::string::npos);
  }
  // These floors ensure the corpus produced enough tables for the check to mean something.
  EXPECT_GT(tables, 500u);
  EXPECT_GT(bromsTables, 50u);
  std::cout << "[ figures  ] " << lines << " working lines of " << tables << " designs and " << bromsTables
            << " of Broms' blocks over " << kDecks << " random decks recomputed from their printed text\n";
}

}  // namespace
