/*
 * Checks printed working lines by reading their texts back, with no access to the trees that wrote
 * them. For each line, `tokens` splits the formula and numbers texts. BlockCheck pairs every
 * symbol in the formula with the number put in for it, evaluates the merged tokens in double with
 * × and ÷ binding before + and −, and compares the result with the printed value at its printed
 * digits. BlockCheck also remembers each checked line's value by its symbol, so a later line that
 * puts in a different number for that symbol fails; lines must be given in printed order.
 * `recomputeWorking` returns each failing line's index and reason.
 */
#include "sheet/working_recompute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

namespace {

// Bar both opens and closes a magnitude; AtMost is the ≤ that ends a test line.
enum class Kind { Atom, Open, Close, Bar, AtMost, Plus, Minus, Times, Over };

struct Token {
  Kind kind = Kind::Atom;
  std::string text;  // of an atom, trimmed
};

// The same byte sequences the formula printer writes, matched byte for byte.
constexpr std::string_view kMinus = "\xE2\x88\x92", kTimes = "\xC3\x97", kOver = "\xC3\xB7";
constexpr std::string_view kAtMost = "\xE2\x89\xA4", kRoot = "\xE2\x88\x9A";

std::string_view trimmedText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A cell's text without the "= " it opens with.
std::string_view cellText(std::string_view text) {
  // Leading and trailing spaces are trimmed both before and after the "=" is removed.
  text = trimmedText(text);
  if (!text.empty() && text.front() == '=') text = trimmedText(text.substr(1));
  return text;
}

bool isNumberStart(char c) { return (c >= '0' && c <= '9') || c == '.'; }

// The tokens of a printed formula. A sign inside a number's exponent
// ("1e-05") belongs to the number.
std::vector<Token> tokens(std::string_view cell) {
  const std::string_view text = cellText(cell);
  std::vector<Token> out;
  std::string atom;
  const auto endAtom = [&] {
    const std::string_view trimmed = trimmedText(atom);
    if (!trimmed.empty()) out.push_back({Kind::Atom, std::string(trimmed)});
    atom.clear();
  };
  for (size_t at = 0; at < text.size();) {
    const std::string_view rest = text.substr(at);
    // In an exponent, an ASCII sign stays in the atom. For example, after the atom "1e" the '-' of
    // "1e-05" is kept. A symbol such as "De" does not start like a number, so its '-' is still an
    // operator.
    const bool inExponent = !atom.empty() && (atom.back() == 'e' || atom.back() == 'E') &&
                            isNumberStart(trimmedText(atom).empty() ? 'x' : trimmedText(atom).front());
    std::optional<Kind> kind;
    size_t length = 1;
    // Spaces never end an atom, so a symbol with a space in it stays one atom, and the spaces
    // around operators are trimmed off.
    if (rest[0] == '(') kind = Kind::Open;
    else if (rest[0] == ')') kind = Kind::Close;
    else if (rest[0] == '|') kind = Kind::Bar;
    else if (rest.rfind(kAtMost, 0) == 0) kind = Kind::AtMost, length = kAtMost.size();
    else if (rest[0] == '+' && !inExponent) kind = Kind::Plus;
    else if (rest[0] == '-' && !inExponent) kind = Kind::Minus;
    else if (rest.rfind(kMinus, 0) == 0) kind = Kind::Minus, length = kMinus.size();
    else if (rest.rfind(kTimes, 0) == 0) kind = Kind::Times, length = kTimes.size();
    else if (rest.rfind(kOver, 0) == 0) kind = Kind::Over, length = kOver.size();
    if (kind) {
      endAtom();
      out.push_back({*kind, {}});
    } else {
      atom += rest[0];
    }
    at += length;
  }
  endAtom();
  return out;
}

// Reads a whole atom as a number; nothing when it is not one.
std::optional<double> number(std::string_view text, bool asDouble) {
  // Atoms longer than 64 bytes are rejected outright.
  if (text.empty() || text.size() > 64) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  // A single is read with strtof and then widened, so it matches the stored float exactly.
  const double value = asDouble ? std::strtod(copy.c_str(), &end) : double{std::strtof(copy.c_str(), &end)};
  // Trailing characters mean the atom is not a number. Any symbol that strtof reads whole would be
  // taken for a constant.
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// A leaf of the merged formula: its value, read from the numbers' text.
struct Leaf {
  double value = 0;
};

// The formula's tokens with each symbol replaced by the number put in for
// it; the function names kept as atoms.
struct Merged {
  // Function names stay as atoms in `tokens` but get no leaf.
  std::vector<Token> tokens;
  std::vector<Leaf> leaves;  // one for each Atom token that is a value, in order
};

// A function is one of the three names followed by an opening bracket. The same name without a
// bracket is an ordinary symbol.
bool isFunction(const std::vector<Token>& list, size_t at) {
  return list[at].kind == Kind::Atom && (list[at].text == "sin" || list[at].text == "cos" || list[at].text == kRoot) &&
         at + 1 < list.size() && list[at + 1].kind == Kind::Open;
}

// Recursive descent: sum over products over unary terms. Leaves are consumed in order, one for
// each value atom reached.
class Evaluator {
 public:
  Evaluator(const Merged& merged) : m_(merged) {}
  std::optional<double> run() {
    const std::optional<double> v = sum();
    // Leftover tokens, such as an unmatched bracket, make the whole formula unreadable.
    if (!v || at_ != m_.tokens.size()) return std::nullopt;
    return v;
  }

 private:
  bool next(Kind kind) {
    if (at_ < m_.tokens.size() && m_.tokens[at_].kind == kind) return ++at_, true;
    return false;
  }
  // The loops fold left to right, so a − b − c is (a − b) − c, matching how the printer brackets.
  std::optional<double> sum() {
    std::optional<double> v = product();
    while (v) {
      if (next(Kind::Plus)) {
        const auto r = product();
        if (!r) return r;
        v = *v + *r;
      } else if (next(Kind::Minus)) {
        const auto r = product();
        if (!r) return r;
        v = *v - *r;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> product() {
    std::optional<double> v = unary();
    while (v) {
      if (next(Kind::Times)) {
        const auto r = unary();
        if (!r) return r;
        v = *v * *r;
      } else if (next(Kind::Over)) {
        const auto r = unary();
        if (!r) return r;
        v = *v / *r;
      } else {
        break;
      }
    }
    return v;
  }
  std::optional<double> unary() {
    if (next(Kind::Minus)) {
      const auto v = unary();
      return v ? std::optional<double>(-*v) : v;
    }
    if (at_ >= m_.tokens.size()) return std::nullopt;
    // The function test comes before the atom case, so a function name never consumes a leaf.
    if (isFunction(m_.tokens, at_)) {
      const std::string& name = m_.tokens[at_].text;
      ++at_;
      const auto v = bracketed();
      if (!v) return v;
      return name == "sin" ? std::sin(*v) : name == "cos" ? std::cos(*v) : std::sqrt(*v);
    }
    if (next(Kind::Bar)) {
      // The inner sum stops at the closing Bar because Bar is not an operator.
      const auto v = sum();
      if (!v || !next(Kind::Bar)) return std::nullopt;
      return std::fabs(*v);
    }
    if (m_.tokens[at_].kind == Kind::Open) return bracketed();
    // A value atom takes the next leaf. If the leaves run out, the formula cannot be read.
    if (m_.tokens[at_].kind != Kind::Atom || leaf_ >= m_.leaves.size()) return std::nullopt;
    ++at_;
    return m_.leaves[leaf_++].value;
  }
  std::optional<double> bracketed() {
    if (!next(Kind::Open)) return std::nullopt;
    const auto v = sum();
    if (!v || !next(Kind::Close)) return std::nullopt;
    return v;
  }

  const Merged& m_;
  size_t at_ = 0;
  size_t leaf_ = 0;
};

// The significant digits a printed number is given with.
int significantDigits(std::string_view text) {
  // Digits before the exponent, skipping leading zeros, with at least 1. For example, "0.00123"
  // gives 3 and "120" gives 3.
  int digits = 0;
  bool leading = true;
  for (char c : text) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (c == '0' && leading) continue;
    leading = false;
    ++digits;
  }
  return std::max(digits, 1);
}

std::string atDigits(double value, int digits) {
  char text[64];
  // Scientific form with digits − 1 decimals, so at 3 digits 0.3333 becomes "3.33e-01".
  std::snprintf(text, sizeof text, "%.*e", digits - 1, value);
  return text;
}

std::string normalMinus(std::string_view text) {
  const std::string_view cell = cellText(text);
  std::string out;
  out.reserve(cell.size());
  // Converts each minus sign to ASCII '-' so that strtod can read the text.
  for (size_t at = 0; at < cell.size();) {
    if (cell.substr(at, kMinus.size()) == kMinus) {
      out += '-';
      at += kMinus.size();
    } else {
      out += cell[at++];
    }
  }
  return out;
}

// Whether `computed` is the printed value at the digits it is printed with.
bool agrees(double computed, std::string_view printed, bool asDouble) {
  const std::string text = normalMinus(printed);
  const std::optional<double> shown = number(text, true);
  if (!shown) return false;
  // A single-precision result is first rounded to float, as the design stores it.
  const double value = asDouble ? computed : double{static_cast<float>(computed)};
  if (std::isnan(*shown) || std::isnan(value)) return std::isnan(*shown) && std::isnan(value);
  // Infinities, and zeros of either sign (the sheet prints -0 as 0).
  if (std::isinf(*shown) || std::isinf(value) || *shown == 0 || value == 0) return *shown == value;
  const int digits = significantDigits(text);
  // Both numbers are rounded to the printed digit count. For example, a printed "0.333333" and a
  // computed 0.33333334 both give "3.33333e-01".
  return atDigits(value, digits) == atDigits(*shown, digits);
}

// Whether a formula ends "≤ 0": a test, whose value is a verdict.
bool endsInTest(const std::vector<Token>& list) {
  const size_t n = list.size();
  // Needs at least one token before the ≤ and the 0.
  return n >= 3 && list[n - 2].kind == Kind::AtMost && list[n - 1].kind == Kind::Atom && list[n - 1].text == "0";
}

// Why a test's printed verdict is not the one its numbers give; empty when
// it is. The left side is rounded as a stored value before it is compared,
// as the design compares it.
std::string verdictWhy(double computed, std::string_view printed, bool asDouble) {
  const double value = asDouble ? computed : double{static_cast<float>(computed)};
  const std::string_view given = cellText(printed);
  // NaN is not ≤ 0, so a NaN margin gives "not met".
  const std::string_view right = value <= 0 ? "met" : "not met";
  if (given == right) return {};
  char text[64];
  std::snprintf(text, sizeof text, "%.9g", value);
  return "the numbers give " + std::string(text) + ", which is " + std::string(right) + ", not " + std::string(given);
}

// One check per block. printed_ carries values from line to line.
class BlockCheck {
 public:
  explicit BlockCheck(std::span<const std::string_view> doubles) : doubles_(doubles) {}

  // Why the line does not recompute; empty when it does.
  std::string line(const WorkingLineText& line) {
    std::vector<Token> formula = tokens(line.formula), numbers = tokens(line.numbers);
    const bool test = endsInTest(formula);
    if (test != endsInTest(numbers)) return "the numbers differ from the formula";
    // The two ending tokens are removed from both lists, so only the left side is evaluated.
    if (test) formula.resize(formula.size() - 2), numbers.resize(numbers.size() - 2);
    Merged merged;
    // A symbol must be put in with the same text every time it appears in one line.
    std::map<std::string, std::string> putIn;  // in this line
    size_t n = 0;
    for (size_t f = 0; f < formula.size(); ++f) {
      const Token& t = formula[f];
      if (n >= numbers.size()) return "the numbers end before the formula";
      merged.tokens.push_back(t);
      // Operators, brackets, bars and function names must match exactly, token for token.
      if (t.kind != Kind::Atom || isFunction(formula, f)) {
        if (numbers[n].kind != t.kind || numbers[n].text != t.text) return "the numbers differ from the formula";
        ++n;
        continue;
      }
      // A formula atom that reads as a number is a constant: it must appear unchanged in the
      // numbers text and is read as a float.
      if (number(normalMinus(t.text), false)) {
        // A constant: the same text in both, read as a stored single.
        if (numbers[n].kind != Kind::Atom || numbers[n].text != t.text) return "constant " + t.text + " differs";
        merged.leaves.push_back({*number(normalMinus(t.text), false)});
        ++n;
        continue;
      }
      // A symbol: a number, or a negative one in brackets.
      std::string text;
      if (numbers[n].kind == Kind::Atom) {
        text = numbers[n].text;
        n += 1;
      } else if (n + 3 < numbers.size() && numbers[n].kind == Kind::Open && numbers[n + 1].kind == Kind::Minus &&
                 numbers[n + 2].kind == Kind::Atom && numbers[n + 3].kind == Kind::Close) {
        // The form "( − atom )" becomes one negative number, for example "(−2)" becomes "-2".
        text = "-" + numbers[n + 2].text;
        n += 4;
      } else {
        return "no number is put in for " + t.text;
      }
      // A symbol listed in `doubles` is read with strtod. Every other symbol is read as a float.
      const bool asDouble = std::find(doubles_.begin(), doubles_.end(), t.text) != doubles_.end();
      const std::optional<double> value = number(normalMinus(text), asDouble);
      if (!value) return "\"" + text + "\" put in for " + t.text + " is not a number";
      // Compared as text, so "2" and "2.0" for the same symbol conflict.
      if (const auto seen = putIn.find(t.text); seen != putIn.end() && seen->second != text)
        return t.text + " is put in as both " + seen->second + " and " + text;
      putIn[t.text] = text;
      // A value printed by an earlier line must be put in here digit for digit.
      if (const auto given = printed_.find(t.text); given != printed_.end() && given->second != normalMinus(text))
        return t.text + " is put in as " + text + ", not as its line gave it, " + given->second;
      merged.leaves.push_back({*value});
    }
    // Every numbers token must be used up.
    if (n != numbers.size()) return "the numbers go on after the formula";
    const std::optional<double> computed = Evaluator(merged).run();
    if (!computed) return "the formula cannot be read";
    // The result's precision is decided by the line's own symbol.
    const bool asDouble = std::find(doubles_.begin(), doubles_.end(), cellText(line.symbol)) != doubles_.end();
    // A verdict line returns before its value is recorded, so later lines are not compared with
    // it.
    if (test) return verdictWhy(*computed, line.value, asDouble);
    if (!agrees(*computed, line.value, asDouble)) {
      char text[64];
      std::snprintf(text, sizeof text, "%.9g", *computed);
      return "the numbers give " + std::string(text) + ", not " + std::string(cellText(line.value));
    }
    // Recorded only after a line passes. A failed line's value is never compared against later
    // lines.
    printed_[std::string(cellText(line.symbol))] = normalMinus(line.value);
    return {};
  }

 private:
  std::span<const std::string_view> doubles_;
  std::map<std::string, std::string, std::less<>> printed_;  // each line's value, by its symbol
};

}  // namespace

std::vector<RecomputeFailure> recomputeWorking(std::span<const WorkingLineText> lines,
                                               std::span<const std::string_view> doubles) {
  std::vector<RecomputeFailure> failures;
  // A single check is shared by all lines, so earlier values are remembered in order.
  BlockCheck check(doubles);
  for (size_t i = 0; i < lines.size(); ++i)
    if (std::string why = check.line(lines[i]); !why.empty()) failures.push_back({i, std::move(why)});
  return failures;
}
