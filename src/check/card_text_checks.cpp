// The checks of a card's text as keyed: odd bytes, the encoding of the deck,
// numbers past the last field, a title cut at column 80.
#include <algorithm>

#include "base/text_forms.h"
#include "check/checker_words.h"
#include "check/deck_checker.h"
#include "check/finding_text.h"
#include "check/keying_causes.h"
#include "deck/card_reads.h"
#include "deck/deck_driver.h"

namespace {

// Whether `text` holds a letter (not an exponent's digits).
bool holdsLetters(std::string_view text) {
  for (char c : text)
    if ((c >= 'A' && c <= 'Z' && c != 'E' && c != 'D' && c != 'Q') ||
        (c >= 'a' && c <= 'z' && c != 'e' && c != 'd' && c != 'q'))
      return true;
  return false;
}

// Whether `text` starts with a degree sign, in UTF-8 or in Latin-1.
bool isDegreeSign(std::string_view text) { return text.starts_with("\xC2\xB0") || text.starts_with("\xB0"); }

}  // namespace

void DeckChecker::checkBytes(const DeckCard& card) {
  std::string_view text = card.text;
  lastTailBytes_ = card.tail.bytes;
  // A carriage return that ends the line is the line end of a deck converted
  // twice (CR CR LF) or of mixed ends: one note for the deck, and no more.
  if (card.tail.bytes == 0 && !text.empty() && text.back() == '\r') {
    size_t ending = text.size();
    while (ending > 0 && text[ending - 1] == '\r') --ending;
    if (!lineEndsSeen_) {
      lineEndsSeen_ = true;
      add(FindingKind::LineEnds, static_cast<long>(ending) + 1, findingText<FindingText::ExtraReturn>());
    }
    text = text.substr(0, ending);
  }
  long tabs = 0, controlZs = 0, returns = 0, others = 0;
  long firstTab = 0, firstControlZ = 0, firstReturn = 0, firstOther = 0;
  unsigned char otherByte = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x20 && byte < 0x7F) continue;
    const long column = static_cast<long>(i) + 1;
    if (byte == '\t') {
      if (tabs++ == 0) firstTab = column;
    } else if (byte == 0x1A) {
      if (controlZs++ == 0) firstControlZ = column;
    } else if (byte == '\r') {
      if (returns++ == 0) firstReturn = column;
    } else if (others++ == 0) {
      firstOther = column;
      otherByte = byte;
    }
  }
  // Past the bytes kept of a long line, odd bytes are not counted.
  const std::string where = card.tail.bytes > 0 ? findingText<FindingText::BytesInKept>(
                                                      arg<"kept">(static_cast<long>(text.size())),
                                                      arg<"length">(static_cast<long>(text.size() + card.tail.bytes)))
                                                : findingText<FindingText::BytesOnLine>();
  const auto more = [&where](long n, std::string_view what) {
    return n > 1 ? findingText<FindingText::MoreBytes>(arg<"count">(n - 1), arg<"what">(what), arg<"where">(where))
                 : std::string();
  };
  if (tabs > 0)
    add(FindingKind::Tab, firstTab,
        findingText<FindingText::TabRead>(arg<"columns">(columnsText(firstTab, firstTab)),
                                          arg<"more">(more(tabs, "tabs"))));
  if (controlZs > 0)
    add(FindingKind::ControlZ, firstControlZ,
        findingText<FindingText::ControlZRead>(arg<"columns">(columnsText(firstControlZ, firstControlZ)),
                                               arg<"more">(more(controlZs, "control-Z bytes"))));
  if (returns > 0)
    add(FindingKind::CarriageReturn, firstReturn,
        findingText<FindingText::ReturnRead>(arg<"columns">(columnsText(firstReturn, firstReturn)),
                                             arg<"more">(more(returns, "carriage returns"))));
  if (others > 0) {
    std::string shown;
    appendShown(shown, std::string_view(reinterpret_cast<const char*>(&otherByte), 1));
    if (isDegreeSign(text.substr(static_cast<size_t>(firstOther - 1))) && others <= 2)
      add(FindingKind::NonAscii, firstOther,
          findingText<FindingText::DegreeSign>(arg<"columns">(columnsText(firstOther, firstOther))));
    else if (!encodingSeen_)
      add(FindingKind::NonAscii, firstOther,
          findingText<FindingText::ByteNotAscii>(arg<"byte">(shown),
                                                 arg<"columns">(columnsText(firstOther, firstOther)),
                                                 arg<"more">(more(others, "such bytes"))));
  }
}

void DeckChecker::checkEncoding(const DeckCard& card) {
  if (card.line != 1) return;
  const std::string_view encoding = deckEncoding(card.text);
  if (encoding.empty()) return;
  encodingSeen_ = true;
  const bool bom = encoding.starts_with("UTF-8");
  add(FindingKind::Encoding, 1,
      bom ? findingText<FindingText::SavedWithMark>(arg<"encoding">(encoding))
          : findingText<FindingText::SavedTwoBytes>(arg<"encoding">(encoding)));
}

void DeckChecker::checkAfterLastField(const CardView& view) {
  if (view.fieldCount == 0) return;
  const size_t end = static_cast<size_t>(view.fields[view.fieldCount - 1].lastColumn);
  if (end >= view.record.size() || view.record[end] != ' ') return;  // a cut number is said apart
  const std::string_view rest = view.record.substr(end);
  const size_t first = rest.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const std::string_view word = rest.substr(first, rest.find(' ', first) - first);
  bool digit = false;
  for (char c : word) {
    if (c >= '0' && c <= '9')
      digit = true;
    else if (c != '.' && c != '-' && c != '+')
      return;
  }
  if (!digit) return;
  const long column = static_cast<long>(end + first) + 1;
  // The numbers of a whole sign card after a sign card's last column: two
  // lines run together.
  if (view.role == CardRole::Sign) {
    const std::string_view second = rest.substr(0, rest.find_last_not_of(' ') + 1);
    const RealCardRead<SignInput> read = readSignCard(second);
    if (read.ok() && !(read.card.area > 0.0f && isSentinel(read.card.area)) && read.card.area > 0.0f &&
        read.card.height > 0.0f && read.card.intensity > 0.0f && read.card.k > 0.0f && !holdsLetters(second)) {
      add(FindingKind::LostLineBreak, column,
          findingText<FindingText::AnotherSignCard>(
              arg<"first">(static_cast<long>(end + 1)), arg<"last">(static_cast<long>(end + second.size())),
              arg<"area">(shortestDecimal(read.card.area)), arg<"height">(shortestDecimal(read.card.height)),
              arg<"depth">(shortestDecimal(read.card.depth)), arg<"intensity">(shortestDecimal(read.card.intensity)),
              arg<"k">(shortestDecimal(read.card.k)), arg<"targetBase">(shortestDecimal(read.card.targetBase)),
              arg<"end">(static_cast<long>(end))));
      return;
    }
  }
  // A number meant for a field stands on the card; one past column 80 is a
  // note of the keyer's, and the checker keeps only the start of a long line.
  if (column + static_cast<long>(word.size()) - 1 > kCardColumns) return;
  add(FindingKind::LongLine, column,
      findingText<FindingText::NumberPastLastField>(
          arg<"number">(quoted(word)), arg<"columns">(columnsText(column, column + static_cast<long>(word.size()) - 1)),
          arg<"end">(static_cast<long>(end)), arg<"card">(cardName(view.role))));
}

void DeckChecker::checkTitle(const CardView& view) {
  const size_t edge = static_cast<size_t>(kCardColumns);
  const std::string_view record = view.record;
  // Text after blanks past column 80 is a note to the keyer; a word across
  // the edge is a title cut.
  if (record.size() <= edge || record[edge - 1] == ' ' || record[edge] == ' ') return;
  const size_t wordStart = record.rfind(' ', edge - 1);
  const size_t from = wordStart == std::string_view::npos ? 0 : wordStart + 1;
  const size_t to = std::min(record.find(' ', edge), record.size());
  add(FindingKind::CutTitle, static_cast<long>(edge) + 1,
      findingText<FindingText::TitlePastEdge>(arg<"edge">(static_cast<long>(edge)),
                                              arg<"word">(quoted(record.substr(from, to - from))),
                                              arg<"printed">(quoted(record.substr(from, edge - from)))));
}
