// Every sign card solved or missed as a table row: CSV (RFC 4180, a header
// row, CRLF) or JSON Lines (one object a line), its columns those of
// table/table_columns.def. The numbers are the solver's and the report line
// is the report's own, built by the same code.
#pragma once

#include <array>
#include <string>

#include "check/card_fields.h"
#include "check/check_sink.h"
#include "check/row_findings.h"
#include "base/output_stream.h"
#include "base/text_forms.h"
#include "table/table_columns.h"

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
  void appendRow(const ProblemContext& problem, const SignRow& row);
  void diagnose(const Finding& finding);
  void flush();

  OutputStream& out_;
  TableFormat format_;
  OutputStream* diagnostics_;
  bool headerWritten_ = false;
  std::string deck_;
  std::string shownDeck_;  // as the diagnostics show it
  long rows_ = 0;          // of the current deck
  bool rowsStopped_ = false;  // the current deck met signfound's stop
  RowFindings findings_;
  std::string buffer_;  // rows waiting to be written
};

// The sign card's and the soil card's fields as the table's columns, in the
// order of the card layouts.
inline constexpr const std::array<TableColumn, 6>& kSignInputColumns = kSignFieldColumns;
inline constexpr const std::array<TableColumn, 4>& kSoilInputColumns = kSoilFieldColumns;

// Appends `text` as one CSV field: quoted when it holds a comma, a quote or a
// line end, its quotes doubled; a text that a spreadsheet would take for a
// formula (it begins with =, +, -, @, a tab or a carriage return) gets a
// leading apostrophe. Control bytes other than a line feed are shown as the
// text format shows them (\t, \r, \xNN), so no terminal acts on them.
void appendCsvText(std::string& out, std::string_view text);

// Appends `text` as a JSON string; bytes above 127 are taken as Latin-1.
void appendJsonString(std::string& out, std::string_view text);
