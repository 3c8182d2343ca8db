/*
 * Runs one walk of the deck checker and folds what the page needs into a single JSON string.
 * checkDeckForPage feeds the walk to EverySink, which passes each event to three sinks.
 * WindowCards feeds every finding to FindingList and writes out the window's cards. ShownRows
 * thins the cards that reach the JSON table sink, whose lines StringStream collects into a string.
 * SheetPartsSink gathers the sheet's parts. Each sink's JSON is complete only once the walk
 * returns, and the sinks' pieces are then joined after the summary counts in a fixed order.
 */
#include "page_check.h"

#include <initializer_list>
#include <vector>

#include "base/logical_unit.h"
#include "base/output_stream.h"
#include "base/run_error.h"
#include "base/text_forms.h"
#include "check/deck_checker.h"
#include "check/deck_walk.h"
#include "check/diagnostic_line.h"
#include "check/table_sinks.h"
#include "deck/deck_reader.h"
#include "sheet/sheet_parts.h"
#include "sheet/sign_design.h"
#include "sheet/sign_working.h"
#include "table/table_columns.h"

namespace {

// Appends whatever an OutputStream writer emits to a string the caller owns; it holds only a
// reference, so that string must outlive the stream, as rowLines does in checkDeckForPage.
class StringStream : public OutputStream {
 public:
  explicit StringStream(std::string& into) : into_(into) {}
  void write(std::string_view bytes) override { into_.append(bytes); }

 private:
  std::string& into_;
};

// Writes a quoted key and its colon only; every caller adds the comma between members itself.
void appendKey(std::string& out, std::string_view key) {
  appendJsonString(out, key);
  out += ':';
}

void appendNumberMember(std::string& out, std::string_view key, long value) {
  appendKey(out, key);
  appendInteger(out, value);
}

// Skipped breaks out of the switch to the final return, so it and any value outside the listed
// cases both give "skipped".
std::string_view roleWord(CardRole role) {
  switch (role) {
    case CardRole::Control:
      return "control";
    case CardRole::Soil:
      return "soil";
    case CardRole::Sign:
      return "sign";
    case CardRole::Sentinel:
      return "sentinel";
    case CardRole::Skipped:
      break;
  }
  return "skipped";
}

// One finding as the document's object; its text is the checker's own line.
void appendFinding(std::string& out, std::string_view shownDeck, const Finding& finding) {
  out += '{';
  appendKey(out, "kind");
  appendJsonString(out, kindEntry(finding.kind).name);
  out += ',';
  appendNumberMember(out, "line", finding.line);
  out += ',';
  appendNumberMember(out, "column", finding.column);
  out += ',';
  appendKey(out, "severity");
  appendJsonString(out, severityWord(finding.severity));
  out += ',';
  // The message is passed through appendPrintable before quoting, while "text" carries the
  // checker's whole diagnostic line for the same finding.
  std::string message;
  appendPrintable(message, finding.message);
  appendKey(out, "message");
  appendJsonString(out, message);
  out += ',';
  std::string line = diagnosticLine(shownDeck, finding);
  // Only one trailing newline is dropped, and an empty line stays empty.
  if (!line.empty() && line.back() == '\n') line.pop_back();
  appendKey(out, "text");
  appendJsonString(out, line);
  out += '}';
}

void appendField(std::string& out, const FieldView& field) {
  out += '{';
  appendKey(out, "name");
  appendJsonString(out, field.name);
  out += ',';
  appendKey(out, "unit");
  appendJsonString(out, field.unit);
  out += ',';
  appendNumberMember(out, "first", field.firstColumn);
  out += ',';
  // The last column comes from shownLastColumn rather than from a stored member of the field.
  appendNumberMember(out, "last", shownLastColumn(field));
  out += ',';
  appendKey(out, "keyed");
  appendJsonString(out, field.text);
  out += ',';
  appendKey(out, "number");
  out += field.real ? "true" : "false";
  out += ',';
  appendKey(out, "value");
  // "value" is null unless the field is a number and holds a parsed value, so a numeric field left
  // unread still gives null.
  if (field.real && field.value)
    appendJsonString(out, shortestDecimal(*field.value));
  else
    out += "null";
  out += '}';
}

// The findings of the deck: counted all, the first `kept` listed.
class FindingList {
 public:
  FindingList(std::string_view shownDeck, long kept) : shownDeck_(shownDeck), kept_(kept) {}
  // Every finding reaches add, but only the first kept_ are written out. With kept_ 2 and three
  // findings, the first is written bare, the second after a comma, and the third is dropped, so
  // listed() returns 2. With kept_ 0 nothing is ever written.
  void add(const Finding& finding) {
    if (listed_ >= kept_) return;
    // The post-increment puts a comma before every entry except the first.
    if (listed_++ > 0) json_ += ',';
    appendFinding(json_, shownDeck_, finding);
  }
  const std::string& json() const { return json_; }
  long listed() const { return listed_; }

 private:
  std::string_view shownDeck_;
  long kept_;
  long listed_ = 0;
  std::string json_;
};

// The cards of the window, each with its role, its fields and its findings.
class WindowCards : public CheckSink {
 public:
  WindowCards(std::string_view shownDeck, const PageWindow& window, FindingList& list)
      : shownDeck_(shownDeck), window_(window), list_(list) {}
  void deckStarted(const DeckInfo&) override {}
  // Findings of every card go to the list, inside the window or not, so the list holds the deck's
  // first findings in walk order. A card is written out only if its line lies in
  // firstLine..lastLine, and PageWindow's defaults of 1..0 admit none.
  void cardChecked(const CheckedCard& card) override {
    for (const Finding& finding : card.findings) list_.add(finding);
    if (card.view.line < window_.firstLine || card.view.line > window_.lastLine) return;
    appendCard(card);
  }
  void deckFinding(const Finding& finding) override { list_.add(finding); }
  void deckFinished(const DeckSummary&) override {}
  // A design's verdict takes its working read back, as on the sheet.
  bool wantsSolveTrace() const override { return true; }
  const std::string& json() const { return json_; }

 private:
  void appendCard(const CheckedCard& card) {
    const CardView& view = card.view;
    // Commas are placed by whether json_ is empty yet, which holds because each card writes a
    // non-empty object.
    if (!json_.empty()) json_ += ',';
    json_ += '{';
    appendNumberMember(json_, "line", view.line);
    json_ += ',';
    appendKey(json_, "role");
    appendJsonString(json_, roleWord(view.role));
    json_ += ',';
    appendKey(json_, "caption");
    appendJsonString(json_, cardRoleCaption(card));
    json_ += ',';
    appendKey(json_, "problem");
    // "problem" is null unless the card belongs to a problem whose index is above 0.
    if (card.problem != nullptr && card.problem->index > 0) {
      std::string number;
      appendShown(number, trimmed(card.problem->number));
      appendJsonString(json_, number);
    } else {
      json_ += "null";
    }
    json_ += ",\"fields\":[";
    // A skipped card that is no control card has no fields, as in the listing.
    const bool whole = view.role == CardRole::Skipped && (view.record.empty() || view.record.front() != '*');
    for (size_t i = 0; !whole && i < view.fieldCount; ++i) {
      if (i > 0) json_ += ',';
      appendField(json_, view.fields[i]);
    }
    json_ += "],\"verdict\":";
    appendVerdictOf(card);
    json_ += ",\"broms\":";
    appendBromsOf(card);
    json_ += ",\"findings\":[";
    bool first = true;
    for (const Finding& finding : card.findings) {
      if (!first) json_ += ',';
      first = false;
      appendFinding(json_, shownDeck_, finding);
    }
    json_ += "]}";
  }

  // A sign's verdict as the sheet gives it: {"kind", "result", "reasons"}.
  void appendVerdictOf(const CheckedCard& card) {
    // Cards without both a sign row and a problem are no signs, and their verdict is null.
    if (card.row == nullptr || card.problem == nullptr) {
      json_ += "null";
      return;
    }
    const SignRow& row = *card.row;
    // The design is built from the row and its problem, and workDesign runs before judgeVerdict
    // and verdictResult read the design; workDesign's return value is discarded.
    SignDesign design{card.view.line, row.sign, card.problem->soil, card.problem->coefficients,
                      row.outcome, missReasonWords(row.missReason), kDefaultBuildStep, row.trace, {}};
    // Only the window's cards: a what-if or a screenful, never the deck.
    (void)workDesign(design);
    const SignVerdict verdict = judgeVerdict(design, card.findings);
    json_ += "{\"kind\":";
    appendJsonString(json_, verdictKind(verdict));
    json_ += ",\"result\":";
    appendJsonString(json_, verdictResult(design, verdict));
    json_ += ",\"reasons\":[";
    for (size_t i = 0; i < verdict.reasons.size(); ++i) {
      if (i > 0) json_ += ',';
      appendJsonString(json_, verdict.reasons[i]);
    }
    json_ += "]}";
  }

  // Broms' depth beside a sign's design, or why there is none:
  // {"depth": FT or null, "reason"}.
  void appendBromsOf(const CheckedCard& card) {
    if (card.row == nullptr || card.problem == nullptr) {
      json_ += "null";
      return;
    }
    // "depth" is null when broms has no depth, and "reason" is always written from the soil case.
    const BromsDepth& broms = card.row->broms;
    json_ += "{\"depth\":";
    if (broms.hasDepth())
      appendJsonString(json_, shortestDecimal(broms.depth));
    else
      json_ += "null";
    json_ += ",\"reason\":";
    appendJsonString(json_, bromsReason(broms.soilCase));
    json_ += '}';
  }

  std::string_view shownDeck_;
  const PageWindow& window_;
  FindingList& list_;
  std::string json_;
};

// Hands the table sink the first rows and the window's, and counts every
// sign: a deck of 10 000 signs makes a screenful of rows, not megabytes of
// them. Every card that is no sign's goes on, as a row is made from what
// the cards before it held.
class ShownRows : public CheckSink {
 public:
  ShownRows(CheckSink& table, const PageWindow& window) : table_(table), window_(window) {}
  void deckStarted(const DeckInfo& deck) override { table_.deckStarted(deck); }
  void cardChecked(const CheckedCard& card) override {
    const bool sign = card.row != nullptr && card.problem != nullptr;
    const bool inWindow = card.view.line >= window_.firstLine && card.view.line <= window_.lastLine;
    if (!sign || rows_ < window_.rowsKept || inWindow) table_.cardChecked(card);
    if (sign) ++rows_;
  }
  void deckFinding(const Finding& finding) override { table_.deckFinding(finding); }
  void deckFinished(const DeckSummary& summary) override { table_.deckFinished(summary); }
  long rows() const { return rows_; }

 private:
  CheckSink& table_;
  const PageWindow& window_;
  long rows_ = 0;
};

// The parts the calculation sheet lists for printing it, cut by the same
// library class as the sheet's, so that the page offers exactly those. Like
// the sheet's first walk, it counts the cards after signfound's stop too.
class SheetPartsSink : public CheckSink {
 public:
  // Resetting at each deck start keeps parts from an earlier walk out of this one.
  void deckStarted(const DeckInfo&) override { parts_ = SheetParts{}; }
  void cardChecked(const CheckedCard& card) override { parts_.cardChecked(card); }
  void deckFinding(const Finding&) override {}
  void deckFinished(const DeckSummary&) override {
    // Parts are turned into JSON only here, so json() stays empty until the walk finishes.
    for (const SheetPart& part : parts_.finish()) {
      if (!json_.empty()) json_ += ',';
      json_ += '{';
      appendNumberMember(json_, "firstLine", part.firstLine);
      json_ += ',';
      appendNumberMember(json_, "lastLine", part.lastLine);
      json_ += ',';
      appendNumberMember(json_, "firstProblem", part.firstProblem);
      json_ += ',';
      appendNumberMember(json_, "lastProblem", part.lastProblem);
      json_ += ',';
      appendNumberMember(json_, "signs", part.signs);
      json_ += '}';
    }
  }
  bool wantsCardsAfterStop() const override { return true; }
  const std::string& json() const { return json_; }

 private:
  std::string json_;
  SheetParts parts_;
};

// Hands the one walk on to each of the page's sinks; the cards after
// signfound's stop only to those that ask for them.
class EverySink : public CheckSink {
 public:
  EverySink(std::initializer_list<CheckSink*> sinks) : sinks_(sinks) {}
  // afterStop_ is cleared at each deck, so a stop in one walk does not silence the next.
  void deckStarted(const DeckInfo& deck) override {
    afterStop_ = false;
    for (CheckSink* sink : sinks_) sink->deckStarted(deck);
  }
  void cardChecked(const CheckedCard& card) override {
    for (CheckSink* sink : sinks_)
      if (!afterStop_ || sink->wantsCardsAfterStop()) sink->cardChecked(card);
  }
  // The combined sink asks for the cards after the stop if any sink it holds does.
  bool wantsCardsAfterStop() const override {
    for (const CheckSink* sink : sinks_)
      if (sink->wantsCardsAfterStop()) return true;
    return false;
  }
  // Only sinks that asked for the later cards are told that they follow.
  void cardsAfterStopFollow() override {
    afterStop_ = true;
    for (CheckSink* sink : sinks_)
      if (sink->wantsCardsAfterStop()) sink->cardsAfterStopFollow();
  }
  void deckFinding(const Finding& finding) override {
    for (CheckSink* sink : sinks_) sink->deckFinding(finding);
  }
  // The solve trace is asked for when any sink wants it; WindowCards does, so its verdicts get the
  // trace.
  bool wantsSolveTrace() const override {
    for (const CheckSink* sink : sinks_)
      if (sink->wantsSolveTrace()) return true;
    return false;
  }
  void deckFinished(const DeckSummary& summary) override {
    for (CheckSink* sink : sinks_) sink->deckFinished(summary);
  }

 private:
  std::vector<CheckSink*> sinks_;
  bool afterStop_ = false;
};

// The JSON Lines of the table as the members of an array.
void appendRowsArray(std::string& out, std::string_view lines) {
  // Each non-empty line is copied as it stands as one member, so every line must already be a JSON
  // value. For example, "a\n\nb" gives [a,b].
  out += '[';
  bool first = true;
  while (!lines.empty()) {
    const size_t end = lines.find('\n');
    const std::string_view row = lines.substr(0, end);
    if (!row.empty()) {
      if (!first) out += ',';
      first = false;
      out.append(row);
    }
    // A last line without a newline is still taken before the loop ends.
    if (end == std::string_view::npos) break;
    lines.remove_prefix(end + 1);
  }
  out += ']';
}

// "unread" outranks the counts. It is chosen when the summary's error is a read error or out of
// memory, or when the reader reports a read error. Otherwise any error gives "errors", then any
// warning gives "warnings", and anything else is "clean".
std::string_view statusWord(const DeckSummary& summary, const DeckReader& reader) {
  if (summary.errorNumber == err::kReadError || summary.errorNumber == err::kBufferOutOfMemory ||
      reader.readErrorNumber() != 0)
    return "unread";
  return summary.errors > 0 ? "errors" : summary.warnings > 0 ? "warnings" : "clean";
}

}  // namespace

// The sinks refer to one another, to window and to shownDeck, so all of them must stay alive on
// this frame until the document is built.
std::string checkDeckForPage(int deckFd, const DeckInfo& deck, const PageWindow& window) {
  const std::string_view name = deck.name;
  std::string shownDeck;
  appendShown(shownDeck, shownDeckName(name));
  std::string rowLines;
  StringStream rowText(rowLines);
  TableSink table(rowText, TableFormat::Json);
  ShownRows rows(table, window);
  FindingList findings(shownDeck, window.findingsKept);
  WindowCards cards(shownDeck, window, findings);
  SheetPartsSink parts;
  EverySink every{&cards, &rows, &parts};
  DeckReader reader(deckFd, DeckSource::File, unit::kDeck, std::string(name));
  // The reader is capped at kCheckedLineBytes, the same limit page_compare sets on its readers.
  reader.keepAtMost(kCheckedLineBytes);
  const DeckSummary summary = walkDeckInto(reader, deck, every);

  std::string out = "{";
  appendKey(out, "status");
  appendJsonString(out, statusWord(summary, reader));
  // "signs" is the total counted by ShownRows, not the number of rows listed, and "findingsKept"
  // is the number actually listed.
  for (const auto& [key, value] : {std::pair<std::string_view, long>{"lines", summary.lines},
                                   {"signs", rows.rows()},
                                   {"errors", summary.errors},
                                   {"warnings", summary.warnings},
                                   {"notes", summary.notes},
                                   {"findingsKept", findings.listed()}}) {
    out += ',';
    appendNumberMember(out, key, value);
  }
  // The unit of each column of the rows, as the table's header names it.
  out += ",\"rowUnits\":{";
  for (const TableColumnEntry& column : kTableColumnTable) {
    // A comma goes before each column except the one equal to TableColumn{}, which must be the
    // table's first entry for the object to be well formed.
    if (column.column != TableColumn{}) out += ',';
    appendKey(out, column.name);
    appendJsonString(out, column.unit);
  }
  out += "},\"findings\":[";
  out += findings.json();
  out += "],\"cards\":[";
  out += cards.json();
  out += "],\"rows\":";
  // The table's JSON Lines become the "rows" array; its objects appear in the order the table sink
  // wrote them.
  appendRowsArray(out, rowLines);
  out += ",\"parts\":[";
  out += parts.json();
  out += "]}";
  return out;
}
