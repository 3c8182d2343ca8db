#include "page_check.h"

#include <initializer_list>
#include <vector>

#include "base/logical_unit.h"
#include "base/output_stream.h"
#include "base/run_error.h"
#include "base/text_forms.h"
#include "check/deck_checker.h"
#include "check/deck_walk.h"
#include "check/diagnostics_sink.h"
#include "sheet/sheet_parts.h"
#include "check/table_sinks.h"
#include "deck/deck_reader.h"

namespace {

class StringStream : public OutputStream {
 public:
  explicit StringStream(std::string& into) : into_(into) {}
  void write(std::string_view bytes) override { into_.append(bytes); }

 private:
  std::string& into_;
};

// Hands the table sink the cards up to the last of the rows the page shows,
// and counts the rest: a deck of 10 000 signs makes a screenful of rows, not
// megabytes of them. The rows kept are whole: a row is written at its card,
// from what the cards before it held.
class FirstRows : public CheckSink {
 public:
  FirstRows(CheckSink& table, long kept) : table_(table), kept_(kept) {}
  void deckStarted(const DeckInfo& deck) override { table_.deckStarted(deck); }
  void cardChecked(const CheckedCard& card) override {
    if (rows_ < kept_) table_.cardChecked(card);
    if (card.row != nullptr && card.problem != nullptr) ++rows_;
  }
  void deckFinding(const Finding& finding) override { table_.deckFinding(finding); }
  void deckFinished(const DeckSummary& summary) override { table_.deckFinished(summary); }
  long rows() const { return rows_; }

 private:
  CheckSink& table_;
  long kept_;
  long rows_ = 0;
};

// What the page draws over each card: its role and its fields' columns,
// taken from the same card views the checker's card listing shows.
class CardFieldsSink : public CheckSink {
 public:
  explicit CardFieldsSink(std::string& out) : out_(out) {}
  void deckStarted(const DeckInfo&) override {}
  void cardChecked(const CheckedCard& card) override {
    const CardView& view = card.view;
    appendInteger(out_, view.line);
    out_ += '\t';
    out_ += cardRoleCaption(card);
    if (card.problem != nullptr && view.role != CardRole::Control) {
      out_ += " (problem ";
      appendShown(out_, trimmed(card.problem->number));
      out_ += ')';
    }
    // A skipped card that is no control card has no fields, as in the listing.
    const bool whole = view.role == CardRole::Skipped && (view.record.empty() || view.record.front() != '*');
    for (size_t i = 0; !whole && i < view.fieldCount; ++i) {
      out_ += '\t';
      out_ += view.fields[i].name;
      out_ += '|';
      appendInteger(out_, view.fields[i].firstColumn);
      out_ += '|';
      appendInteger(out_, shownLastColumn(view.fields[i]));
    }
    out_ += '\n';
  }
  void deckFinding(const Finding&) override {}
  void deckFinished(const DeckSummary&) override {}

 private:
  std::string& out_;
};

// The parts the calculation sheet lists for printing it, cut by the same
// library class as the sheet's, so that the page offers exactly those. Like
// the sheet's first walk, it counts the cards after signfound's stop too.
class SheetPartsSink : public CheckSink {
 public:
  explicit SheetPartsSink(std::string& out) : out_(out) {}
  void deckStarted(const DeckInfo&) override { parts_ = SheetParts{}; }
  void cardChecked(const CheckedCard& card) override { parts_.cardChecked(card); }
  void deckFinding(const Finding&) override {}
  void deckFinished(const DeckSummary&) override {
    for (const SheetPart& part : parts_.finish()) {
      for (const long number : {part.firstLine, part.lastLine, long{part.firstProblem}, long{part.lastProblem}}) {
        appendInteger(out_, number);
        out_ += '\t';
      }
      appendInteger(out_, part.signs);
      out_ += '\n';
    }
  }
  bool wantsCardsAfterStop() const override { return true; }

 private:
  std::string& out_;
  SheetParts parts_;
};

// Hands the one walk on to each of the page's sinks; the cards after
// signfound's stop only to those that ask for them.
class EverySink : public CheckSink {
 public:
  EverySink(std::initializer_list<CheckSink*> sinks) : sinks_(sinks) {}
  void deckStarted(const DeckInfo& deck) override {
    afterStop_ = false;
    for (CheckSink* sink : sinks_) sink->deckStarted(deck);
  }
  void cardChecked(const CheckedCard& card) override {
    for (CheckSink* sink : sinks_)
      if (!afterStop_ || sink->wantsCardsAfterStop()) sink->cardChecked(card);
  }
  bool wantsCardsAfterStop() const override {
    for (const CheckSink* sink : sinks_)
      if (sink->wantsCardsAfterStop()) return true;
    return false;
  }
  void cardsAfterStopFollow() override {
    afterStop_ = true;
    for (CheckSink* sink : sinks_)
      if (sink->wantsCardsAfterStop()) sink->cardsAfterStopFollow();
  }
  void deckFinding(const Finding& finding) override {
    for (CheckSink* sink : sinks_) sink->deckFinding(finding);
  }
  void deckFinished(const DeckSummary& summary) override {
    for (CheckSink* sink : sinks_) sink->deckFinished(summary);
  }

 private:
  std::vector<CheckSink*> sinks_;
  bool afterStop_ = false;
};

}  // namespace

PageCheck checkDeckForPage(int deckFd, std::string_view name, long rowsKept) {
  PageCheck page;
  StringStream findings(page.findings);
  StringStream rowText(page.rows);
  DiagnosticsSink diagnostics(findings, false);
  TableSink table(rowText, TableFormat::Json);
  FirstRows rows(table, rowsKept);
  CardFieldsSink cards(page.cards);
  SheetPartsSink parts(page.parts);
  EverySink every{&diagnostics, &rows, &cards, &parts};
  DeckReader reader(deckFd, DeckSource::File, unit::kDeck, std::string(name));
  reader.keepAtMost(kCheckedLineBytes);
  const DeckSummary summary = walkDeckInto(reader, DeckInfo{name, -1, {}}, every);
  page.rowCount = rows.rows();
  if (summary.errorNumber == err::kReadError || summary.errorNumber == err::kBufferOutOfMemory ||
      reader.readErrorNumber() != 0)
    page.status = 3;
  else
    page.status = summary.errors > 0 ? 2 : summary.warnings > 0 ? 1 : 0;
  return page;
}
