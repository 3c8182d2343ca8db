#include "check/keying_causes.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/ascii.h"
#include "base/decimal_numbers.h"
#include "base/text_forms.h"
#include "check/advised_keying.h"
#include "check/card_fields.h"
#include "check/checker_words.h"
#include "check/finding_text.h"
#include "deck/card_reads.h"
#include "deck/deck_driver.h"

namespace {


// One blank-separated group of the record: its columns from 1 and its value
// when it is a plain decimal number (digits, an optional sign and point).
struct Token {
  long first = 0;
  long last = 0;
  std::string_view text;
  std::optional<double> value;
};

std::vector<Token> tokensOf(std::string_view record) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < record.size()) {
    if (record[i] == ' ') {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < record.size() && record[i] != ' ') ++i;
    Token token;
    token.first = static_cast<long>(start) + 1;
    token.last = static_cast<long>(i);
    token.text = record.substr(start, i - start);
    token.value = readPlainNumber(token.text);
    tokens.push_back(token);
  }
  return tokens;
}

template <size_t N>
long fieldFirst(const std::array<CardFieldEntry, N>& fields, size_t index) {
  long column = 1;
  for (size_t i = 0; i < index && i < N; ++i) column += static_cast<long>(fields[i].width);
  return column;
}

// Whether every token stands within the columns of its field, moved by
// `shift` columns.
template <size_t N>
bool tokensFit(const std::vector<Token>& tokens, const std::array<CardFieldEntry, N>& fields, long shift) {
  if (tokens.size() > N) return false;
  for (size_t i = 0; i < tokens.size() && i < N; ++i) {
    const long first = fieldFirst(fields, i) + shift;
    const long last = first + static_cast<long>(fields[i].width) - 1;
    if (tokens[i].first < first || tokens[i].last > last) return false;
  }
  return true;
}

bool allNumbers(const std::vector<Token>& tokens) {
  for (const Token& token : tokens)
    if (!token.value) return false;
  return !tokens.empty();
}


// The card of `tokens` separated by commas, as advised_keying builds and
// proves it: each number as keyed where it leaves room for its comma.
std::optional<std::string> commaCardOf(const CardView& view, const std::vector<Token>& tokens) {
  if (!allNumbers(tokens)) return std::nullopt;
  std::vector<double> values;
  std::vector<std::string_view> texts;
  for (const Token& token : tokens) {
    values.push_back(*token.value);
    texts.push_back(token.text);
  }
  return commaCard(view.role, values, texts);
}

template <size_t N>
std::string layoutText(const std::array<CardFieldEntry, N>& fields) {
  std::string out;
  for (size_t i = 0; i < N; ++i) {
    if (i > 0) out += ", ";
    const long first = fieldFirst(fields, i);
    out += std::string(fields[i].name) + " " + std::to_string(first) + "-" +
           std::to_string(first + static_cast<long>(fields[i].width) - 1);
  }
  return out;
}

std::string readAs(const CardView& view) {
  std::string out;
  for (size_t i = 0; i < view.fieldCount; ++i) {
    if (i > 0) out += ", ";
    out += std::string(view.fields[i].name) + " ";
    out += view.fields[i].value ? shortestDecimal(*view.fields[i].value) : std::string("not a number");
  }
  return out;
}

std::optional<CardCause> blankLine(const CardView& view, std::string_view problem) {
  if (view.record.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  if (view.role == CardRole::Soil)
    return CardCause{FindingKind::BlankLine, 1, findingText<FindingText::BlankForSoil>(arg<"problem">(problem))};
  return CardCause{FindingKind::BlankLine, 1, findingText<FindingText::BlankAmongSigns>(arg<"problem">(problem))};
}

std::optional<CardCause> fourNines(const CardView& view) {
  const std::string_view text = trimmed(view.record);
  if (text.empty()) return std::nullopt;
  size_t nines = 0;
  for (char c : text) {
    if (c == '9')
      ++nines;
    else if (c != '.')
      return std::nullopt;
  }
  const long first = static_cast<long>(view.record.find_first_not_of(' ')) + 1;
  // Nines that read as the sentinel's area are the sentinel; others (an
  // indented "99999", "9999.9", "9999") were meant as it.
  if (nines < 3 || (view.fields[0].value && isSentinel(*view.fields[0].value))) return std::nullopt;
  return CardCause{
      FindingKind::FourNines, first,
      findingText<FindingText::NinesForSentinel>(
          arg<"keyed">(quoted(text)), arg<"columns">(columnsText(first, first + static_cast<long>(text.size()) - 1)),
          arg<"area">(view.fields[0].value ? shortestDecimal(*view.fields[0].value) : std::string("?")))};
}


// A comma with three digits and a point after it, as "3,000.0": the comma
// that groups thousands, never a decimal point (a number has one point).
std::optional<CardCause> thousandsComma(const CardView& view) {
  const std::string_view record = view.record;
  // A card of numbers separated by commas has no need of blanks between them.
  if (trimmed(record).find(' ') == std::string_view::npos) return std::nullopt;
  for (size_t i = 1; i + 4 < record.size(); ++i) {
    if (record[i] != ',' || !isDigit(record[i - 1])) continue;
    if (!isDigit(record[i + 1]) || !isDigit(record[i + 2]) || !isDigit(record[i + 3]) || record[i + 4] != '.') continue;
    size_t from = i, to = i + 5;
    while (from > 0 && (isDigit(record[from - 1]) || record[from - 1] == '-' || record[from - 1] == '+')) --from;
    while (to < record.size() && isDigit(record[to])) ++to;
    const std::string_view keyed = record.substr(from, to - from);
    std::string meant(keyed);
    meant.erase(i - from, 1);
    std::string message = findingText<FindingText::CommaInThousands>(
        arg<"keyed">(quoted(keyed)), arg<"columns">(columnsText(static_cast<long>(from) + 1, static_cast<long>(to))),
        arg<"readAs">(readAs(view)), arg<"meant">(quoted(meant)));
    // The whole card, as its numbers stand once the commas are out.
    std::string plain(record);
    std::erase(plain, ',');
    if (const std::optional<std::string> card = commaCardOf(view, tokensOf(plain)))
      appendFindingText<FindingText::WholeCardAs>(message, arg<"card">(quoted(*card)));
    return CardCause{FindingKind::ThousandsComma, static_cast<long>(i) + 1, std::move(message)};
  }
  return std::nullopt;
}

// A field keyed to its last column with a comma right after it: the comma
// then ends the next field, empty, and every value after it moves on.
std::optional<CardCause> commaAfterFullField(const CardView& view) {
  for (size_t i = 0; i + 1 < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    const size_t after = static_cast<size_t>(field.lastColumn);
    if (field.endedByComma || after >= view.record.size() || view.record[after] != ',') continue;
    if (!field.value || field.text.find(' ') != std::string_view::npos) continue;
    std::string message = findingText<FindingText::CommaEndsNextField>(
        arg<"keyed">(quoted(field.text)), arg<"field">(field.name),
        arg<"columns">(columnsText(field.firstColumn, field.lastColumn)), arg<"column">(static_cast<long>(after) + 1),
        arg<"next">(view.fields[i + 1].name), arg<"readAs">(readAs(view)));
    std::string split(view.record);
    for (char& c : split)
      if (c == ',') c = ' ';
    // Each number in fewer columns than its field, so that its comma ends it.
    if (const std::optional<std::string> card = commaCardOf(view, tokensOf(split)))
      appendFindingText<FindingText::KeyShorter>(message, arg<"card">(quoted(*card)));
    else
      appendFindingText<FindingText::KeyWithinField>(message);
    return CardCause{FindingKind::CommaAfterFullField, static_cast<long>(after) + 1, std::move(message)};
  }
  return std::nullopt;
}

// Two commas in a row on a card whose values then outnumber its fields: the
// second comma ends a field, empty, and every value after it moves on.
std::optional<CardCause> doubledComma(const CardView& view) {
  const std::string_view record = view.record;
  const size_t twice = record.find(",,");
  if (twice == std::string_view::npos) return std::nullopt;
  std::string once(record);
  while (once.find(",,") != std::string::npos) once.erase(once.find(",,"), 1);
  const size_t fields = view.role == CardRole::Soil ? kSoilFieldTable.size() : kSignFieldTable.size();
  const size_t items = static_cast<size_t>(std::count(record.begin(), record.end(), ',')) + 1;
  if (items <= fields) return std::nullopt;
  std::string next = "next";
  for (size_t i = 0; i < view.fieldCount; ++i)
    if (view.fields[i].firstColumn == static_cast<long>(twice) + 2) next = std::string(view.fields[i].name);
  std::string split = once;
  for (char& c : split)
    if (c == ',') c = ' ';
  std::string advice;
  if (const std::optional<std::string> card = commaCardOf(view, tokensOf(split)))
    advice = findingText<FindingText::WholeCardAs>(arg<"card">(quoted(*card)));
  return CardCause{FindingKind::DoubledComma, static_cast<long>(twice) + 2,
                   findingText<FindingText::CommaTwice>(
                       arg<"columns">(columnsText(static_cast<long>(twice) + 1, static_cast<long>(twice) + 2)),
                       arg<"next">(next), arg<"readAs">(readAs(view)), arg<"advice">(advice))};
}

// Semicolons between numbers: a CSV saved where the comma is the decimal
// mark, its numbers perhaps between quotes.
std::optional<CardCause> localeCsv(const CardView& view) {
  const std::string_view record = view.record;
  const size_t semicolon = record.find(';');
  if (semicolon == std::string_view::npos || semicolon == 0) return std::nullopt;
  bool decimalCommas = false;
  std::vector<std::string> numbers;
  for (size_t at = 0; at <= record.size();) {
    const size_t end = std::min(record.find(';', at), record.size());
    std::string item(trimmed(record.substr(at, end - at)));
    if (item.size() >= 2 && item.front() == '"' && item.back() == '"') item = item.substr(1, item.size() - 2);
    for (char& c : item)
      if (c == ',') {
        c = '.';
        decimalCommas = true;
      }
    numbers.push_back(item);
    at = end + 1;
  }
  std::vector<Token> tokens;
  for (const std::string& number : numbers) {
    Token token;
    token.text = number;
    token.value = number.empty() ? std::optional<double>(0.0) : readPlainNumber(number);
    tokens.push_back(token);
  }
  // At least the numbers of two fields, or it is a title's punctuation.
  if (tokens.size() < 2 || !tokens[0].value || !tokens[1].value) return std::nullopt;
  std::string advice;
  if (const std::optional<std::string> card = commaCardOf(view, tokens))
    advice = findingText<FindingText::WholeCardAs>(arg<"card">(quoted(*card)));
  return CardCause{FindingKind::LocaleCsv, static_cast<long>(semicolon) + 1,
                   findingText<FindingText::SemicolonsBetween>(
                       arg<"commas">(decimalCommas ? findingText<FindingText::DecimalCommas>() : std::string()),
                       arg<"readAs">(readAs(view)), arg<"advice">(advice))};
}

// The problem's soil card keyed again where its signs begin, or any card
// whose four numbers stand in a soil card's columns.
std::optional<CardCause> soilCardAgain(const CardView& view, std::string_view soilRecord,
                                       const std::vector<Token>& tokens) {
  if (view.role != CardRole::Sign || tokens.size() != kSoilFieldTable.size() || !allNumbers(tokens) ||
      !tokensFit(tokens, kSoilFieldTable, 0))
    return std::nullopt;
  const bool again = !soilRecord.empty() && trimmed(view.record) == trimmed(soilRecord);
  return CardCause{FindingKind::SoilCardAgain, 1,
                   again ? findingText<FindingText::SoilKeyedAgain>(arg<"readAs">(readAs(view)))
                         : findingText<FindingText::SoilForSign>(arg<"readAs">(readAs(view)))};
}

std::optional<CardCause> commaDecimal(const CardView& view) {
  const std::string_view record = view.record;
  if (record.find(',') == std::string_view::npos) return std::nullopt;
  const size_t inner = trimmed(record).find(' ');
  // A card of numbers separated by commas has no need of blanks between them.
  if (inner == std::string_view::npos) return std::nullopt;
  for (size_t i = 1; i + 1 < record.size(); ++i) {
    if (record[i] != ',' || !isDigit(record[i - 1]) || !isDigit(record[i + 1])) continue;
    size_t from = i, to = i + 1;
    while (from > 0 && (isDigit(record[from - 1]) || record[from - 1] == '-' || record[from - 1] == '+')) --from;
    while (to < record.size() && isDigit(record[to])) ++to;
    const std::string_view keyed = record.substr(from, to - from);
    std::string meant(keyed);
    meant[i - from] = '.';
    return CardCause{FindingKind::CommaDecimal, static_cast<long>(i) + 1,
                     findingText<FindingText::CommaForPoint>(
                         arg<"keyed">(quoted(keyed)),
                         arg<"columns">(columnsText(static_cast<long>(from) + 1, static_cast<long>(to))),
                         arg<"readAs">(readAs(view)), arg<"meant">(quoted(meant)))};
  }
  return std::nullopt;
}

std::optional<CardCause> soilCardMissing(const CardView& view, std::string_view problem,
                                         const std::vector<Token>& tokens) {
  if (view.role != CardRole::Soil || tokens.size() < 5 || tokens.size() > kSignFieldTable.size()) return std::nullopt;
  if (!allNumbers(tokens) || !tokensFit(tokens, kSignFieldTable, 0)) return std::nullopt;
  return CardCause{FindingKind::SoilCardMissing, 1,
                   findingText<FindingText::SignForSoil>(arg<"problem">(problem), arg<"readAs">(readAs(view)))};
}

template <size_t N>
std::optional<CardCause> notInColumns(const CardView& view, const std::vector<Token>& tokens,
                                      const std::array<CardFieldEntry, N>& fields, size_t fewest) {
  if (view.record.find(',') != std::string_view::npos) return std::nullopt;
  if (tokens.size() < fewest || tokens.size() > N || !allNumbers(tokens) || tokensFit(tokens, fields, 0))
    return std::nullopt;
  std::string how;
  long column = tokens.front().first;
  // The whole card is shifted when no number stands in its field and all
  // stand in their fields moved by the same columns.
  bool noneFits = true;
  for (size_t i = 0; i < tokens.size() && i < N; ++i) {
    const long first = fieldFirst(fields, i);
    if (tokens[i].first >= first && tokens[i].last <= first + static_cast<long>(fields[i].width) - 1)
      noneFits = false;
  }
  for (long shift : {1L, -1L, 2L, -2L, 3L, -3L})
    if (noneFits && tokensFit(tokens, fields, shift)) {
      const long by = shift < 0 ? -shift : shift;
      how = findingText<FindingText::CardShifted>(arg<"by">(by), arg<"unit">(by == 1 ? "column" : "columns"),
                                                  arg<"side">(shift > 0 ? "right" : "left"));
      break;
    }
  if (how.empty()) {
    for (size_t i = 0; i < tokens.size() && i < N; ++i) {
      const long first = fieldFirst(fields, i);
      const long last = first + static_cast<long>(fields[i].width) - 1;
      if (tokens[i].first >= first && tokens[i].last <= last) continue;
      column = tokens[i].first;
      how = findingText<FindingText::NumberOutside>(
          arg<"keyed">(quoted(tokens[i].text)), arg<"columns">(columnsText(tokens[i].first, tokens[i].last)),
          arg<"field">(fields[i].name), arg<"fieldColumns">(columnsText(first, last)));
      break;
    }
  }
  const std::optional<std::string> card = commaCardOf(view, tokens);
  if (!card)
    return CardCause{FindingKind::NotInColumns, column,
                     findingText<FindingText::OutOfColumnsWithin>(arg<"how">(how), arg<"readAs">(readAs(view)),
                                                                  arg<"layout">(layoutText(fields)))};
  return CardCause{FindingKind::NotInColumns, column,
                   findingText<FindingText::OutOfColumns>(arg<"how">(how), arg<"readAs">(readAs(view)),
                                                          arg<"layout">(layoutText(fields)),
                                                          arg<"card">(quoted(*card)))};
}

std::optional<CardCause> blankField(const CardView& view) {
  const bool soil = view.role == CardRole::Soil;
  // Fields that may be left blank as 0: a soil's cohesion or friction angle,
  // a sign's target base.
  std::string blanks;
  long column = 0;
  size_t count = 0;
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const bool optional = soil ? i < 2 : i == 5;
    if (optional || !trimmed(view.fields[i].text).empty()) continue;
    if (column == 0) column = view.fields[i].firstColumn;
    if (!blanks.empty()) blanks += ", ";
    appendFindingText<FindingText::BlankFieldPlace>(
        blanks, arg<"field">(view.fields[i].name),
        arg<"columns">(columnsText(view.fields[i].firstColumn, view.fields[i].lastColumn)));
    ++count;
  }
  if (count == 0) return std::nullopt;
  const std::string_view what = soil ? "soil" : "sign";
  return CardCause{FindingKind::BlankField, column,
                   count == 1 ? findingText<FindingText::FieldBlank>(arg<"blanks">(blanks), arg<"what">(what))
                              : findingText<FindingText::FieldsBlank>(arg<"blanks">(blanks), arg<"what">(what))};
}

bool neatFields(const CardView& view) {
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    if (field.cut || trimmed(field.text).find(' ') != std::string_view::npos) return false;
  }
  const size_t end = static_cast<size_t>(view.fields[view.fieldCount - 1].lastColumn);
  return end >= view.record.size() || view.record.substr(end).find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

std::optional<CardCause> findKeyingCause(const CardView& view, std::string_view problem, std::string_view soilRecord) {
  if (view.role != CardRole::Soil && view.role != CardRole::Sign) return std::nullopt;
  if (auto cause = blankLine(view, problem)) return cause;
  if (view.role == CardRole::Sign)
    if (auto cause = fourNines(view)) return cause;
  if (auto cause = localeCsv(view)) return cause;
  if (view.record.find(',') != std::string_view::npos) {
    if (auto cause = doubledComma(view)) return cause;
    if (auto cause = thousandsComma(view)) return cause;
    if (auto cause = commaDecimal(view)) return cause;
    if (auto cause = commaAfterFullField(view)) return cause;
  }
  // A sign card that ends by column 30 may be a soil card.
  const size_t end = view.record.find_last_not_of(' ');
  if (view.role == CardRole::Sign && end != std::string_view::npos &&
      end < kSoilFieldTable[0].width + kSoilFieldTable[1].width + kSoilFieldTable[2].width + kSoilFieldTable[3].width)
    if (auto cause = soilCardAgain(view, soilRecord, tokensOf(view.record))) return cause;
  const bool whole = view.fieldCount == (view.role == CardRole::Soil ? kSoilFieldTable.size() : kSignFieldTable.size());
  if (whole)
    if (auto cause = blankField(view)) return cause;
  // A sign card whose every field holds one number or nothing, none cut at
  // its edge, has its numbers in their columns: most cards of a deck.
  if (view.role == CardRole::Sign && whole && neatFields(view)) return std::nullopt;
  const std::vector<Token> tokens = tokensOf(view.record);
  if (auto cause = soilCardMissing(view, problem, tokens)) return cause;
  if (view.role == CardRole::Soil) return notInColumns(view, tokens, kSoilFieldTable, kSoilFieldTable.size());
  return notInColumns(view, tokens, kSignFieldTable, kSignFieldTable.size() - 1);
}

std::string_view deckEncoding(std::string_view firstLine) {
  if (firstLine.starts_with("\xEF\xBB\xBF")) return "UTF-8 with a byte-order mark";
  if (firstLine.starts_with("\xFF\xFE")) return "UTF-16 (little-endian)";
  if (firstLine.starts_with("\xFE\xFF")) return "UTF-16 (big-endian)";
  // Without a mark, text of two bytes a character shows as a byte of 0 beside
  // every letter; a line of zeros alone is no text at all.
  const std::string_view start = firstLine.substr(0, 160);
  size_t zerosEven = 0, zerosOdd = 0;
  for (size_t i = 0; i < start.size(); ++i)
    if (start[i] == '\0') ++(i % 2 == 0 ? zerosEven : zerosOdd);
  const size_t half = start.size() / 2;
  if (half > 0 && (zerosEven == 0 || zerosOdd == 0) && zerosEven + zerosOdd >= half)
    return "UTF-16, or another encoding of two bytes a character";
  return {};
}
