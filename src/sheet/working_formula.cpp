/*
 * Builds formula trees over indexed quantities and float constants, and writes them out two ways.
 * In the symbols text each leaf is a quantity's symbol; in the numbers text each leaf is its
 * value. Both texts share one writer, `write`, which chooses brackets from operator rank so the
 * text reads back to the same tree; a leaf-writer function pointer plus a context pointer supplies
 * the text for each leaf. Nodes are immutable and shared through shared_ptr, so building a tree
 * never changes its operands. `printWorking` walks a block's lines and fills PrintedWorkingLine
 * from those texts and the values array. `count` and `edited` number places in the same preorder
 * walk, so a test can change any one constant, quantity or operation.
 */
#include "sheet/working_formula.h"

#include "base/text_forms.h"

namespace {

constexpr std::string_view kMinusSign = "\xE2\x88\x92";  // U+2212

// Quantity and Constant are leaves; every other Op has a left operand, and only the four
// arithmetic ones have a right.
enum class Op { Quantity, Constant, Add, Subtract, Multiply, Divide, Negate, Sine, Cosine, SquareRoot, Magnitude };

// How tightly an operation binds, for bracketing: a sum 1, a product 2, a
// sign or a function 3, a leaf 4.
int rank(Op op) {
  switch (op) {
    case Op::Add:
    case Op::Subtract:
      return 1;
    case Op::Multiply:
    case Op::Divide:
      return 2;
    case Op::Negate:
    case Op::Sine:
    case Op::Cosine:
    case Op::SquareRoot:
    case Op::Magnitude:
      return 3;
    case Op::Quantity:
    case Op::Constant:
      break;
  }
  // Leaves fall through to 4, above every operation, so a leaf is never bracketed.
  return 4;
}

// Negate reaches the default and gets the minus sign. Leaves never ask for a sign.
std::string_view sign(Op op) {
  switch (op) {
    case Op::Add:
      return " + ";
    case Op::Subtract:
      return " \xE2\x88\x92 ";
    case Op::Multiply:
      return " \xC3\x97 ";
    case Op::Divide:
      return " \xC3\xB7 ";
    case Op::Sine:
      return "sin";
    case Op::Cosine:
      return "cos";
    case Op::SquareRoot:
      return "\xE2\x88\x9A";  // √
    default:
      break;
  }
  return kMinusSign;
}

}  // namespace

// Built once and then only read through shared_ptr<const Node>, so one subtree may appear in many
// formulas.
struct Formula::Node {
  Op op = Op::Quantity;
  int index = 0;     // of a quantity
  float value = 0;   // of a constant
  std::shared_ptr<const Node> left, right;
};

namespace {

using NodePtr = std::shared_ptr<const Formula::Node>;

// right is left null for the one-operand operations.
NodePtr make(Op op, NodePtr left, NodePtr right = nullptr) {
  auto node = std::make_shared<Formula::Node>();
  node->op = op;
  node->left = std::move(left);
  node->right = std::move(right);
  return node;
}

// Writes a leaf: a quantity's symbol or value, or a constant.
using LeafWriter = void (*)(std::string&, const Formula::Node&, const void*);

// Recurses over the tree and calls `leaf` for each quantity or constant. For example, x − (y − z)
// keeps its bracket, while (x − y) − z is written x − y − z.
void write(std::string& out, const Formula::Node& node, LeafWriter leaf, const void* context) {
  const int own = rank(node.op);
  const auto operand = [&](const Formula::Node& child, bool bracketed) {
    if (bracketed) out += '(';
    write(out, child, leaf, context);
    if (bracketed) out += ')';
  };
  switch (node.op) {
    case Op::Quantity:
    case Op::Constant:
      leaf(out, node, context);
      return;
    case Op::Negate:
      out += kMinusSign;
      // Only a sum or a product under a minus is bracketed, as in −(a + b). A function or another
      // minus is not, as in −sin(a).
      operand(*node.left, rank(node.left->op) < own);
      return;
    case Op::Sine:
    case Op::Cosine:
    case Op::SquareRoot:
      out += sign(node.op);
      // A function's operand is always bracketed, even a single leaf: sin(x).
      operand(*node.left, true);
      return;
    case Op::Magnitude:
      // The bars bracket their contents, so nothing inside needs extra brackets.
      out += '|';
      write(out, *node.left, leaf, context);
      out += '|';
      return;
    default:
      // Left to right: a left operand of the same rank needs no bracket, a
      // right one does.
      operand(*node.left, rank(node.left->op) < own);
      out += sign(node.op);
      // A right operand of equal rank keeps its bracket, so a ÷ (b × c) is not misread as (a ÷ b)
      // × c.
      operand(*node.right, rank(node.right->op) <= own);
  }
}

// The two spans go through a void pointer, because LeafWriter is a plain function pointer and only
// captureless lambdas convert to it.
struct NumbersContext {
  std::span<const WorkingQuantity> quantities;
  std::span<const double> values;
};

void appendConstant(std::string& out, float value) { out += workingNumber(value, Precision::Single); }

}  // namespace

std::string workingNumber(double value, Precision precision) {
  // Negative zero also equals 0 and prints as "0".
  if (value == 0) return "0";
  const std::string text =
      precision == Precision::Single ? shortestDecimal(static_cast<float>(value)) : shortestDouble(value);
  // An ASCII '-' leading the text is swapped for kMinusSign, for example "-2.5" becomes the minus
  // sign followed by "2.5".
  if (text[0] != '-') return text;
  std::string signed_(kMinusSign);
  signed_.append(text, 1, std::string::npos);
  return signed_;
}

// The Node default op is Quantity, so only the index needs setting.
Formula Formula::quantity(int index) {
  auto node = std::make_shared<Node>();
  node->index = index;
  return Formula(node);
}

Formula Formula::constant(float value) {
  auto node = std::make_shared<Node>();
  node->op = Op::Constant;
  node->value = value;
  return Formula(node);
}

Formula Formula::sine(Formula operand) { return Formula(make(Op::Sine, operand.node_)); }
Formula Formula::cosine(Formula operand) { return Formula(make(Op::Cosine, operand.node_)); }
Formula Formula::squareRoot(Formula operand) { return Formula(make(Op::SquareRoot, operand.node_)); }
Formula Formula::magnitude(Formula operand) { return Formula(make(Op::Magnitude, operand.node_)); }
Formula operator+(Formula left, Formula right) { return Formula(make(Op::Add, left.node_, right.node_)); }
Formula operator-(Formula left, Formula right) { return Formula(make(Op::Subtract, left.node_, right.node_)); }
Formula operator*(Formula left, Formula right) { return Formula(make(Op::Multiply, left.node_, right.node_)); }
Formula operator/(Formula left, Formula right) { return Formula(make(Op::Divide, left.node_, right.node_)); }
Formula operator-(Formula operand) { return Formula(make(Op::Negate, operand.node_)); }

// The context is the address of the parameter span, which lives until write returns.
void Formula::appendSymbols(std::string& out, std::span<const WorkingQuantity> quantities) const {
  write(
      out, *node_,
      [](std::string& text, const Node& node, const void* context) {
        if (node.op == Op::Constant) return appendConstant(text, node.value);
        // The index must lie inside `quantities`, because it is used without a check.
        text += (*static_cast<const std::span<const WorkingQuantity>*>(context))[static_cast<size_t>(node.index)].symbol;
      },
      &quantities);
}

void Formula::appendNumbers(std::string& out, std::span<const WorkingQuantity> quantities,
                            std::span<const double> values) const {
  const NumbersContext numbers{quantities, values};
  write(
      out, *node_,
      [](std::string& text, const Node& node, const void* context) {
        if (node.op == Op::Constant) return appendConstant(text, node.value);
        const auto& c = *static_cast<const NumbersContext*>(context);
        const auto at = static_cast<size_t>(node.index);
        const std::string number = workingNumber(c.values[at], c.quantities[at].precision);
        // A negative value is bracketed so that it reads as one number, for example "(−2)". The
        // recompute check pairs a symbol with exactly this four-token form.
        const bool negative = number.rfind(kMinusSign, 0) == 0;
        text += negative ? "(" + number + ")" : number;
      },
      &numbers);
}

// Preorder, left before right. For leaves this is the written order, and a quantity used twice
// appears twice.
void Formula::collectQuantities(std::vector<int>& out) const {
  const auto walk = [&out](const auto& self, const Node& node) -> void {
    if (node.op == Op::Quantity) out.push_back(node.index);
    if (node.left) self(self, *node.left);
    if (node.right) self(self, *node.right);
  };
  walk(walk, *node_);
}

// `values` must hold one entry for each quantity in the block, because both the line results and
// the leaves index it.
std::vector<PrintedWorkingLine> printWorking(const WorkingBlockDescription& block, std::span<const double> values) {
  std::vector<PrintedWorkingLine> lines;
  lines.reserve(block.lines.size());
  for (const WorkingLineDescription& line : block.lines) {
    PrintedWorkingLine printed;
    const WorkingQuantity& result = block.quantities[static_cast<size_t>(line.result)];
    printed.key = line.key;
    printed.symbol = std::string(result.symbol);
    line.formula.appendSymbols(printed.formula, block.quantities);
    line.formula.appendNumbers(printed.numbers, block.quantities, values);
    const double value = values[static_cast<size_t>(line.result)];
    if (line.test) {
      printed.formula += " \xE2\x89\xA4 0";  // ≤ 0
      printed.numbers += " \xE2\x89\xA4 0";
      // Any nonzero value counts as met, including NaN.
      printed.value = value != 0 ? "met" : "not met";
    } else {
      printed.value = workingNumber(value, result.precision);
    }
    printed.unit = line.unit;
    lines.push_back(std::move(printed));
  }
  return lines;
}

namespace {

// Operation means any node that is not a leaf.
bool isPlace(const Formula::Node& node, Formula::Place place) {
  switch (place) {
    case Formula::Place::Constant:
      return node.op == Op::Constant;
    case Formula::Place::Quantity:
      return node.op == Op::Quantity;
    case Formula::Place::Operation:
      break;
  }
  return node.op != Op::Constant && node.op != Op::Quantity;
}

// Negate, SquareRoot and Magnitude map to themselves. editedCopy drops those nodes instead of
// changing them.
Op opposite(Op op) {
  switch (op) {
    case Op::Add: return Op::Subtract;
    case Op::Subtract: return Op::Add;
    case Op::Multiply: return Op::Divide;
    case Op::Divide: return Op::Multiply;
    case Op::Sine: return Op::Cosine;
    case Op::Cosine: return Op::Sine;
    default: break;
  }
  return op;
}

// Copies `node` with the place numbered `which` (counting down as the walk
// meets places, left operand first) changed.
NodePtr editedCopy(const NodePtr& node, Formula::Place place, size_t& which, float value, int index) {
  if (!node) return node;
  // The counter is post-decremented: the place numbered 0 matches, and `which` then wraps to the
  // largest size_t, so no later place matches.
  if (isPlace(*node, place) && which-- == 0) {
    const bool dropped = node->op == Op::Negate || node->op == Op::SquareRoot || node->op == Op::Magnitude;
    // A dropped one-operand node is replaced by its operand, which keeps its original children.
    if (place == Formula::Place::Operation && dropped) return node->left;
    auto copy = std::make_shared<Formula::Node>(*node);
    if (place == Formula::Place::Constant) copy->value = value;
    if (place == Formula::Place::Quantity) copy->index = index;
    if (place == Formula::Place::Operation) copy->op = opposite(node->op);
    return copy;
  }
  // Nodes that are not edited are still copied, so the result shares no node above the edited
  // place with the original.
  auto copy = std::make_shared<Formula::Node>(*node);
  copy->left = editedCopy(node->left, place, which, value, index);
  copy->right = editedCopy(node->right, place, which, value, index);
  return copy;
}

}  // namespace

// The same preorder walk as editedCopy, so `which` from 0 to count − 1 selects each place once.
size_t Formula::count(Place place) const {
  size_t places = 0;
  const auto walk = [&](const auto& self, const Node& node) -> void {
    if (isPlace(node, place)) ++places;
    if (node.left) self(self, *node.left);
    if (node.right) self(self, *node.right);
  };
  walk(walk, *node_);
  return places;
}

// When `which` is count or more, nothing matches and the copy equals the original.
Formula Formula::edited(Place place, size_t which, float value, int index) const {
  return Formula(editedCopy(node_, place, which, value, index));
}
