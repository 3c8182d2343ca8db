// Findings as lines in the form compilers use, which editors and CI annotate:
//   DECK:LINE:COLUMN: error|warning|note: message [kind]
// and, with the card listing on, every card with its fields before them.
#pragma once

#include <string>

#include "check/check_sink.h"
#include "check/output_stream.h"

class DiagnosticsSink : public CheckSink {
 public:
  DiagnosticsSink(OutputStream& out, bool listCards) : out_(out), listCards_(listCards) {}

  void deckStarted(const DeckInfo& deck) override;
  void cardChecked(const CheckedCard& card) override;
  void deckFinding(const Finding& finding) override;
  void deckFinished(const DeckSummary& summary) override;

 private:
  void appendFinding(const Finding& finding);
  void appendCard(const CheckedCard& card);
  void flush();

  OutputStream& out_;
  bool listCards_;
  std::string deck_;    // shown safely
  std::string buffer_;  // the lines of one card, written together
};

// Returns one finding as its diagnostic line, with the line end.
std::string diagnosticLine(std::string_view shownDeck, const Finding& finding);
