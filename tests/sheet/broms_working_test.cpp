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

namespace {

// Evaluates the numbers put in of a line: + − × ÷, brackets, √ and sin;
// every number read as the single-precision value it prints, every step in
// double, as the program does.
class Numbers {
 public:
  explicit Numbers(std::string_view text) : text_(text) {}
  double value() {
    const double v = sum();
    skipBlanks();
    if (at_ != text_.size()) failed = true;
    return v;
  }
  bool failed = false;

 private:
  void skipBlanks() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  bool take(std::string_view token) {
    skipBlanks();
    if (text_.substr(at_, token.size()) != token) return false;
    at_ += token.size();
    return true;
  }
  double sum() {
    double v = product();
    for (;;) {
      if (take("+"))
        v = v + product();
      else if (take("\xE2\x88\x92"))  // −
        v = v - product();
      else
        return v;
    }
  }
  double product() {
    double v = factor();
    for (;;) {
      if (take("\xC3\x97"))  // ×
        v = v * factor();
      else if (take("\xC3\xB7"))  // ÷
        v = v / factor();
      else
        return v;
    }
  }
  double factor() {
    if (take("(")) {
      const double v = sum();
      if (!take(")")) failed = true;
      return v;
    }
    if (take("\xE2\x88\x9A")) return std::sqrt(factor());  // √
    if (take("sin")) return std::sin(factor());
    skipBlanks();
    const std::string rest(text_.substr(at_));
    char* end = nullptr;
    const float number = std::strtof(rest.c_str(), &end);
    if (end == rest.c_str()) {
      failed = true;
      return 0;
    }
    at_ += static_cast<size_t>(end - rest.c_str());
    return number;
  }

  std::string_view text_;
  size_t at_ = 0;
};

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

// The sand's L, from the printed a, H and e: the root of a L^3 = H (e + L).
float sandDepth(std::string_view numbers) {
  const std::string text(numbers);
  float a = 0, h = 0, e = 0;
  if (std::sscanf(text.c_str(), "%f \xC3\x97 L\xC2\xB3 = %f \xC3\x97 (%f + L)", &a, &h, &e) != 3) return NAN;
  double low = 0, high = 1;
  while (double{a} * high * high * high < double{h} * (e + high)) high *= 2;
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2;
    (double{a} * mid * mid * mid < double{h} * (e + mid) ? low : high) = mid;
  }
  return static_cast<float>(low);
}

TEST(BromsWorking, EveryLineRecomputesFromItsPrintedNumbers) {
  const std::string deck = std::string(SIGNFOUND_SOURCE_DIR) + "/tests/sheet/broms.dat";
  const std::unique_ptr<DomNode> sheet = parseDom(checkOutput({"--format=html", deck}));
  const std::vector<Block> blocks = blocksOf(*sheet);
  // The clay and the sand designs worked; the c-phi design says why not;
  // the trial has no block at all.
  ASSERT_EQ(blocks.size(), 3u);
  int lines = 0;
  for (const Block& block : blocks) {
    for (const auto& [name, line] : block.lines) {
      if (name.empty()) continue;  // the heading
      const std::string numbers = after(*line, "n"), value = after(*line, "v");
      const float printed = std::strtof(value.c_str(), nullptr);
      ++lines;
      if (name == "bl" && block.lines.count("ba") > 0) {
        const float solved = sandDepth(numbers);
        EXPECT_LE(std::fabs(solved - printed), std::nextafter(printed, INFINITY) - printed) << numbers;
        continue;
      }
      Numbers parsed(numbers);
      const double worked = parsed.value();
      EXPECT_FALSE(parsed.failed) << name << ": " << numbers;
      EXPECT_EQ(static_cast<float>(worked), printed) << name << ": " << numbers << " = " << value;
    }
  }
  EXPECT_EQ(lines, 6 + 7);  // the clay's H f M g L D/L, the sand's H phi sin Kp a L D/L
  // The clay design is shallower than Broms' depth, the sand's deeper.
  EXPECT_NE(collapsed(blocks[0].node->textContent()).find("shallower than Broms' depth"), std::string::npos);
  EXPECT_NE(collapsed(blocks[1].node->textContent()).find("at least as deep"), std::string::npos);
  EXPECT_NE(collapsed(blocks[2].node->textContent()).find("No figure: a soil with both cohesion and friction"),
            std::string::npos);
}

}  // namespace
