/*
 * Runs the deck checker over a deck before re-keying and gathers its warnings and errors into a
 * DeckWarnings. checkBeforeRekey reads the descriptor through a DeckReader and walks it with
 * walkDeckInto into a WarningLines sink. The sink counts every warning and error, but keeps
 * diagnostic lines only up to kShownMessages. After the walk, any read failure is recorded.
 * sayWarnings then replays the kept lines through a BoundedReport and reports the counted but
 * unkept ones as unshown.
 */
#include "deck_run/rekey_check.h"

#include <cstring>

#include "base/logical_unit.h"
#include "base/run_error.h"
#include "base/text_forms.h"
#include "check/check_sink.h"
#include "check/deck_checker.h"
#include "check/deck_walk.h"
#include "check/diagnostic_line.h"
#include "deck/deck_reader.h"

namespace {

// Keeps the warnings and errors of a walk as lines; notes are not the
// business of a re-keying.
class WarningLines : public CheckSink {
 public:
  WarningLines(std::string shownDeck, DeckWarnings& found) : shownDeck_(std::move(shownDeck)), found_(found) {}

  void deckStarted(const DeckInfo&) override {}
  void cardChecked(const CheckedCard& card) override {
    for (const Finding& finding : card.findings) keep(finding);
  }
  void deckFinding(const Finding& finding) override { keep(finding); }
  void deckFinished(const DeckSummary&) override {}
  bool readsNoteMessages() const override { return false; }

 private:
  // Counting comes before the cap, so the error and warning totals stay complete after the line
  // list stops growing at kShownMessages.
  void keep(const Finding& finding) {
    if (finding.severity == Severity::Note) return;
    (finding.severity == Severity::Error ? found_.errors : found_.warnings) += 1;
    if (finding.severity == Severity::Warning && aboutTheDesign(finding.kind)) ++found_.designWarnings;
    if (static_cast<long>(found_.lines.size()) >= kShownMessages) return;
    found_.lines.push_back(diagnosticLine(shownDeck_, finding));
    // Severities are kept in step with lines, one for one, so sayWarnings can pair them by index.
    found_.severities.push_back(finding.severity);
  }

  std::string shownDeck_;
  DeckWarnings& found_;
};

}  // namespace

bool aboutTheDesign(FindingKind kind) {
  switch (kind) {
    case FindingKind::Unbuildable:
    case FindingKind::TargetNotReached:
    case FindingKind::SignMissed:
    case FindingKind::DepthNotPositive:
    case FindingKind::FlangeOutside:
      return true;
    default:
      return false;
  }
}

DeckWarnings checkBeforeRekey(int fd, const std::string& name) {
  DeckWarnings found;
  std::string shown;
  appendShown(shown, shownDeckName(name));
  WarningLines sink(shown, found);
  DeckReader reader(fd, DeckSource::File, unit::kDeck, name);
  reader.keepAtMost(kCheckedLineBytes);
  const DeckSummary summary = walkDeckInto(reader, DeckInfo{name, -1, {}}, sink);
  // A walk that ended on a read or memory error takes the reader's errno when it has one;
  // otherwise it takes -1 with the walk's own error text.
  if (summary.errorNumber == err::kReadError || summary.errorNumber == err::kBufferOutOfMemory) {
    found.readError = reader.readErrorNumber() != 0 ? reader.readErrorNumber() : -1;
    found.readErrorText = reader.readErrorNumber() != 0 ? std::strerror(reader.readErrorNumber()) : summary.errorText;
  } else if (reader.readErrorNumber() != 0) {
    found.readError = reader.readErrorNumber();
    found.readErrorText = std::strerror(found.readError);
  }
  return found;
}

void sayWarnings(const DeckWarnings& found, BoundedReport& report) {
  long errors = 0;
  for (size_t i = 0; i < found.lines.size(); ++i) {
    report.line(found.severities[i], found.lines[i]);
    if (found.severities[i] == Severity::Error) ++errors;
  }
  // For example, with 3 errors and 10 warnings counted and 5 lines kept, 2 of them errors, this
  // reports 1 error and 7 warnings unshown.
  const long kept = static_cast<long>(found.lines.size());
  report.unshown(Severity::Error, found.errors - errors);
  report.unshown(Severity::Warning, found.warnings - (kept - errors));
}
