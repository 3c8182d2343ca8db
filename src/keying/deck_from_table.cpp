#include "keying/deck_from_table.h"

#include <bit>
#include <cmath>

#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "deck/deck_driver.h"
#include "keying/written_fields.h"
#include "keying/typed_value.h"
#include "keying/value_keying.h"
#include "table/table_number.h"

namespace {

constexpr size_t kNumberWidth = 4;
constexpr size_t kTitleWidth = 72;

std::string nameOf(TableColumn column) { return std::string(columnName(column)); }

// The longest part of a cell a message quotes: a cell may hold a megabyte.
constexpr size_t kQuotedCell = 40;

// `text` shown safely for a message, cut after kQuotedCell bytes.
std::string shortQuote(std::string_view text) {
  std::string out = "\"";
  appendShown(out, text.substr(0, kQuotedCell));
  if (text.size() > kQuotedCell) out += "...\" (" + std::to_string(text.size()) + " characters)";
  else out += '"';
  return out;
}

// Whether a text is one a spreadsheet would take for a formula, or one the
// checker's guard apostrophe would be taken off: the checker's CSV puts an
// apostrophe before such a text (check/table_sinks), and only there.
bool guarded(std::string_view text) {
  while (!text.empty() && text.front() == '\'') text.remove_prefix(1);
  return !text.empty() && (text.front() == '=' || text.front() == '+' || text.front() == '-' || text.front() == '@' ||
                           text.front() == '\t' || text.front() == '\r');
}

// Where `text` holds a control byte as the checker's CSV shows one (\t, \r,
// \xNN), or npos: such a title was never printable text on its card.
size_t shownControlByte(std::string_view text) {
  for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at + 1)) {
    if (at + 1 >= text.size()) break;
    const char c = text[at + 1];
    const auto hex = [&](size_t i) {
      return i < text.size() && ((text[i] >= '0' && text[i] <= '9') || (text[i] >= 'A' && text[i] <= 'F'));
    };
    if (c == 't' || c == 'r' || (c == 'x' && hex(at + 2) && hex(at + 3))) return at;
  }
  return std::string_view::npos;
}

// "1234.5" as the checker shows values.
std::string shown(float value) { return shortestDecimal(value); }

bool sameValue(float a, float b) {
  return bitsOf(a) == bitsOf(b) || (std::isnan(a) && std::isnan(b));
}

}  // namespace

void DeckFromTable::say(const TableRow& row, TableColumn column, Severity severity, std::string text) {
  if (severity == Severity::Error) ++errors_;
  if (severity == Severity::Warning) ++warnings_;
  report_.message(PlacedMessage{severity, row.row, row[column].column, std::move(text)});
}

bool DeckFromTable::checkText(const TableRow& row, TableColumn column, size_t most, std::string& text) {
  const TableCell& cell = row[column];
  text = cell.text;
  // The checker's CSV puts an apostrophe before a text that a spreadsheet
  // would take for a formula; it is not part of the title.
  if (cell.quoted && !text.empty() && text[0] == '\'' && guarded(std::string_view(text).substr(1))) text.erase(0, 1);
  if (const size_t at = cell.quoted ? shownControlByte(text) : std::string::npos; at != std::string::npos) {
    say(row, column, Severity::Error,
        "the " + nameOf(column) + " holds " + shortQuote(text.substr(at, text[at + 1] == 'x' ? 4 : 2)) +
            " at character " + std::to_string(at + 1) +
            ", as the checker shows a control byte that its card held; a card written from a table holds printable "
            "ASCII only: key the text again without it");
    return false;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte > 0x7E) {
      std::string message = "the " + nameOf(column) + " holds a byte that is not printable ASCII (";
      appendShown(message, text.substr(i, 1));
      message += " at character " + std::to_string(i + 1) + "); a card holds letters, digits, blanks and punctuation only";
      say(row, column, Severity::Error, std::move(message));
      return false;
    }
  }
  if (text.size() > most) {
    say(row, column, Severity::Error,
        "the " + nameOf(column) + " \"" + text + "\" has " + std::to_string(text.size()) +
            " characters; the control card holds " + std::to_string(most) + ": shorten it");
    return false;
  }
  return true;
}

bool DeckFromTable::keyInto(const TableRow& row, TableColumn column, float value, const WrittenField& field,
                            std::string& card, float* keyed) {
  if (keyed != nullptr) *keyed = value;
  const size_t width = field.width;
  const int decimals = field.decimals;
  std::optional<std::string> text = keyValue(value, width, decimals);
  if (!text && (text = keyWithoutPoint(value, width, decimals))) {
    // Exact, though without its point: better than a value changed.
    say(row, column, Severity::Note,
        describeField(field) + ": no text with a decimal point fits " + std::to_string(width) + " columns for " +
            shown(value) + "; keyed \"" + *text + "\", which its " + std::to_string(decimals) +
            " implied decimals read as that value");
  }
  if (!text) {
    const FittingNeighbours near = fittingNeighbours(value, width, decimals);
    std::string nearest;
    if (near.below) nearest = *keyValue(*near.below, width, decimals);
    if (near.above) nearest += (nearest.empty() ? "" : " and ") + *keyValue(*near.above, width, decimals);
    std::optional<float> chosen;
    if (near.below && near.above)
      chosen = std::fabs(static_cast<double>(*near.above) - value) < std::fabs(static_cast<double>(*near.below) - value)
                   ? near.above
                   : near.below;
    else
      chosen = near.below ? near.below : near.above;
    if (round_ && chosen) {
      text = keyValue(*chosen, width, decimals);
      if (keyed != nullptr) *keyed = *chosen;
      say(row, column, Severity::Warning,
          describeField(field) + " cannot hold " + shown(value) + " with a decimal point; keyed " + *text +
              ", the nearest value that fits");
    } else {
      std::string message = describeField(field) + " cannot hold " + shown(value) + " with a decimal point";
      message += nearest.empty() ? "; no value near it fits" : "; the nearest values that fit are " + nearest;
      message += round_ ? "" : " (--round keys the nearest)";
      say(row, column, Severity::Error, std::move(message));
      return false;
    }
  }
  card.append(width - text->size(), ' ');
  card += *text;
  return true;
}

template <size_t N>
bool DeckFromTable::convertUnits(const TableRow& row, std::array<float, N>& values,
                                 const std::array<TableColumn, N>& columns, const std::array<WrittenField, N>& fields,
                                 double area, std::string& units) {
  bool good = true;
  for (size_t i = 0; i < N; ++i) {
    const QuantityUnit* unit = row.units[static_cast<size_t>(columns[i])];
    if (unit == nullptr) continue;
    const KeyedValue keyed = keyConverted(values[i], unit, fields[i], i == 0 ? 0.0 : area);
    if (!keyed.ok) {
      say(row, columns[i], Severity::Error, "the " + nameOf(columns[i]) + " " + keyed.problem);
      good = false;
      continue;
    }
    values[i] = keyed.value;
    const std::string rule = std::string(fields[i].name) + " from " + std::string(unit->name) + ": " +
                             conversionText(*unit, fields[i].quantity);
    units += "UNITS CONVERTED, " + rule + "\n";
    // Said once a table for each column, and for a value its columns round.
    const size_t bit = static_cast<size_t>(columns[i]);
    if (!announced_[bit] || keyed.rounded) {
      announced_[bit] = true;
      say(row, columns[i], Severity::Note,
          "the " + nameOf(columns[i]) + " is given in " + std::string(unit->name) + ": " + keyed.conversion);
    }
  }
  return good;
}

void DeckFromTable::closeProblem() {
  if (!problem_.open) return;
  out_.write("99999\n");
  problem_.open = false;
}

void DeckFromTable::tableEnded() {
  closeProblem();
  announced_.reset();
}

void DeckFromTable::row(const TableRow& row) {
  bool good = true;
  for (const TableColumn column : kReadColumns) {
    if (columnEntry(column).use != ColumnUse::Needed) continue;
    const TableCell& cell = row[column];
    if (!cell.present) {
      say(row, column, Severity::Error, "the row has no " + nameOf(column) + " value; key one in its column");
      good = false;
    } else if (cell.null) {
      say(row, column, Severity::Error,
          "the " + nameOf(column) + " is " + (cell.text.empty() ? "null" : cell.text) +
              "; key a number (\"NaN\" or \"Infinity\" as a string for a value that is none)");
      good = false;
    }
  }
  if (!good) return;

  std::string number;
  std::string title;
  const bool sameCells = problem_.open && row[TableColumn::Problem].text == problem_.rawNumber &&
                         row[TableColumn::Title].text == problem_.rawTitle;
  if (sameCells) {
    // The cells of the row before, checked there.
    number = problem_.number;
    title = problem_.title;
  } else {
    // A blank problem number is one signfound takes: its columns stay blank.
    good = checkText(row, TableColumn::Problem, kNumberWidth, number) && good;
    good = checkText(row, TableColumn::Title, kTitleWidth, title) && good;
  }

  std::array<float, 4> soil{};
  std::array<float, 6> sign{};
  const auto readNumbers = [&](auto& values, const auto& columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
      const TableNumber read = readTableNumber(row[columns[i]].text);
      if (!read.ok) {
        say(row, columns[i], Severity::Error,
            "the " + nameOf(columns[i]) + " " + shortQuote(row[columns[i]].text) + " " + read.why);
        good = false;
      }
      values[i] = read.value;
    }
  };
  readNumbers(soil, kSoilFieldColumns);
  readNumbers(sign, kSignFieldColumns);
  if (!good) return;
  std::string units;
  good = convertUnits(row, soil, kSoilFieldColumns, kSoilFields, 0.0, units);
  good = convertUnits(row, sign, kSignFieldColumns, kSignFields, sign[0], units) && good;
  if (!good) return;

  const std::string& deck = row[TableColumn::Deck].text;
  // Consecutive rows of one number, title and soil make one problem; a row
  // that repeats the number with another title or soil starts the next, as
  // a deck may give two problems one number.
  bool sameProblem = problem_.open && problem_.number == number && problem_.deck == deck && problem_.title == title;
  for (size_t i = 0; i < soil.size() && sameProblem; ++i) sameProblem = sameValue(soil[i], problem_.soil[i]);
  if (!sameProblem) {
    closeProblem();
    // The conversions ahead of the problem, on lines signfound skips.
    card_ = units;
    card_ += "*K71";
    card_ += number;
    card_.append(kNumberWidth - number.size(), ' ');
    card_ += title;
    while (card_.back() == ' ') card_.pop_back();
    card_ += '\n';
    std::string soilCard;
    for (size_t i = 0; i < soil.size(); ++i)
      good = keyInto(row, kSoilFieldColumns[i], soil[i], kSoilFields[i], soilCard) && good;
    // The problem opens even when its soil cannot be keyed, so that its
    // other rows do not say so again.
    problem_ = Problem{number, title, row[TableColumn::Problem].text, row[TableColumn::Title].text, deck, soil, true};
    if (!good) return;
    card_ += soilCard;
    card_ += '\n';
    out_.write(card_);
  }

  // The area is checked as the table gives it and as keyed: a value rounded
  // to fit may round up to the sentinel.
  const auto sentinel = [&](float area) {
    say(row, TableColumn::Area, Severity::Error,
        "an area of " + shown(area) + " reaches 9999.9: signfound would take this sign card for the sentinel "
        "and end the problem's signs here; key the sign's real area");
  };
  if (isSentinel(sign[0])) {
    sentinel(sign[0]);
    return;
  }
  card_.clear();
  float keyedArea = sign[0];
  for (size_t i = 0; i < sign.size(); ++i)
    good = keyInto(row, kSignFieldColumns[i], sign[i], kSignFields[i], card_, i == 0 ? &keyedArea : nullptr) && good;
  if (!good) return;
  if (isSentinel(keyedArea)) {
    sentinel(keyedArea);
    return;
  }
  card_ += '\n';
  out_.write(card_);
}
