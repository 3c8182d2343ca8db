#include "check/deck_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/decimal_numbers.h"
#include "base/run_error.h"
#include "base/text_forms.h"
#include "check/advised_keying.h"
#include "check/broms_note.h"
#include "check/card_fields.h"
#include "check/checker_words.h"
#include "check/design_judgement.h"
#include "check/finding_text.h"
#include "check/judgement_bounds.h"
#include "check/keying_causes.h"
#include "check/number_text_forms.h"
#include "deck/card_reads.h"
#include "deck/deck_driver.h"
#include "design/depth_evaluation.h"
#include "design/depth_solver.h"
#include "report/fixed_field_writer.h"
#include "report/report_layouts.h"

namespace {

// An area this far short of the sentinel's is nines keyed for it: 9000 to
// 9999.8 is no sign (the report prints at most 999.9 sq ft).
constexpr float kSentinelShortfall = 999.9f;

// What the field holds when its digits are meant as a whole number: the
// digits and sign without blanks, then a point.
std::string keyedWithPoint(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ') out += c;
  return out + ".";
}

// Whether a solved sign with a target base ended its moves without meeting it.
bool targetMissed(const SignInput& sign, const SolveOutcome& outcome) {
  return sign.targetBase > 0.0f && outcome.targetMoves >= kSolverCountLimit &&
         !baseMatchesTarget(sign.targetBase, outcome.result.base);
}

// Whether what signfound gives for a sign fails: missed, a final depth of 0
// or less, or a design that misses its target or cannot be built.
bool resultFails(const SignInput& sign, const SolveOutcome& outcome) {
  if (outcome.status != SolveStatus::Solved || !(outcome.result.depth > 0.0f)) return true;
  return sign.targetBase > 0.0f && (targetMissed(sign, outcome) || !buildable(sign, outcome.result));
}


// A number in exponent form ("1e+02"), as a spreadsheet writes one, or nullopt.
std::optional<double> plainExponent(std::string_view word) {
  if (word.empty() || word.size() > 32 || word.find_first_not_of("+-.0123456789e") != std::string_view::npos)
    return std::nullopt;
  const std::string text(word);
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// Whether field `i`'s digits, read as a whole number, are a value its range
// allows: the keying "32." is advised only then.
bool wholeInRange(const CardView& view, size_t i) {
  const std::string whole = keyedWithPoint(view.fields[i].text);
  const std::optional<double> value = readPlainNumber(whole);
  const PlausibleRange& range = view.role == CardRole::Soil ? kSoilFieldTable[i].range : kSignFieldTable[i].range;
  return value && whole.size() <= static_cast<size_t>(view.fields[i].lastColumn - view.fields[i].firstColumn + 1) &&
         inRange(range, *value);
}

// The value an exponent form keyed without a point ("1E+02") was meant as,
// where the field's implied decimals make signfound read it otherwise.
std::optional<double> exponentMeant(const FieldView& field) {
  const std::string_view text = trimmed(field.text);
  if (field.decimals == 0 || !field.value || *field.value == 0.0f || text.find('.') != std::string_view::npos)
    return std::nullopt;
  const size_t e = text.find_first_of("EeDd");
  if (e == std::string_view::npos || e == 0 || e + 1 >= text.size()) return std::nullopt;
  std::string plain(text);
  plain[e] = 'e';
  const std::optional<double> meant = plainExponent(plain);
  if (!meant || static_cast<float>(*meant) == *field.value) return std::nullopt;
  return meant;
}

// Returns whether a record, read as a sign card, holds numbers: a card of
// data rather than a comment or a blank line.
bool holdsNumbers(std::string_view record) {
  if (!record.empty() && record.front() == '*') return false;
  bool digit = false;
  for (char c : record)
    if (c >= '0' && c <= '9') digit = true;
  return digit && readSignCard(record).ok();
}

// The first column (from 1) at which `record` holds a blank-led asterisk
// that is not in column 1, or 0.
long shiftedMarkerColumn(std::string_view record) {
  const size_t first = record.find_first_not_of(' ');
  if (first == std::string_view::npos || first == 0 || first > 3 || record[first] != '*') return 0;
  return static_cast<long>(first) + 1;
}

// The first card with the program code keyed in columns 2-4 and its own
// problem number and title kept: digits in those columns are the problem
// number keyed without the code, which moves on; anything else is a code
// keyed wrong, replaced in its columns.
std::string programCodeAdvice(std::string_view record) {
  const std::string_view code = record.substr(1, std::min<size_t>(3, record.size() - 1));
  const bool missing = !code.empty() && code.find_first_not_of("0123456789") == std::string_view::npos;
  std::string card(1, kControlMarker[0]);
  card.append(kProgramCode.data(), 3);
  card += record.substr(missing ? 1 : std::min<size_t>(4, record.size()));
  // The card's columns: what lies past them is never read.
  card.resize(std::min(card.size(), static_cast<size_t>(kCardColumns)));
  while (!card.empty() && card.back() == ' ') card.pop_back();
  return missing ? findingText<FindingText::CodeMissing>(arg<"card">(quoted(card)))
                 : findingText<FindingText::CodeReplaced>(arg<"card">(quoted(card)));
}

}  // namespace

MissReason DeckChecker::missReason(const SignInput& sign, const SolveOutcome& outcome) const {
  if (outcome.status != SolveStatus::Missed) return MissReason::None;
  if (sign.k == 0.0f) return MissReason::KZero;
  if (problem_.coefficients.cohesionTerm == 0.0f && problem_.coefficients.frictionTerm == 0.0f)
    return MissReason::NoStrength;
  if (outcome.cause == MissCause::NewtonFailed) return MissReason::NoRoot;
  return MissReason::DepthLimit;
}

std::string DeckChecker::labelOf(const ProblemContext& problem) {
  const std::string_view number = trimmed(problem.number);
  if (number.empty()) return findingText<FindingText::ProblemOfLine>(arg<"line">(problem.line));
  std::string shown;
  appendShown(shown, number);
  return findingText<FindingText::ProblemNumbered>(arg<"number">(shown));
}

void DeckChecker::add(FindingKind kind, long column, std::string message) {
  findings_.push_back(makeFinding(kind, 0, column, std::move(message)));
}

void DeckChecker::count(const Finding& finding) {
  ++summary_.findingsByKind[static_cast<int>(finding.kind)];
  switch (finding.severity) {
    case Severity::Error:
      ++summary_.errors;
      break;
    case Severity::Warning:
      ++summary_.warnings;
      break;
    case Severity::Note:
      ++summary_.notes;
      break;
  }
}

void DeckChecker::pass(const CardView& view, const SignRow* row) {
  for (Finding& finding : findings_) {
    if (finding.line == 0) finding.line = view.line;
    count(finding);
  }
  const bool inProblem = problem_.index > 0 && view.role != CardRole::Skipped;
  sink_.cardChecked(CheckedCard{view, findings_, inProblem ? &problem_ : nullptr, row});
  findings_.clear();
  lastLineLength_ = static_cast<long>(view.record.size() + lastTailBytes_);
  firstCard_ = false;
}

void DeckChecker::passDeckFinding(Finding finding) {
  count(finding);
  sink_.deckFinding(finding);
}

namespace {

// A number that fills every column of its field, with its own point, right
// after a number with a point: two values keyed side by side, as a written
// deck keys a value that needs its whole field, not a number cut at an edge.
// A shifted card leaves a blank or a second part in the next field.
bool sideBySide(const FieldView& field, const FieldView& next) {
  const auto ownPoint = [](std::string_view text) { return text.find('.') != std::string_view::npos; };
  const std::string_view text = next.text;
  const bool fillsField = static_cast<long>(text.size()) == next.lastColumn - next.firstColumn + 1 &&
                          text.find(' ') == std::string_view::npos;
  return next.real && next.value && !next.endedByComma && fillsField && ownPoint(text) &&
         text.find('.') == text.rfind('.') && ownPoint(field.text);
}

}  // namespace

void DeckChecker::checkFields(const CardView& view) {
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    if (!field.real || !field.value) continue;
    if (field.impliedDecimals) flagged_[i] = true;
    if (field.cut) {
      flagged_[i] = true;
      if (i + 1 < flagged_.size()) flagged_[i + 1] = true;
    }
    if (const std::optional<double> meant = exponentMeant(field); meant && !field.impliedDecimals) {
      flagged_[i] = true;
      add(FindingKind::ImpliedDecimals, field.firstColumn,
          findingText<FindingText::ExponentWithoutPoint>(
              arg<"field">(fieldPlace(field)), arg<"keyed">(quoted(trimmed(field.text))),
              arg<"decimals">(static_cast<long>(field.decimals)), arg<"plural">(field.decimals == 1 ? "" : "s"),
              arg<"value">(withUnit(*field.value, field.unit)),
              arg<"meant">(withUnit(static_cast<float>(*meant), field.unit)),
              arg<"advice">(advisedField(view.role, i, *meant) && keyableValue(*meant) == *meant
                                ? quoted(keyableText(*meant))
                                : std::string("the value with its point"))));
    }
    if (field.impliedDecimals)
      add(FindingKind::ImpliedDecimals, field.firstColumn,
          findingText<FindingText::ImpliedDecimalsRead>(
              arg<"field">(fieldPlace(field)), arg<"keyed">(quoted(field.text)),
              arg<"decimals">(static_cast<long>(field.decimals)), arg<"plural">(field.decimals == 1 ? "" : "s"),
              arg<"value">(withUnit(*field.value, field.unit)),
              arg<"advice">(wholeInRange(view, i) ? findingText<FindingText::KeyWholeNumber>(
                                                        arg<"whole">(quoted(keyedWithPoint(field.text))))
                                                  : findingText<FindingText::KeyWithPoint>())));
    if (field.cut && !(i + 1 < view.fieldCount && sideBySide(field, view.fields[i + 1]))) {
      const size_t spill = static_cast<size_t>(field.lastColumn);
      size_t end = spill;
      while (end < view.record.size() && isNumberByte(view.record[end])) ++end;
      const std::string_view runOn = view.record.substr(spill, end - spill);
      // Only cards read whole are checked here, so every field is in the view.
      const std::string where = i + 1 == view.fieldCount
                                    ? findingText<FindingText::RunOnNeverRead>()
                                    : findingText<FindingText::RunOnStartsField>(arg<"field">(view.fields[i + 1].name));
      add(FindingKind::CutNumber, static_cast<long>(spill) + 1,
          findingText<FindingText::NumberCut>(
              arg<"field">(fieldPlace(field)),
              arg<"keyed">(quoted(std::string(trimmed(field.text)) + std::string(runOn))),
              arg<"cut">(quoted(trimmed(field.text))), arg<"value">(withUnit(*field.value, field.unit)),
              arg<"runOn">(quoted(runOn)),
              arg<"columns">(columnsText(static_cast<long>(spill) + 1, static_cast<long>(end))), arg<"where">(where)));
    }
  }
}

void DeckChecker::checkRanges(const CardView& view) {
  const bool soil = view.role == CardRole::Soil;
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    if (!field.real || !field.value) continue;
    const PlausibleRange& range = soil ? kSoilFieldTable[i].range : kSignFieldTable[i].range;
    const float value = *field.value;
    if (inRange(range, value)) continue;
    flagged_[i] = true;
    const std::string low = shortestDecimal(static_cast<float>(range.low ? boundValue(*range.low) : 0.0));
    const std::string high = withUnit(static_cast<float>(range.high ? boundValue(*range.high) : 0.0), field.unit);
    const std::string bounds = range.lowIncluded
                                   ? findingText<FindingText::RangeFrom>(arg<"low">(low), arg<"high">(high))
                                   : findingText<FindingText::RangeAbove>(arg<"low">(low), arg<"high">(high));
    std::string message = findingText<FindingText::OutsideRange>(
        arg<"field">(field.name), arg<"value">(withUnit(value, field.unit)), arg<"keyed">(quoted(field.text)),
        arg<"columns">(columnsText(field.firstColumn, field.lastColumn)), arg<"bounds">(bounds),
        arg<"reason">(range.reason));
    // An area of nines short of the sentinel's is a sentinel keyed short.
    if (!soil && i == 0 && value >= kSentinelArea - kSentinelShortfall && !isSentinel(value)) {
      appendFindingText<FindingText::SentinelShort>(message, arg<"sentinel">(shortestDecimal(kSentinelArea)));
      add(FindingKind::OutOfRange, field.firstColumn, std::move(message));
      continue;
    }
    const FindingKind kind = nameRangeSlip(view, i, flagged_, message);
    add(kind, field.firstColumn, std::move(message));
  }
}

void DeckChecker::checkSoilLine() {
  const float values[] = {problem_.coefficients.reportedFrictionAngle, problem_.soil.cohesion,
                          problem_.soil.unitWeight, problem_.soil.safetyFactor};
  for (size_t i = 0; i < std::size(values); ++i) {
    // A value already flagged prints as it must; its finding says why.
    if (flagged_[i]) continue;
    const FixedFieldFormat format = kSoilLineFields[i];
    const std::string edited = FixedFieldWriter::editFixed(values[i], format.width, format.decimals);
    if (edited.find_first_not_of('*') != std::string::npos) continue;
    add(FindingKind::Asterisks, 1,
        findingText<FindingText::SoilLineTooWide>(
            arg<"field">(kSoilFieldTable[i].name), arg<"value">(shortestDecimal(values[i])),
            arg<"width">(static_cast<long>(format.width)), arg<"printed">(quoted(edited))));
  }
}

void DeckChecker::checkOutcome(const SignInput& sign, const SolveOutcome& outcome, const std::string& reportLine,
                               bool slipped) {
  if (outcome.status == SolveStatus::Missed) {
    std::string why;
    if (missReason(sign, outcome) == MissReason::KZero)
      why = findingText<FindingText::MissedKZero>();
    else if (missReason(sign, outcome) == MissReason::NoStrength)
      why = findingText<FindingText::MissedNoStrength>(arg<"problem">(problemLabel()));
    else if (outcome.cause == MissCause::NewtonFailed)
      why = findingText<FindingText::MissedNoRoot>();
    else
      why = findingText<FindingText::MissedDepthLimit>(arg<"depth">(shortestDecimal(sign.depth)),
                                                       arg<"steps">(static_cast<long>(kSolverCountLimit)),
                                                       arg<"step">(shortestDecimal(kDepthIncrease.value())));
    add(FindingKind::SignMissed, 1, findingText<FindingText::MissedBecause>(arg<"why">(why)));
    return;
  }
  const SignResult& result = outcome.result;
  // A target missed on values already flagged follows from that slip. The
  // solver's own test of the target, on the base it accepted at its limit.
  if (!slipped && targetMissed(sign, outcome))
    add(FindingKind::TargetNotReached, 34,
        findingText<FindingText::TargetMissed>(
            arg<"target">(shortestDecimal(sign.targetBase)), arg<"moves">(static_cast<long>(outcome.targetMoves)),
            arg<"base">(shortestDecimal(result.base)), arg<"depth">(shortestDecimal(result.depth))));
  if (!(result.depth > 0.0f))
    add(FindingKind::DepthNotPositive, 13,
        findingText<FindingText::NoEmbedment>(
            arg<"depth">(shortestDecimal(result.depth)),
            arg<"advice">(sign.depth < 0.0f
                              ? findingText<FindingText::StartNegative>(arg<"depth">(shortestDecimal(sign.depth)))
                              : findingText<FindingText::CheckValues>())));
  // The result line's fields, in the order of their values.
  static constexpr std::string_view kNames[] = {"area", "height", "final depth", "intensity", "K", "flange", "base"};
  size_t column = 1;
  for (size_t i = 0; i < std::size(kResultLineFields); ++i) {
    const size_t width = static_cast<size_t>(kResultLineFields[i].width);
    if (column < reportLine.size() && reportLine[column] == '*' &&
        reportLine.find_first_not_of('*', column) >= column + width)
      add(FindingKind::Asterisks, 1,
          findingText<FindingText::ResultLineTooWide>(arg<"field">(kNames[i]), arg<"width">(static_cast<long>(width))));
    column += width;
  }
}

void DeckChecker::cardSkipped(const DeckCard& card, const CardWords& words, SkipReason reason) {
  CardView view = controlCardView(card, CardRole::Skipped);
  view.skipReason = reason;
  checkEncoding(card);
  checkBytes(card);
  // The cards a deck's encoding hides from signfound are explained by the
  // encoding's finding.
  const bool hidden = encodingSeen_ && summary_.problems == 0;
  bool numbers = false;
  bool problemSkipped = false;
  const std::optional<QuotedRecord> between = quotedRecord(card.text);
  if (hidden) {
    numbers = holdsNumbers(card.text);
  } else if (between && between->inner.starts_with(kControlMarker[0])) {
    // A deck saved from a spreadsheet's column of text quotes every card:
    // said once, at its first control card.
    if (!quotedCardsSeen_) {
      quotedCardsSeen_ = true;
      if (!between->mark->ascii) std::erase_if(findings_, [](const Finding& f) { return f.kind == FindingKind::NonAscii; });
      add(FindingKind::QuotedCards, static_cast<long>(between->first) + 1,
          findingText<FindingText::CardsQuoted>(
              arg<"mark">(between->mark->name),
              arg<"advice">(findingText<FindingText::CardAsKeyed>(arg<"card">(quoted(between->inner))))));
    } else if (!between->mark->ascii) {
      std::erase_if(findings_, [](const Finding& f) { return f.kind == FindingKind::NonAscii; });
    }
    problemSkipped = true;
  } else if (quotedCardsSeen_ && between) {
    if (!between->mark->ascii) std::erase_if(findings_, [](const Finding& f) { return f.kind == FindingKind::NonAscii; });
    problemSkipped = true;
  } else if (firstCard_ && words.marker == kControlMarker && words.programCode != kProgramCode) {
    add(FindingKind::SkippedProblem, 2,
        findingText<FindingText::NotK71>(arg<"code">(quoted(std::string_view(words.programCode.data(), 3))),
                                         arg<"advice">(programCodeAdvice(card.text))));
    problemSkipped = true;
  } else if (const long column = shiftedMarkerColumn(card.text); column > 0) {
    add(FindingKind::SkippedProblem, column, findingText<FindingText::MarkerShifted>(arg<"column">(column)));
    problemSkipped = true;
  } else if (holdsNumbers(card.text)) {
    numbers = true;
    if (!inStrayRun_) {
      const std::string where = reason == SkipReason::BeforeFirstProblem
                                    ? findingText<FindingText::BeforeFirstProblem>()
                                    : findingText<FindingText::AfterSentinel>(arg<"line">(lastSentinelLine_));
      add(FindingKind::StrayCard, 1, findingText<FindingText::NumbersOutside>(arg<"where">(where)));
    }
  }
  // The cards of a skipped problem are explained by its first card's finding.
  inStrayRun_ = numbers || problemSkipped;
  pass(view);
}

void DeckChecker::problemOpened(const DeckCard& card, const CardWords& words) {
  inStrayRun_ = false;
  ++summary_.problems;
  problemNumber_.assign(words.problemNumber.data(), words.problemNumber.size());
  problemTitle_.assign(words.title.data(), words.title.size());
  problem_ = ProblemContext{};
  problem_.index = summary_.problems;
  problem_.line = card.line;
  problem_.number = problemNumber_;
  problem_.title = problemTitle_;
  problemLabel_ = labelOf(problem_);
  problemCause_ = false;
  soilFlagged_ = false;
  fourNinesLine_ = 0;
  const CardView view = controlCardView(card, CardRole::Control);
  checkEncoding(card);
  checkBytes(card);
  checkTitle(view);
  pass(view);
}

void DeckChecker::soilRead(const DeckCard& card, const SoilParameters& soil, const SoilCoefficients& coefficients) {
  problem_.soilRead = true;
  soilRecord_.assign(card.text.data(), card.text.size());
  problem_.soil = soil;
  problem_.coefficients = coefficients;
  const CardView view = soilCardView(card);
  checkEncoding(card);
  checkBytes(card);
  if (std::optional<CardCause> cause = findKeyingCause(view, problemLabel())) {
    // The problem's signs are designed on a soil nobody meant: what they give
    // follows from this one slip.
    problemCause_ = true;
    add(cause->kind, cause->column, std::move(cause->message));
  } else {
    flagged_ = {};
    checkFields(view);
    checkRanges(view);
    judgeSoil(view, soil, flagged_, findings_);
    checkSoilLine();
    checkAfterLastField(view);
  }
  for (const Finding& finding : findings_)
    if (finding.severity != Severity::Note) soilFlagged_ = true;
  pass(view);
}

void DeckChecker::signSolved(const DeckCard& card, const SignInput& sign, const SolveOutcome& outcome) {
  ++problem_.signs;
  if (outcome.status == SolveStatus::Solved)
    ++summary_.signsSolved;
  else
    ++summary_.signsMissed;
  SignRow row;
  row.line = card.line;
  row.sign = sign;
  row.outcome = outcome;
  row.missReason = missReason(sign, outcome);
  row.broms = bromsDepth(sign, problem_.soil, outcome);
  if (tracing_) row.trace = &trace_;
  row.reportLine = outcome.status == SolveStatus::Solved ? resultLineText(sign, outcome.result) : failureLineText();
  const bool trial = !(sign.targetBase > 0.0f);
  if (outcome.status == SolveStatus::Solved) {
    if (trial) ++summary_.trials;
    if (!buildable(sign, outcome.result)) ++(trial ? summary_.trialsNotBuildable : summary_.designsNotBuildable);
  }
  const CardView view = signCardView(card, CardRole::Sign);
  checkEncoding(card);
  checkBytes(card);
  // After nines meant as the sentinel, the cards read as signs follow from them.
  if (!problemCause_ && fourNinesLine_ == 0) {
    if (std::optional<CardCause> cause = findKeyingCause(view, problemLabel(), soilRecord_)) {
      if (cause->kind == FindingKind::FourNines) fourNinesLine_ = card.line;
      add(cause->kind, cause->column, std::move(cause->message));
    } else {
      flagged_ = {};
      checkFields(view);
      checkRanges(view);
      judgeSign(view, sign, flagged_, resultFails(sign, outcome), findings_);
      // A result from values already flagged, or from a soil already
      // flagged, follows from that slip and is not judged again.
      bool slipped = soilFlagged_;
      for (const Finding& finding : findings_)
        if (finding.severity != Severity::Note) slipped = true;
      const size_t before = findings_.size();
      checkOutcome(sign, outcome, row.reportLine, slipped);
      bool outcomeFlagged = false;
      for (size_t i = before; i < findings_.size(); ++i)
        if (findings_[i].kind == FindingKind::TargetNotReached || findings_[i].kind == FindingKind::DepthNotPositive)
          outcomeFlagged = true;
      if (!slipped && !outcomeFlagged && outcome.status == SolveStatus::Solved) {
        const size_t judged = findings_.size();
        judgeResult(sign, outcome.result, findings_, noteMessages_);
        // A design that cannot be built is said; beside it Broms' depth is noise.
        if (findings_.size() == judged) noteBromsDepth(outcome.result, row.broms, findings_, noteMessages_);
      }
      checkAfterLastField(view);
    }
  }
  row.reportLine.erase(0, 1);  // the carriage control is not printed
  pass(view, &row);
}

void DeckChecker::sentinelRead(const DeckCard& card, const SignInput&) {
  const CardView view = signCardView(card, CardRole::Sentinel);
  checkEncoding(card);
  checkBytes(card);
  if (problem_.signs == 0)
    add(FindingKind::NoSign, 1,
        findingText<FindingText::EndsWithoutSign>(arg<"problem">(problemLabel()), arg<"line">(problem_.line)));
  lastSentinelLine_ = card.line;
  pass(view);
  problem_.index = 0;
}

void DeckChecker::deckEnded(long lines) {
  summary_.lines = lines;
  if (summary_.problems == 0)
    passDeckFinding(makeFinding(FindingKind::NoProblem, 1, 1, findingText<FindingText::NoControlCard>()));
  sink_.deckFinished(summary_);
}

