// Where signfound would stop: the run's end said at its card, with the cause
// a person would look for in a field that is not a number.
#include <algorithm>
#include <vector>

#include "base/run_error.h"
#include "base/text_forms.h"
#include "base/decimal_numbers.h"
#include "check/advised_keying.h"
#include "check/checker_words.h"
#include "check/deck_checker.h"
#include "check/finding_text.h"
#include "check/keying_causes.h"
#include "check/number_text_forms.h"
#include "deck/card_reads.h"
#include "deck/deck_driver.h"

namespace {

// A lone word where a sign card is due ("END", "STOP") is a sentinel keyed in
// words; a longer text is a title or a comment.
constexpr size_t kSentinelWordMost = 8;
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

// Names the degree mark's column, counted from 1, then tries to read the whole record as
// blank-separated plain numbers once the mark's bytes are removed; one word that is not a number
// empties the list. A card is advised only when each value equals its keyableValue at single
// precision. An empty list passes that test, so advisedCard also runs with no values.
std::string DeckChecker::degreeCause(const DeckFailure& failure, size_t degree) {
  const std::string_view record = failure.card.text;
  std::string cause = findingText<FindingText::DegreeInField>(arg<"column">(static_cast<long>(degree + 1)));
  std::string plain(record);
  // Both bytes are removed wherever they appear, so a value keyed with the mark reads as the bare
  // number.
  std::erase(plain, '\xB0');
  std::erase(plain, '\xC2');
  const CardRole role = failure.expected == ExpectedCard::Soil ? CardRole::Soil : CardRole::Sign;
  std::vector<double> values;
  for (size_t at = plain.find_first_not_of(' '); at != std::string::npos; at = plain.find_first_not_of(' ', at)) {
    // stop is the next blank after the word, or the record's end when find gives npos.
    const size_t stop = std::min(plain.find(' ', at), plain.size());
    const std::optional<double> number = readPlainNumber(std::string_view(plain).substr(at, stop - at));
    if (!number) {
      values.clear();
      break;
    }
    values.push_back(*number);
    at = stop;
  }
  bool exact = true;
  for (double value : values) exact = exact && static_cast<float>(keyableValue(value)) == static_cast<float>(value);
  if (exact)
    if (const std::optional<std::string> card = advisedCard(role, values))
      appendFindingText<FindingText::CardAs>(cause, arg<"card">(quoted(*card)));
  // Every NonAscii finding held in findings_ is dropped, since the degree clause already speaks of
  // these bytes.
  std::erase_if(findings_, [](const Finding& f) { return f.kind == FindingKind::NonAscii; });
  return cause;
}

// Returns the cause of the first test that matches, in a fixed order: a record starting with '*',
// cards after the four-nines line, a degree mark, a keying cause, control characters, text on a
// sentinel, a number text form, letters for digits, a lone word, letters, then two points. It is
// empty when none matches. The order settles overlaps: a record starting with '*' counts as a
// control card even when it holds a degree mark.
std::string DeckChecker::stopCause(const DeckFailure& failure, const CardView& view, const FieldView& field) {
  std::string cause;
  bool nonAscii = false;
  const std::string_view text = field.text;
  std::optional<CardCause> keyed = findKeyingCause(view, problemLabel());
  if (keyed && keyed->kind == FindingKind::BlankField) keyed.reset();  // a field that is not a number is no blank
  const std::string_view record = failure.card.text;
  // npos is the largest size_t, so min gives the earlier of the two byte searches, and gives npos
  // only when neither is found.
  const size_t degree = std::min(record.find("\xC2\xB0"), record.find('\xB0'));
  if (!record.empty() && record.front() == '*') {
    cause =
        failure.expected == ExpectedCard::Sign
            ? findingText<FindingText::ControlCardForSign>(arg<"problem">(problemLabel()), arg<"line">(problem_.line))
            : findingText<FindingText::ControlCardForSoil>(arg<"problem">(problemLabel()));
    // When a four-nines line has already been seen and a sign is due, the control-card clause also
    // names that line.
    if (fourNinesLine_ > 0 && failure.expected == ExpectedCard::Sign)
      appendFindingText<FindingText::NinesMeantAsIt>(cause, arg<"line">(fourNinesLine_));
  } else if (fourNinesLine_ > 0 && failure.expected == ExpectedCard::Sign) {
    cause = findingText<FindingText::CardsAfterNines>(arg<"line">(fourNinesLine_));
  } else if (degree != std::string_view::npos) {
    cause = degreeCause(failure, degree);
  } else if (keyed) {
    cause = findingText<FindingText::SlipCause>(arg<"cause">(keyed->message));
  } else if (text.find('\x1A') != std::string_view::npos)
    cause = findingText<FindingText::ControlZInField>();
  else if (text.find('\t') != std::string_view::npos)
    cause = findingText<FindingText::TabInField>();
  else if (text.find('\r') != std::string_view::npos)
    cause = findingText<FindingText::ReturnInField>();
  else if (failure.expected == ExpectedCard::Sign && view.fields[0].value && isSentinel(*view.fields[0].value)) {
    // The columns named run from the second field's start to kSignCardEnd, which is the text that
    // follows a sentinel value in the first field.
    cause =
        findingText<FindingText::TextOnSentinel>(arg<"first">(view.fields[1].firstColumn), arg<"last">(kSignCardEnd));
  } else if (std::optional<std::string> form =
                 numberTextCause(view, static_cast<size_t>(view.badField < 0 ? 0 : view.badField), nonAscii)) {
    cause = std::move(*form);
    // A typographic quote's bytes are said by its clause.
    if (nonAscii) std::erase_if(findings_, [](const Finding& f) { return f.kind == FindingKind::NonAscii; });
  } else if (text.find_first_of("0123456789") != std::string_view::npos &&
             text.find_first_of("OoIl") != std::string_view::npos &&
             text.find_first_of("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz") == std::string_view::npos)
    cause = findingText<FindingText::LetterForDigit>();
  else if (const std::string_view word = trimmed(record); failure.expected == ExpectedCard::Sign && !word.empty() &&
                                                           word.size() <= kSentinelWordMost &&
                                                           word.find_first_not_of(kLetters) == std::string_view::npos)
    cause = findingText<FindingText::WordForSentinel>(arg<"word">(quoted(word)));
  else if (text.find_first_of("ABCFGHIJKLMNOPRSTUVWXYZabcfghijklmnoprstuvwxyz") != std::string_view::npos)
    cause = findingText<FindingText::LettersInNumber>(arg<"card">(cardName(view.role)));
  else if (std::count(text.begin(), text.end(), '.') > 1)
    cause = findingText<FindingText::TwoPoints>();
  return cause;
}

// Marks the run as not ending normally and keeps its error number, line and text. It then adds the
// finding for one of three cases: a field that would not convert, the deck ending while a card was
// due, or any other error at its card's line. The summary goes to the sink on every path.
void DeckChecker::walkFailed(const DeckFailure& failure) {
  summary_.endsNormally = false;
  summary_.errorNumber = failure.error.number;
  summary_.errorLine = failure.card.line;
  RunError error = failure.error;
  summary_.errorText = messageText(RunError{error.number, error.severity, 0, ""});
  // When ', unit' is absent, find gives npos and substr keeps the whole text.
  summary_.errorText = summary_.errorText.substr(0, summary_.errorText.find(", unit"));
  // A card that could not be read, or the end of the deck, is one past the
  // lines read; a card that was read but not understood is one of them.
  summary_.lines = failure.error.number == err::kConversionError ? failure.card.line : failure.card.line - 1;

  // Once a problem has opened (index above 0), the kept-lines clause names it.
  const std::string keeps = problem_.index > 0
                                ? findingText<FindingText::KeepsLinesNoSoilLine>(arg<"problem">(problemLabel()))
                                : findingText<FindingText::KeepsLines>();
  if (failure.error.number == err::kConversionError) {
    // The card is viewed in the layout that was due, so badField indexes the fields of that
    // layout.
    const CardView view = failure.expected == ExpectedCard::Soil ? soilCardView(failure.card)
                                                                 : signCardView(failure.card, CardRole::Sign);
    // Runs before stopCause, so any NonAscii findings it adds are already there for stopCause to
    // drop when its clause names the same bytes.
    checkBytes(failure.card);
    const FieldView& field = view.fields[static_cast<size_t>(view.badField < 0 ? 0 : view.badField)];
    const std::string cause = stopCause(failure, view, field);
    add(FindingKind::RunEnds, field.firstColumn,
        findingText<FindingText::NotANumber>(arg<"number">(static_cast<long>(error.number)),
                                             arg<"error">(summary_.errorText), arg<"field">(fieldPlace(field)),
                                             arg<"card">(cardName(view.role)), arg<"keyed">(quoted(field.text)),
                                             arg<"keeps">(keeps), arg<"cause">(cause)));
    pass(view);
  } else if (failure.error.number == err::kEndOfFile) {
    const std::string due = failure.expected == ExpectedCard::Soil
                                ? findingText<FindingText::DueSoilCard>(arg<"problem">(problemLabel()))
                                : findingText<FindingText::DueSignCard>(arg<"problem">(problemLabel()));
    passDeckFinding(makeFinding(FindingKind::RunEnds, failure.card.line - 1 > 0 ? failure.card.line - 1 : 1,
                                lastLineLength_ + 1,
                                findingText<FindingText::DeckEndsEarly>(
                                    arg<"due">(due), arg<"number">(static_cast<long>(error.number)),
                                    arg<"error">(summary_.errorText), arg<"keeps">(keeps))));
    // A Context finding points back to the line where the open problem began.
    passDeckFinding(makeFinding(FindingKind::Context, problem_.line, 1,
                                findingText<FindingText::ProblemOpens>(arg<"problem">(problemLabel()))));
  } else {
    passDeckFinding(
        makeFinding(FindingKind::RunEnds, failure.card.line, 1,
                    findingText<FindingText::StopsAtLine>(arg<"number">(static_cast<long>(error.number)),
                                                          arg<"error">(summary_.errorText), arg<"keeps">(keeps))));
  }
  sink_.deckFinished(summary_);
}
