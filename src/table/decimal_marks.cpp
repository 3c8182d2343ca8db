#include "table/decimal_marks.h"

#include "base/ascii.h"

namespace {

// A number's marks among its digits, as far as they bear on its reading.
struct Shape {
  size_t at = std::string_view::npos;  // the one mark, or npos
  bool several = false;                // more than one mark
  bool thousandsLike = false;          // "1.500": 1 to 3 digits, not a lone 0, the mark, 3 digits, no exponent
  std::string sign;                    // "-" or ""
  std::string_view whole;              // the digits before the mark
  std::string_view fraction;           // the digits after it
};

// The shape of `text` when it is made of a sign, digits, marks and an
// exponent, blanks around; nullopt-like (at npos, not several) otherwise.
Shape shapeOf(std::string_view text) {
  Shape shape;
  size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return shape;
  const size_t to = text.find_last_not_of(" \t") + 1;
  if (text[from] == '-' || text[from] == '+') {
    if (text[from] == '-') shape.sign = "-";
    ++from;
  }
  size_t end = from;
  size_t marks = 0;
  for (; end < to && (isDigit(text[end]) || text[end] == '.' || text[end] == ','); ++end)
    if (!isDigit(text[end])) {
      ++marks;
      shape.at = end;
    }
  const bool exponent = end < to && (text[end] == 'e' || text[end] == 'E');
  if (end < to && !exponent) return {};  // not a number of digits: read as it is
  if (marks > 1) {
    shape.several = true;
    return shape;
  }
  if (marks == 0) return shape;
  shape.whole = text.substr(from, shape.at - from);
  shape.fraction = text.substr(shape.at + 1, end - shape.at - 1);
  shape.thousandsLike = !exponent && !shape.whole.empty() && shape.whole.size() <= 3 && shape.whole.front() != '0' &&
                        shape.fraction.size() == 3;
  return shape;
}

std::string_view markName(DecimalMark mark) { return mark == DecimalMark::Comma ? "comma" : "point"; }

// "1,500" read with its mark separating thousands, and as a decimal written
// with `mark` ("1.5", "1,5").
std::string asThousands(const Shape& shape) { return shape.sign + std::string(shape.whole) + std::string(shape.fraction); }
std::string asDecimal(const Shape& shape, char mark) {
  std::string_view fraction = shape.fraction;
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string text = shape.sign + std::string(shape.whole);
  if (!fraction.empty()) text += mark + std::string(fraction);
  return text;
}

}  // namespace

std::string DecimalMarks::saidFault() const {
  if (separator_ == ',' && said_ == DecimalMark::Comma)
    return "--decimal-mark=comma is for a table separated by semicolons or tabs; this one is separated by commas, "
           "so its numbers have decimal points";
  return {};
}

DecimalMark DecimalMarks::markOf(TableColumn column) const {
  if (separator_ == ',') return DecimalMark::Point;
  return said_ != DecimalMark::Unsaid ? said_ : seen_[static_cast<size_t>(column)].mark;
}

std::string DecimalMarks::whereSaid(TableColumn column) const {
  if (said_ != DecimalMark::Unsaid) return "--decimal-mark=" + std::string(markName(said_)) + " gives";
  const Seen& seen = seen_[static_cast<size_t>(column)];
  return "row " + std::to_string(seen.row) + " of the column (\"" + seen.text + "\") has";
}

std::string DecimalMarks::settle(TableColumn column, std::string& text, long row) {
  const Shape shape = shapeOf(text);
  if (shape.several)
    return "has more than one mark among its digits; key it with one decimal mark and no separator of thousands "
           "(1234.5, not 1,234.5)";
  if (shape.at == std::string_view::npos) return {};
  const DecimalMark has = text[shape.at] == ',' ? DecimalMark::Comma : DecimalMark::Point;
  if (separator_ == ',' && has == DecimalMark::Comma) {
    // Only a quoted cell holds a comma here.
    if (shape.thousandsLike)
      return "could be " + asThousands(shape) + " (a comma between thousands) or " + asDecimal(shape, '.') +
             " (a decimal comma); a comma-separated table takes neither: key " + asThousands(shape) + " or " +
             asDecimal(shape, '.') + ", as meant";
    return "has a decimal comma, which a comma-separated table does not take (its decimals have a point): key " +
           asDecimal(shape, '.');
  }
  const DecimalMark mark = markOf(column);
  const std::string name(markName(has));
  if (shape.thousandsLike && mark == DecimalMark::Unsaid)
    return "could be " + asDecimal(shape, text[shape.at]) + " (a decimal " + name + ") or " + asThousands(shape) +
           " (a " + name + " between thousands); say which: key " + asDecimal(shape, text[shape.at]) + " or " +
           asThousands(shape) + ", or give the table's decimal mark with --decimal-mark=point or --decimal-mark=comma";
  if (mark == DecimalMark::Unsaid) {
    const size_t first = text.find_first_not_of(" \t");
    seen_[static_cast<size_t>(column)] = Seen{has, row, text.substr(first, text.find_last_not_of(" \t") + 1 - first)};
  }
  if (mark != DecimalMark::Unsaid && mark != has) {
    if (shape.thousandsLike)
      return "has a " + name + " where " + whereSaid(column) + " a decimal " + std::string(markName(mark)) +
             ", so it would separate thousands; key " + asThousands(shape) + " without it, or the decimal with a " +
             std::string(markName(mark));
    return "has a decimal " + name + " where " + whereSaid(column) + " a decimal " + std::string(markName(mark)) +
           "; key every number of the column with one decimal mark";
  }
  text[shape.at] = '.';
  return {};
}
