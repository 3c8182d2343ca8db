// What the checker says about a deck: one finding at one place, numbered by
// kind from one catalogue.
#pragma once

#include <array>
#include <string>
#include <string_view>

enum class Severity { Note, Warning, Error };

// Every kind of finding. The catalogue below gives each its name (shown in
// brackets after the message) and its severity.
enum class FindingKind {
  RunEnds,           // signfound ends here with an error
  ImpliedDecimals,   // digits without a point: the layout's decimals apply
  CutNumber,         // a number runs over the edge of its field
  OutOfRange,        // a value no real soil or sign has
  SkippedProblem,    // a first card that looks like a control card but is skipped
  StrayCard,         // a card of numbers outside any problem
  Tab,               // bytes read unlike a person would read them
  ControlZ,
  CarriageReturn,
  NonAscii,
  LongLine,
  NoProblem,         // the deck as a whole
  NoSign,
  SignMissed,        // outcomes of the solver
  TargetNotReached,
  Asterisks,
  DepthNotPositive,
  Context,           // a note that points at a place another finding refers to
};

inline constexpr int kFindingKindCount = static_cast<int>(FindingKind::Context) + 1;

struct FindingKindEntry {
  FindingKind kind;
  std::string_view name;
  Severity severity;
  std::string_view title;  // what it is, for summaries
};

inline constexpr std::array<FindingKindEntry, kFindingKindCount> kFindingKinds{{
    {FindingKind::RunEnds, "run-ends", Severity::Error, "signfound would stop with an error"},
    {FindingKind::ImpliedDecimals, "implied-decimals", Severity::Warning, "numbers keyed without a point"},
    {FindingKind::CutNumber, "cut-number", Severity::Warning, "numbers cut at a field's edge"},
    {FindingKind::OutOfRange, "out-of-range", Severity::Warning, "values outside what real soils and signs have"},
    {FindingKind::SkippedProblem, "skipped-problem", Severity::Warning, "problems skipped for their first card"},
    {FindingKind::StrayCard, "stray-card", Severity::Warning, "cards of numbers outside any problem"},
    {FindingKind::Tab, "tab", Severity::Warning, "tabs"},
    {FindingKind::ControlZ, "control-z", Severity::Warning, "control-Z bytes"},
    {FindingKind::CarriageReturn, "carriage-return", Severity::Warning, "carriage returns inside a line"},
    {FindingKind::NonAscii, "non-ascii", Severity::Warning, "bytes outside printable ASCII"},
    {FindingKind::LongLine, "long-line", Severity::Warning, "text past column 80"},
    {FindingKind::NoProblem, "no-problem", Severity::Warning, "decks without a problem"},
    {FindingKind::NoSign, "no-sign", Severity::Warning, "problems without a sign"},
    {FindingKind::SignMissed, "sign-missed", Severity::Warning, "signs missed"},
    {FindingKind::TargetNotReached, "target-not-reached", Severity::Warning, "target bases not reached"},
    {FindingKind::Asterisks, "asterisks", Severity::Warning, "values printed as asterisks"},
    {FindingKind::DepthNotPositive, "depth-not-positive", Severity::Warning, "final depths of zero or less"},
    {FindingKind::Context, "context", Severity::Note, "notes"},
}};

constexpr const FindingKindEntry& kindEntry(FindingKind kind) { return kFindingKinds[static_cast<int>(kind)]; }

struct Finding {
  FindingKind kind = FindingKind::Context;
  Severity severity = Severity::Note;
  long line = 0;    // from 1
  long column = 0;  // from 1
  std::string message;
};

// Returns a finding of `kind` with the catalogue's severity.
inline Finding makeFinding(FindingKind kind, long line, long column, std::string message) {
  return Finding{kind, kindEntry(kind).severity, line, column, std::move(message)};
}

constexpr std::string_view severityWord(Severity severity) {
  switch (severity) {
    case Severity::Note:
      return "note";
    case Severity::Warning:
      return "warning";
    case Severity::Error:
      break;
  }
  return "error";
}
