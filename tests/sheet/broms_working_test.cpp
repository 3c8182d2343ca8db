// Broms' block of the sheet's working, worked again from its printed text:
// every line's numbers, read as the stored values they print, give the value
// printed beside them, as a checker recomputing by hand would find.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "command_runner.h"
#include "dom_tree.h"
#include "sheet/working_recompute.h"

namespace {

// A cell's text after its leading "= ".
std::string after(const DomNode& line, std::string_view cls) {
  const DomNode* cell = line.first("td", cls);
  if (cell == nullptr) return {};
  const std::string text = collapsed(cell->textContent());
  return text.rfind("= ", 0) == 0 ? text.substr(2) : text;
}

struct Block {
  const DomNode* node;
  std::map<std::string, const DomNode*> lines;  // by class
};

std::vector<Block> blocksOf(const DomNode& sheet) {
  std::vector<Block> blocks;
  for (const DomNode* block : sheet.byClass("broms")) {
    Block b{block, {}};
    for (const DomNode* tr : block->byTag("tr")) b.lines[tr->attribute("class")] = tr;
    blocks.push_back(b);
  }
  return blocks;
}

// The root of a L^3 = H (e + L) by bisection, apart from the sheet's Newton.
double cubicRoot(double a, double h, double e) {
  double low = 0, high = 1;
  while (a * high * high * high < h * (e + high)) high *= 2;
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    (a * mid * mid * mid < h * (e + mid) ? low : high) = mid;
  }
  return low;
}

// A line's printed value, read as a number.
double valueOf(const Block& block, const std::string& key) {
  const auto line = block.lines.find(key);
  return line == block.lines.end() ? NAN : std::strtod(after(*line->second, "v").c_str(), nullptr);
}

TEST(BromsWorking, EveryLineRecomputesFromItsPrintedNumbers) {
  const std::string deck = std::string(SIGNFOUND_SOURCE_DIR) + "/tests/sheet/broms.dat";
  const std::unique_ptr<DomNode> sheet = parseDom(checkOutput({"--format=html", deck}));
  const std::vector<Block> blocks = blocksOf(*sheet);
  // The clay and the sand designs worked; the c-phi design says why not;
  // the trial has no block at all.
  ASSERT_EQ(blocks.size(), 3u);
  const std::vector<std::string_view> doubles{"L\xE2\x82\x99", "\xCE\x94L", "L\xE2\x82\x99\xE2\x82\x8A\xE2\x82\x81"};  // as the block's words say
  size_t lines = 0;
  for (const Block& block : blocks) {
    // Read by the check that reads the deck's own working, as printed.
    std::vector<std::string> texts;
    for (const DomNode* tr : block.node->byTag("tr")) {
      if (tr->attribute("class").empty()) continue;  // the heading
      texts.push_back(collapsed(tr->first("th", "")->textContent()));
      for (const char* cls : {"f", "n", "v"}) texts.push_back(after(*tr, cls));
    }
    std::vector<WorkingLineText> read;
    for (size_t i = 0; i + 3 < texts.size(); i += 4) read.push_back({texts[i], texts[i + 1], texts[i + 2], texts[i + 3]});
    for (const RecomputeFailure& f : recomputeWorking(read, doubles))
      ADD_FAILURE() << read[f.line].symbol << " = " << read[f.line].numbers << ": " << f.why;
    lines += read.size();
    // The sand's L is the cubic's root, found apart from Newton's steps.
    if (block.lines.count("ba") > 0) {
      // e, the last number put in to the step's numerator "... − H × e) ÷ (...".
      const std::string step = after(*block.lines.at("bstep"), "n");
      const std::string numerator = step.substr(0, step.find(") \xC3\xB7"));
      const double e = std::strtod(numerator.substr(numerator.rfind("\xC3\x97 ") + 3).c_str(), nullptr);
      const float printed = static_cast<float>(valueOf(block, "bl"));
      const double root = cubicRoot(valueOf(block, "ba"), valueOf(block, "bh"), e);
      EXPECT_LE(std::fabs(root - printed), std::nextafter(printed, INFINITY) - printed) << root;
    }
  }
  EXPECT_EQ(lines, 6u + 9u);  // the clay's H f M g L D/L, the sand's H phi sin Kp a ΔL Ln+1 L D/L
  // The clay design is shallower than Broms' depth, the sand's deeper.
  EXPECT_NE(collapsed(blocks[0].node->textContent()).find("shallower than Broms' depth"), std::string::npos);
  EXPECT_NE(collapsed(blocks[1].node->textContent()).find("at least as deep"), std::string::npos);
  EXPECT_NE(collapsed(blocks[2].node->textContent()).find("No figure: a soil with both cohesion and friction"),
            std::string::npos);
}

}  // namespace
