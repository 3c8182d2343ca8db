// The method as the sheet states it and as the guide explains it say the
// same: the basis word for word, and the solver's steps, tolerances and
// limits as the design layer names them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "design/solver_constants.h"
#include "dom_tree.h"
#include "sheet/method_statement.h"
#include "sheet/sign_design.h"

namespace {

// Reads the user guide as one string; if the file cannot be opened the text is empty, so every
// search below fails instead of passing.
std::string guideText() {
  std::ifstream file(std::string(SIGNFOUND_SOURCE_DIR) + "/docs/user-guide.md");
  std::stringstream text;
  text << file.rdbuf();
  // Collapsed before the markers are dropped, so guide and sheet text are compared in the same
  // form; for example "**Depth.** The" becomes "Depth. The".
  std::string words = collapsed(text.str());
  // The guide's bold lead-ins are plain words on the sheet.
  for (size_t at; (at = words.find("**")) != std::string::npos;) words.erase(at, 2);
  return words;
}

// Each basis paragraph must occur in the guide, and the sheet's basis block must show those same
// paragraphs in the same order.
TEST(MethodBasis, TheGuideStatesTheSheetsBasisWordForWord) {
  const std::string guide = guideText();
  const auto paragraphs = methodBasisParagraphs();
  // A fixed count, so a paragraph dropped from both the guide and the sheet still fails here.
  ASSERT_EQ(paragraphs.size(), 3u);
  for (const std::string& paragraph : paragraphs)
    EXPECT_NE(guide.find(collapsed(paragraph)), std::string::npos) << paragraph;
  std::string sheet;
  appendMethodStatement(sheet);
  const auto dom = parseDom(sheet);
  const auto basis = dom->first("div", "basis");
  ASSERT_NE(basis, nullptr);
  const auto shown = basis->byTag("p");
  ASSERT_EQ(shown.size(), paragraphs.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(collapsed(shown[i]->textContent()), collapsed(paragraphs[i]));
}

TEST(MethodBasis, TheGuideAndTheSheetGiveTheSolversOwnStepsAndLimits) {
  const std::string guide = guideText();
  // The numbers come from the design layer's constants through plainNumber, so changing a constant
  // fails until both the guide and the sheet state the new value.
  const std::string increase = plainNumber(kDepthIncrease.value()), move = plainNumber(kTargetMove.value());
  const std::string newton = plainNumber(kNewtonTolerance.value()), within = plainNumber(kTargetTolerance.value());
  // One limit serves both the depth increases and the target moves.
  const std::string limit = std::to_string(kSolverCountLimit);
  for (const std::string& phrase :
       {"increased by " + increase + " ft", "gives up after " + limit + " increases", "a step is " + newton + " ft or less",
        "within " + within + " ft of the target", "the depth is increased by " + move + " ft",
        "At most " + limit + " such moves", std::string("starting from x = D/3")})
    EXPECT_NE(guide.find(phrase), std::string::npos) << phrase;
  std::string sheet;
  appendMethodStatement(sheet);
  // The whole statement's text is searched, not only the basis block.
  const std::string method = collapsed(parseDom(sheet)->textContent());
  for (const std::string& phrase :
       {"raised by " + increase + " ft, at most " + limit + " times", "moves by " + move + " ft",
        "a step of " + newton + " ft or less", "within " + within + " ft of the target, at most " + limit + " moves"})
    EXPECT_NE(method.find(phrase), std::string::npos) << phrase;
  EXPECT_EQ(method.find('@'), std::string::npos);
}

}  // namespace
