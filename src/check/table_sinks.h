// Every sign card solved or missed as a table row: CSV (RFC 4180, a header
// row, CRLF) or JSON Lines (one object a line). The numbers are the solver's
// and the report line is the report's own, built by the same code.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "check/card_fields.h"
#include "check/check_sink.h"
#include "base/output_stream.h"
#include "base/text_forms.h"

enum class TableFormat { Csv, Json };

// The rows go to `out`; where signfound would stop, and where a deck gives
// no row, a diagnostic line says so on `diagnostics` (when given), so that a
// table that ends early is never taken for a whole one.
class TableSink : public CheckSink {
 public:
  TableSink(OutputStream& out, TableFormat format, OutputStream* diagnostics = nullptr)
      : out_(out), format_(format), diagnostics_(diagnostics) {}

  void deckStarted(const DeckInfo& deck) override;
  void cardChecked(const CheckedCard& card) override;
  void deckFinding(const Finding& finding) override;
  void deckFinished(const DeckSummary& summary) override;
  // Only errors, and the notes that point at their problem, are said.
  bool readsNoteMessages() const override { return false; }

 private:
  void appendRow(const ProblemContext& problem, const SignRow& row, std::span<const Finding> findings);
  void diagnose(const Finding& finding);
  void flush();
  void put(std::string_view text);

  OutputStream& out_;
  TableFormat format_;
  OutputStream* diagnostics_;
  bool headerWritten_ = false;
  std::string deck_;
  std::string shownDeck_;  // as the diagnostics show it
  long rows_ = 0;          // of the current deck
  bool rowsStopped_ = false;  // the current deck met signfound's stop
  // Rows waiting to be written: the first used_ bytes of buffer_, which is
  // kept larger than that so that a row is written in room made for it.
  std::string buffer_;
  size_t used_ = 0;
  std::string reportField_;    // the row's report line and findings as written
  std::string findingsField_;
  // The deck's, the problem number's and the title's fields as written, kept
  // for the rows of the deck and of the problem of line problemLine_; empty
  // until written.
  std::string deckField_;
  long problemLine_ = 0;
  std::string problemField_;
  std::string titleField_;
  // The text of the last value of each number column, by its bits.
  struct NumberText {
    bool valid = false;
    uint32_t bits = 0;
    size_t length = 0;
    char text[kShortestDecimalRoom];
  };
  std::array<NumberText, 16> lastNumbers_;
};

// The columns of a row, in order.
inline constexpr std::string_view kTableColumns[] = {
    "deck", "line", "problem", "title",
    "area", "height", "start_depth", "intensity", "k", "target_base",
    "friction_angle", "cohesion", "unit_weight", "safety_factor",
    "cohesion_term", "friction_term", "reported_friction_angle",
    "outcome", "miss_reason", "depth", "flange", "base",
    "depth_increases", "target_moves", "newton_steps", "report_line", "findings",
};

// The columns of the inputs are the card tables' keys, in their order.
constexpr bool columnsFollowCardFields() {
  for (size_t i = 0; i < kSignFieldTable.size(); ++i)
    if (kTableColumns[4 + i] != kSignFieldTable[i].key) return false;
  for (size_t i = 0; i < kSoilFieldTable.size(); ++i)
    if (kTableColumns[10 + i] != kSoilFieldTable[i].key) return false;
  return true;
}
static_assert(columnsFollowCardFields());

// Appends `text` as one CSV field: quoted when it holds a comma, a quote or a
// line end, its quotes doubled; a text that a spreadsheet would take for a
// formula (it begins with =, +, -, @, a tab or a carriage return) gets a
// leading apostrophe. Control bytes other than a line feed are shown as the
// text format shows them (\t, \r, \xNN), so no terminal acts on them.
void appendCsvText(std::string& out, std::string_view text);

// Appends `text` as a JSON string; bytes above 127 are taken as Latin-1.
void appendJsonString(std::string& out, std::string_view text);
