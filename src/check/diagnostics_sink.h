// Findings as lines in the form compilers use, which editors and CI annotate:
//   DECK:LINE:COLUMN: error|warning|note: message [kind]
// and, with the card listing on, every card with its fields before them.
#pragma once

#include <string>

#include "check/check_sink.h"
#include "base/output_stream.h"
#include "base/text_forms.h"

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
  void appendFieldLine(const FieldView& field);
  void flush();

  OutputStream& out_;
  bool listCards_;
  std::string deck_;    // shown safely
  std::string buffer_;  // the lines of one card, written together
  std::string line_;     // room for one field's line
  std::string escaped_;  // a field's text as shown
  long problemLine_ = 0;        // the problem whose caption is kept
  std::string problemNumber_;
  std::string problemCaption_;  // " (problem NUMBER)"
};
