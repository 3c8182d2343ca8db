/*
 * Recognizes the shapes a card field takes when it holds something other than a plain number, and
 * turns the first one recognized into a finding's sentence. numberTextCause is the entry: it first
 * looks for a whole card inside quote marks, then hands formOf the field's word, once with any
 * text that runs past the field's last column and once without. formOf tries quoted numbers,
 * spreadsheet error values, doubled points, letters for digits, feet and inches, fractions,
 * ratios, dimensions and a number followed by a word or unit, in that order. Each recognizer that
 * reads a value states it through adviceFor.
 */
#include "check/number_text_forms.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/ascii.h"
#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "check/advised_keying.h"
#include "check/card_fields.h"
#include "check/checker_words.h"
#include "check/finding_text.h"
#include "deck/card_reads.h"
#include "deck/feet_and_inches_text.h"
#include "deck/quantity_units.h"

namespace {

// Searched front to back by leadingQuote and trailingQuote, so the first entry whose bytes match
// is taken. The flag marks the one-byte ASCII marks; marks of one kind share a name, which lets
// quotedRecord pair an opening mark with a closing one of another shape.
constexpr std::array kQuoteMarks{
    QuoteMark{"\"", "double quote", true},
    QuoteMark{"'", "single quote", true},
    QuoteMark{"\xE2\x80\x9C", "typographic double quote", false},  // left double
    QuoteMark{"\xE2\x80\x9D", "typographic double quote", false},  // right double
    QuoteMark{"\xE2\x80\x9E", "typographic double quote", false},  // low double, as German opens
    QuoteMark{"\xE2\x80\x98", "typographic single quote", false},  // left single
    QuoteMark{"\xE2\x80\x99", "typographic single quote", false},  // right single
    QuoteMark{"\xC2\xAB", "guillemet", false},
    QuoteMark{"\xC2\xBB", "guillemet", false},
};

// The error values a spreadsheet saves in a cell whose formula fails.
struct SpreadsheetErrorValue {
  std::string_view text;
  std::string_view means;
};
// Matched whole or, for a word of two or more characters, by prefix, so a value cut at the field's
// edge is still found; "#N" starts four of them.
constexpr std::array kSpreadsheetErrors{
    SpreadsheetErrorValue{"#N/A", "no value available"},
    SpreadsheetErrorValue{"#VALUE!", "an argument of the wrong kind"},
    SpreadsheetErrorValue{"#DIV/0!", "a division by zero"},
    SpreadsheetErrorValue{"#REF!", "a reference to a cell that is gone"},
    SpreadsheetErrorValue{"#NAME?", "a name the spreadsheet does not know"},
    SpreadsheetErrorValue{"#NUM!", "a number out of range"},
    SpreadsheetErrorValue{"#NULL!", "two ranges that do not meet"},
};

// The letters keyed for the digits they look like.
struct LookAlike {
  char letter;
  char digit;
};
// lookAlike swaps every letter listed here and names the first one it met.
constexpr std::array kLookAlikes{LookAlike{'l', '1'}, LookAlike{'I', '1'}, LookAlike{'O', '0'}, LookAlike{'o', '0'}};

// The quantities unitAfter searches for a unit when the field's own quantity has none by the keyed
// name.
constexpr std::array kQuantities{Quantity::Length,   Quantity::Area,  Quantity::Pressure, Quantity::UnitWeight,
                                 Quantity::Strength, Quantity::Angle, Quantity::Ratio};

// Any role other than Soil reads the sign table; callers pass Soil or Sign and a field below the
// card's count, which numberTextCause checks.
const CardFieldEntry& entryOf(CardRole role, size_t field) {
  return role == CardRole::Soil ? kSoilFieldTable[field] : kSignFieldTable[field];
}

// Rounded to a keyable value and narrowed to float before printing, so the text shows the shortest
// digits of that float.
std::string shownValue(double value) { return shortestDecimal(static_cast<float>(keyableValue(value))); }

// Adds the unit after a blank only when the field has one: 2.5 with "ft" gives "2.5 ft", with no
// unit just "2.5".
std::string withDeckUnit(double value, std::string_view unit) {
  std::string text = shownValue(value);
  if (!unit.empty()) {
    text += ' ';
    text += unit;
  }
  return text;
}

// The plausible range of a field as a message states it: "0 to 50 deg".
std::string boundsText(const CardFieldEntry& entry) {
  // A bound the range leaves open is shown as 0; lowIncluded picks between the two wordings.
  const PlausibleRange& range = entry.range;
  const std::string low = shortestDecimal(static_cast<float>(range.low ? boundValue(*range.low) : 0.0));
  const std::string high =
      withUnit(static_cast<float>(range.high ? boundValue(*range.high) : 0.0), entry.unit);
  return range.lowIncluded ? findingText<FindingText::RangeFrom>(arg<"low">(low), arg<"high">(high))
                           : findingText<FindingText::RangeAbove>(arg<"low">(low), arg<"high">(high));
}

// ": key "2200."" where `value` is plausible and reads back from its field;
// the range where it is not; nothing where it cannot be keyed.
std::string adviceFor(const CardView& view, size_t field, double value) {
  // Range first, so an implausible value gets its bounds even where it could be keyed; a plausible
  // one is advised only where advisedField says it keys and reads back, otherwise the advice is
  // empty.
  const CardFieldEntry& entry = entryOf(view.role, field);
  if (!inRange(entry.range, value))
    return findingText<FindingText::ReadingOutside>(arg<"bounds">(boundsText(entry)));
  if (!advisedField(view.role, field, value)) return {};
  return findingText<FindingText::KeyNumber>(arg<"keyed">(quoted(keyableText(value))));
}

// A number at the start of `text`: an optional sign, digits and one point.
struct LeadingNumber {
  double value;
  std::string_view number;
  std::string_view rest;  // blanks aside
};

// Takes at most one point; a second one ends the number. "2.5ft" gives 2.5, number "2.5", rest
// "ft"; "12 psf" gives rest "psf" after trimming; "-" or "." alone has no digit and gives nullopt.
std::optional<LeadingNumber> leadingNumber(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false, point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i]))
      digit = true;
    else if (text[i] == '.' && !point)
      point = true;
    else
      break;
  }
  if (!digit) return std::nullopt;
  const std::optional<double> value = readPlainNumber(text.substr(0, i));
  if (!value) return std::nullopt;
  return LeadingNumber{*value, text.substr(0, i), trimmed(text.substr(i))};
}

// The field's text, blanks aside, with what runs on past its last column up
// to a blank or a comma: a unit or an error value cut at the edge is whole.
std::string_view fieldWord(const CardView& view, const FieldView& field, bool runOn) {
  const std::string_view record = view.record;
  const std::string_view text = field.text;
  // Runs on only where the field was not cut by a comma, ends in a non-blank, and lies inside the
  // record's own memory, since the offsets below are taken from the record's start.
  if (!runOn || field.endedByComma || text.empty() || text.back() == ' ' || text.data() < record.data() ||
      text.data() + text.size() > record.data() + record.size())
    return trimmed(text);
  // Extends to the next blank or comma: a five-column field holding "#DIV/" with "0!" after it
  // reads "#DIV/0!".
  size_t end = static_cast<size_t>(text.data() - record.data()) + text.size();
  while (end < record.size() && record[end] != ' ' && record[end] != ',') ++end;
  const size_t start = static_cast<size_t>(text.data() - record.data());
  return trimmed(record.substr(start, end - start));
}

std::optional<std::string> spreadsheetError(std::string_view word, const FieldView& field) {
  if (word.empty() || word.front() != '#') return std::nullopt;
  std::string upper(word);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  const SpreadsheetErrorValue* found = nullptr;
  size_t matches = 0;
  bool whole = false;
  for (const SpreadsheetErrorValue& error : kSpreadsheetErrors) {
    // An exact match ends the search at once and marks the value whole; otherwise each prefix
    // match is counted and found keeps the last.
    if (upper == error.text) {
      found = &error;
      matches = 1;
      whole = true;
      break;
    }
    // Needs two characters, so a lone "#" matches nothing.
    if (upper.size() >= 2 && error.text.starts_with(upper)) {
      found = &error;
      ++matches;
    }
  }
  if (found == nullptr) return std::nullopt;
  // The field's width for the cut wording: columns 11 to 15 give 5.
  const long width = field.lastColumn - field.firstColumn + 1;
  std::string names;
  // With several candidates, all are named joined by "or" and the meaning defers to the table;
  // found is used only when one matches.
  if (matches > 1)
    for (const SpreadsheetErrorValue& error : kSpreadsheetErrors)
      if (error.text.starts_with(upper)) names += std::string(names.empty() ? "" : " or ") + std::string(error.text);
  return findingText<FindingText::SpreadsheetError>(
      arg<"keyed">(quoted(word)), arg<"error">(matches > 1 ? names : std::string(found->text)),
      arg<"cut">(whole ? std::string() : findingText<FindingText::ErrorCut>(arg<"width">(width))),
      arg<"means">(matches > 1 ? std::string_view("see the cell in the table") : found->means));
}

// The card with every quote mark taken out and its numbers separated by
// commas, advised where each is a number and the card reads back.
std::string cardWithoutMarks(const CardView& view) {
  std::string plain;
  // Each mark, of one byte or several, becomes a single blank, so fields after a multi-byte mark
  // sit at new offsets.
  for (size_t at = 0; at < view.record.size();) {
    const QuoteMark* mark = leadingQuote(view.record.substr(at));
    plain.push_back(mark != nullptr ? ' ' : view.record[at]);
    at += mark != nullptr ? mark->bytes.size() : 1;
  }
  std::vector<double> values;
  std::vector<std::string> texts;
  // Every blank-separated word must read as a plain number, or there is no advice: a card keyed as
  // "12" "30" in double quotes leaves the words 12 and 30.
  for (size_t at = plain.find_first_not_of(' '); at != std::string::npos; at = plain.find_first_not_of(' ', at)) {
    const size_t end = std::min(plain.find(' ', at), plain.size());
    texts.push_back(plain.substr(at, end - at));
    const std::optional<double> value = readPlainNumber(texts.back());
    if (!value) return {};
    values.push_back(*value);
    at = end;
  }
  const std::vector<std::string_view> keyed(texts.begin(), texts.end());
  // commaCard builds the comma-separated card from both the values and their keyed texts; without
  // one the result is empty.
  const std::optional<std::string> card = commaCard(view.role, values, keyed);
  return card ? findingText<FindingText::CardAsKeyed>(arg<"card">(quoted(*card))) : std::string();
}

std::optional<std::string> quotedNumber(const CardView& view, size_t i, std::string_view word, bool& nonAscii) {
  const QuoteMark* open = leadingQuote(word);
  if (open == nullptr) return std::nullopt;
  std::string_view inner = word.substr(open->bytes.size());
  // A closing mark is optional; the text between is trimmed and must read as a number before
  // anything is reported.
  const QuoteMark* close = trailingQuote(inner);
  if (close != nullptr) inner.remove_suffix(close->bytes.size());
  const std::optional<double> value = readPlainNumber(trimmed(inner));
  if (!value) return std::nullopt;
  // Set only once a number is read, so a word that merely starts with a mark leaves nonAscii
  // false.
  nonAscii = !open->ascii || (close != nullptr && !close->ascii);
  // Marks of several bytes, or a closing one past the field's columns, move
  // the card's other fields too: the whole card is advised without them.
  const FieldView& field = view.fields[i];
  // The word's end offset from the record's start equals its last column counted from 1, so a word
  // ending on the field's last column is within.
  const bool within = !nonAscii && word.data() >= view.record.data() &&
                      static_cast<long>(word.data() - view.record.data() + word.size()) <= field.lastColumn;
  const std::string advice = within ? adviceFor(view, i, *value) : cardWithoutMarks(view);
  // An apostrophe with no closing mark gets its own wording; any other mark is named in the
  // plural, as "double quotes".
  if (open->bytes == "'" && close == nullptr)
    return findingText<FindingText::LeadingApostrophe>(arg<"advice">(advice));
  return findingText<FindingText::QuotedNumber>(arg<"mark">(std::string(open->name) + "s"), arg<"advice">(advice));
}

std::optional<std::string> quotedCard(const CardView& view, const FieldView& field, bool& nonAscii) {
  const std::optional<QuotedRecord> quoted = quotedRecord(view.record);
  // The opening mark's column (offset plus 1) must fall within this field, so only the field where
  // the quoted card begins reports it.
  if (!quoted || static_cast<long>(quoted->first) + 1 < field.firstColumn ||
      static_cast<long>(quoted->first) + 1 > field.lastColumn)
    return std::nullopt;
  nonAscii = !quoted->mark->ascii;
  // The card inside the marks, advised only where every value it reads is plausible.
  std::string advice;
  std::vector<float> values;
  bool ok = false;
  // The inner text is read as the card of the view's role; values are listed in the order they are
  // checked against the field table below.
  if (view.role == CardRole::Soil) {
    const RealCardRead<SoilParameters> read = readSoilCard(quoted->inner);
    ok = read.ok();
    values = {read.card.frictionAngle, read.card.cohesion, read.card.unitWeight, read.card.safetyFactor};
  } else {
    const RealCardRead<SignInput> read = readSignCard(quoted->inner);
    ok = read.ok();
    values = {read.card.area, read.card.height, read.card.depth, read.card.intensity, read.card.k, read.card.targetBase};
  }
  for (size_t i = 0; ok && i < values.size(); ++i) ok = inRange(entryOf(view.role, i).range, values[i]);
  // The scope prefix reaches the free function quoted, which the local of that name hides.
  if (ok) advice = findingText<FindingText::CardAsKeyed>(arg<"card">(::quoted(quoted->inner)));
  return findingText<FindingText::QuotedCard>(arg<"mark">(quoted->mark->name),
                                              arg<"first">(static_cast<long>(quoted->first) + 1),
                                              arg<"last">(static_cast<long>(quoted->last) + 1),
                                              arg<"field">(field.name), arg<"advice">(advice));
}

std::optional<std::string> lookAlike(const CardView& view, size_t i, std::string_view word) {
  std::string mapped(word);
  char letter = 0, digit = 0;
  // Every listed letter is swapped, not only the first kind: "lO5" becomes "105" with "l" named.
  for (char& c : mapped)
    for (const LookAlike& look : kLookAlikes)
      if (c == look.letter) {
        if (letter == 0) {
          letter = look.letter;
          digit = look.digit;
        }
        c = look.digit;
      }
  if (letter == 0) return std::nullopt;
  // The swapped word must read as a plain number, or nothing is reported.
  const std::optional<double> value = readPlainNumber(mapped);
  if (!value) return std::nullopt;
  return findingText<FindingText::LetterKeyedForDigit>(
      arg<"letter">(quoted(std::string_view(&letter, 1))), arg<"digit">(quoted(std::string_view(&digit, 1))),
      arg<"meant">(quoted(mapped)), arg<"value">(withDeckUnit(*value, entryOf(view.role, i).unit)),
      arg<"advice">(adviceFor(view, i, *value)));
}

std::optional<std::string> pointTwice(const CardView& view, size_t i, std::string_view word) {
  // Only the first doubled point loses a point: "2..5" reads as 2.5, while "2...5" still holds two
  // and is reported only if it reads.
  const size_t twice = word.find("..");
  if (twice == std::string_view::npos) return std::nullopt;
  std::string once(word);
  once.erase(twice, 1);
  const std::optional<double> value = readPlainNumber(once);
  if (!value) return std::nullopt;
  return findingText<FindingText::PointTwice>(arg<"keyed">(quoted(word)),
                                              arg<"value">(withDeckUnit(*value, entryOf(view.role, i).unit)),
                                              arg<"advice">(adviceFor(view, i, *value)));
}

std::optional<std::string> feetAndInches(const CardView& view, size_t i, std::string_view word) {
  const size_t tick = word.find('\'');
  // The tick needs feet before it and something after it, so "8'" and "'8" are left to other
  // checks.
  if (tick == std::string_view::npos || tick == 0 || tick + 1 >= word.size()) return std::nullopt;
  std::string text(word);
  if (text.back() != '"') text += '"';  // 8' 6 with its inches' mark left off
  const FeetAndInches read = readFeetAndInches(text);
  // Only a reading as a length goes on; a field of another quantity gets a finding naming that
  // quantity without a value.
  if (read.form != FeetAndInchesForm::Length) return std::nullopt;
  const CardFieldEntry& entry = entryOf(view.role, i);
  if (entry.quantity != Quantity::Length)
    return findingText<FindingText::FeetAndInchesNoLength>(arg<"keyed">(quoted(word)), arg<"field">(entry.name),
                                                           arg<"quantity">(quantityName(entry.quantity)));
  // The inches are converted through the table's "in" unit; without that unit or a conversion
  // nothing is reported.
  const QuantityUnit* inch = findUnit(Quantity::Length, "in");
  const std::optional<double> feet = inch ? inDeckUnit(*inch, read.inches) : std::nullopt;
  if (!feet) return std::nullopt;
  return findingText<FindingText::FeetAndInchesText>(
      arg<"keyed">(quoted(word)), arg<"inches">(shortestDouble(read.inches)),
      arg<"value">(withDeckUnit(*feet, entry.unit)), arg<"advice">(adviceFor(view, i, *feet)));
}

// "2 1/2" (the number, then a fraction) or "1/2".
std::optional<std::string> fraction(const CardView& view, size_t i, std::string_view word, const LeadingNumber& lead) {
  double value = 0.0;
  // "1/2": the leading number over what follows the slash, which must be above 0; "1/0" gives
  // nothing.
  if (lead.rest.starts_with("/")) {
    const std::optional<double> below = readPlainNumber(trimmed(lead.rest.substr(1)));
    if (!below || !(*below > 0.0)) return std::nullopt;
    value = lead.value / *below;
  } else {
    const size_t slash = lead.rest.find('/');
    // "2 1/2": the whole part must have no point, the fraction must be proper with a nonnegative
    // numerator, and the whole part's sign carries to it, so "-2 1/2" gives -2.5 and "2 3/2" gives
    // nothing.
    if (slash == std::string_view::npos || lead.number.find('.') != std::string_view::npos) return std::nullopt;
    const std::optional<double> above = readPlainNumber(trimmed(lead.rest.substr(0, slash)));
    const std::optional<double> below = readPlainNumber(trimmed(lead.rest.substr(slash + 1)));
    if (!above || !below || !(*below > *above) || *above < 0.0) return std::nullopt;
    value = lead.value + (lead.value < 0.0 ? -1.0 : 1.0) * *above / *below;
  }
  return findingText<FindingText::FractionText>(arg<"keyed">(quoted(word)),
                                                arg<"value">(withDeckUnit(value, entryOf(view.role, i).unit)),
                                                arg<"advice">(adviceFor(view, i, value)));
}

std::optional<std::string> ratio(const CardView& view, size_t i, std::string_view word, const LeadingNumber& lead) {
  // "1:4" reads as 0.25; the second number must be above 0.
  if (!lead.rest.starts_with(":")) return std::nullopt;
  const std::optional<double> below = readPlainNumber(trimmed(lead.rest.substr(1)));
  if (!below || !(*below > 0.0)) return std::nullopt;
  const CardFieldEntry& entry = entryOf(view.role, i);
  // Outside a Ratio field the form is named but no value is offered.
  if (entry.quantity != Quantity::Ratio)
    return findingText<FindingText::RatioNotRatio>(arg<"keyed">(quoted(word)), arg<"field">(entry.name),
                                                   arg<"quantity">(quantityName(entry.quantity)));
  const double value = lead.value / *below;
  return findingText<FindingText::RatioText>(arg<"keyed">(quoted(word)), arg<"value">(shownValue(value)),
                                             arg<"advice">(adviceFor(view, i, value)));
}

std::optional<std::string> dimensions(const CardView& view, size_t i, std::string_view word,
                                      const LeadingNumber& lead) {
  std::string_view rest = lead.rest;
  // The two-byte sign or a single x, X or * separates the two numbers; the second must read whole
  // after trimming.
  if (rest.starts_with("\xC3\x97"))  // the multiplication sign
    rest.remove_prefix(2);
  else if (!rest.empty() && (rest.front() == 'x' || rest.front() == 'X' || rest.front() == '*'))
    rest.remove_prefix(1);
  else
    return std::nullopt;
  const std::optional<double> second = readPlainNumber(trimmed(rest));
  if (!second) return std::nullopt;
  const CardFieldEntry& entry = entryOf(view.role, i);
  std::string area;
  const QuantityUnit* squareInch = findUnit(Quantity::Area, "sq in");
  // Only in an Area field with a "sq in" unit: the product is shown both in the field's unit and
  // as square inches converted to it, so "4x6" offers 24 in the field's unit beside 24 square
  // inches converted.
  if (entry.quantity == Quantity::Area && squareInch != nullptr) {
    const double product = lead.value * *second;
    const std::optional<double> inches = inDeckUnit(*squareInch, product);
    if (inches)
      area = findingText<FindingText::DimensionsArea>(arg<"feet">(withDeckUnit(product, entry.unit)),
                                                      arg<"inches">(withDeckUnit(*inches, entry.unit)));
  }
  return findingText<FindingText::DimensionsText>(arg<"keyed">(quoted(word)), arg<"first">(shortestDouble(lead.value)),
                                                  arg<"second">(shortestDouble(*second)), arg<"area">(area));
}

std::string unitNames(Quantity quantity) {
  std::string names;
  for (const QuantityUnit& unit : unitsOf(quantity)) {
    // Only named units read by scale are listed, joined by commas; an empty result is worded by
    // unitAfter as a pure number.
    if (unit.name.empty() || unit.reading != UnitReading::Scale) continue;
    if (!names.empty()) names += ", ";
    names += unit.name;
  }
  return names;
}

// The blank-separated words of `record` made of letters alone.
size_t lettersWords(std::string_view record) {
  // A word counts only if every byte is an ASCII letter; "ft" counts, "12ft" and "psf." do not.
  size_t words = 0;
  for (size_t at = record.find_first_not_of(' '); at != std::string_view::npos;
       at = record.find_first_not_of(' ', at)) {
    const size_t end = std::min(record.find(' ', at), record.size());
    bool letters = true;
    for (size_t i = at; i < end; ++i)
      letters = letters && ((record[i] >= 'A' && record[i] <= 'Z') || (record[i] >= 'a' && record[i] <= 'z'));
    if (letters) ++words;
    at = end;
  }
  return words;
}

std::optional<std::string> unitAfter(const CardView& view, size_t i, std::string_view word,
                                     const LeadingNumber& lead) {
  // A unit starts with no digit: digits after a blank are more of a number.
  if (lead.rest.empty() || isDigit(lead.rest.front()) || lead.rest.front() == '.') return std::nullopt;
  const CardFieldEntry& entry = entryOf(view.role, i);
  // The field's own unit, worded once here and reused by each finding below; empty where the field
  // has none.
  const std::string own = entry.unit.empty() ? std::string() : findingText<FindingText::OwnUnit>(arg<"unit">(entry.unit));
  if (const QuantityUnit* unit = findUnit(entry.quantity, lead.rest)) {
    // For a sign card the first field's value is passed to the conversion; on a soil card or with
    // that value unread it is 0.
    const double area = view.role == CardRole::Sign && view.fields[0].value ? *view.fields[0].value : 0.0;
    const std::optional<double> value = inDeckUnit(*unit, lead.value, area);
    if (!value) return std::nullopt;
    std::string said = keyedInUnit(*unit, lead.number, shortestDouble(area));
    // Keyed in the field's own unit, the finding says so instead of repeating the value.
    said += unit->name == entry.unit ? std::string(", the field's own unit")
                                     : ", " + withDeckUnit(*value, entry.unit) + " (" +
                                           conversionText(*unit, entry.quantity) + ")";
    return findingText<FindingText::UnitOfField>(arg<"keyed">(quoted(word)), arg<"said">(said),
                                                 arg<"own">(own),
                                                 arg<"advice">(adviceFor(view, i, *value)));
  }
  if (lead.rest == "%")
    return findingText<FindingText::PercentSign>(arg<"field">(entry.name),
                                                 arg<"quantity">(quantityName(entry.quantity)), arg<"own">(own));
  // Skips the field's own quantity and treats Strength and Pressure as one, so a field of either
  // is not told its unit belongs to the other.
  for (Quantity other : kQuantities) {
    if (other == entry.quantity || (other == Quantity::Strength && entry.quantity == Quantity::Pressure) ||
        (other == Quantity::Pressure && entry.quantity == Quantity::Strength))
      continue;
    if (const QuantityUnit* unit = findUnit(other, lead.rest); unit != nullptr && !unit->name.empty())
      return findingText<FindingText::UnitOfOther>(arg<"unit">(quoted(lead.rest)), arg<"other">(quantityName(other)),
                                                   arg<"field">(entry.name),
                                                   arg<"quantity">(quantityName(entry.quantity)), arg<"own">(own));
  }
  // Words of letters elsewhere on the card make it a title or a comment,
  // said as such, not a number with a word after it.
  if (lettersWords(view.record) > 1) return std::nullopt;
  // Reached only with at most one word of letters on the card, so the word after the number is
  // taken for a unit.
  const std::string names = unitNames(entry.quantity);
  return findingText<FindingText::WordAfterNumber>(arg<"number">(quoted(lead.number)), arg<"word">(quoted(lead.rest)),
                                                   arg<"quantity">(quantityName(entry.quantity)),
                                                   arg<"units">(names.empty() ? "none: a pure number" : names));
}

std::optional<std::string> formOf(const CardView& view, size_t i, std::string_view word, bool& nonAscii) {
  // Tried in a fixed order and the first text wins; the first five need no leading number, the
  // last four all read its rest.
  if (word.empty()) return std::nullopt;
  if (auto cause = quotedNumber(view, i, word, nonAscii)) return cause;
  if (auto cause = spreadsheetError(word, view.fields[i])) return cause;
  if (auto cause = pointTwice(view, i, word)) return cause;
  if (auto cause = lookAlike(view, i, word)) return cause;
  if (auto cause = feetAndInches(view, i, word)) return cause;
  const std::optional<LeadingNumber> lead = leadingNumber(word);
  if (!lead) return std::nullopt;
  if (auto cause = fraction(view, i, word, *lead)) return cause;
  if (auto cause = ratio(view, i, word, *lead)) return cause;
  if (auto cause = dimensions(view, i, word, *lead)) return cause;
  return unitAfter(view, i, word, *lead);
}

}  // namespace

const QuoteMark* leadingQuote(std::string_view text) {
  for (const QuoteMark& mark : kQuoteMarks)
    if (text.starts_with(mark.bytes)) return &mark;
  return nullptr;
}

const QuoteMark* trailingQuote(std::string_view text) {
  for (const QuoteMark& mark : kQuoteMarks)
    if (text.ends_with(mark.bytes)) return &mark;
  return nullptr;
}

std::optional<QuotedRecord> quotedRecord(std::string_view record) {
  // first is the opening mark's offset in the untrimmed record, later reported as a column by
  // adding 1.
  const size_t first = record.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  const std::string_view text = trimmed(record.substr(first));
  const QuoteMark* open = leadingQuote(text);
  if (open == nullptr || text.size() < 2 * open->bytes.size() + 1) return std::nullopt;
  const QuoteMark* close = trailingQuote(text.substr(open->bytes.size()));
  // Closing and opening marks must share a name, so a left typographic double quote closes with a
  // right one.
  if (close == nullptr || close->name != open->name) return std::nullopt;
  const std::string_view inner = text.substr(open->bytes.size(), text.size() - open->bytes.size() - close->bytes.size());
  // A mark inside is no quoted card but quoted fields.
  for (const QuoteMark& mark : kQuoteMarks)
    if (mark.name == open->name && inner.find(mark.bytes) != std::string_view::npos) return std::nullopt;
  // last is the offset where the closing mark begins.
  return QuotedRecord{open, first, first + text.size() - close->bytes.size(), inner};
}

std::optional<std::string> numberTextCause(const CardView& view, size_t field, bool& nonAscii) {
  // Reset first, so it stays false unless a quoted form is reported.
  nonAscii = false;
  if (field >= view.fieldCount || (view.role != CardRole::Soil && view.role != CardRole::Sign)) return std::nullopt;
  const FieldView& at = view.fields[field];
  if (auto cause = quotedCard(view, at, nonAscii)) return cause;
  // The field with what runs on past its edge first, then the field alone.
  const std::string_view whole = fieldWord(view, at, true), own = fieldWord(view, at, false);
  if (auto cause = formOf(view, field, whole, nonAscii)) return cause;
  // The field alone is tried only where run-on text made a different word; a form found in the
  // longer word wins.
  if (whole != own)
    if (auto cause = formOf(view, field, own, nonAscii)) return cause;
  return std::nullopt;
}
