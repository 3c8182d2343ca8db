// Every sign card solved or missed as a table row: CSV (RFC 4180, a header
// row, CRLF) or JSON Lines (one object a line). The numbers are the solver's
// and the report line is the report's own, built by the same code.
#pragma once

#include <string>

#include "check/check_sink.h"
#include "check/output_stream.h"

enum class TableFormat { Csv, Json };

class TableSink : public CheckSink {
 public:
  TableSink(OutputStream& out, TableFormat format) : out_(out), format_(format) {}

  void deckStarted(const DeckInfo& deck) override;
  void cardChecked(const CheckedCard& card) override;
  void deckFinding(const Finding&) override {}
  void deckFinished(const DeckSummary&) override { flush(); }

 private:
  void appendRow(const ProblemContext& problem, const SignRow& row);
  void flush();

  OutputStream& out_;
  TableFormat format_;
  bool headerWritten_ = false;
  std::string deck_;
  std::string buffer_;
};

// The columns of a row, in order.
inline constexpr std::string_view kTableColumns[] = {
    "deck", "line", "problem", "title",
    "area", "height", "start_depth", "intensity", "k", "target_base",
    "friction_angle", "cohesion", "unit_weight", "safety_factor",
    "cohesion_term", "friction_term", "reported_friction_angle",
    "outcome", "miss_reason", "depth", "flange", "base",
    "depth_increases", "target_moves", "newton_steps", "report_line",
};

// Appends `text` as one CSV field: quoted when it holds a comma, a quote or a
// line end, its quotes doubled; a text that a spreadsheet would take for a
// formula (it begins with =, +, -, @, a tab or a carriage return) gets a
// leading apostrophe. Control bytes other than a line feed are shown as the
// text format shows them (\t, \r, \xNN), so no terminal acts on them.
void appendCsvText(std::string& out, std::string_view text);

// Appends `text` as a JSON string; bytes above 127 are taken as Latin-1.
void appendJsonString(std::string& out, std::string_view text);
