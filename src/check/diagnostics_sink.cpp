#include "check/diagnostics_sink.h"

#include <cstdio>

#include "check/text_forms.h"

namespace {

void pad(std::string& out, size_t from, size_t width) {
  if (out.size() - from < width) out.append(width - (out.size() - from), ' ');
}

}  // namespace

std::string diagnosticLine(std::string_view shownDeck, const Finding& finding) {
  std::string line(shownDeck);
  line += ':' + std::to_string(finding.line) + ':' + std::to_string(finding.column) + ": ";
  line += severityWord(finding.severity);
  line += ": ";
  // The message shows the deck's text already; only a stray byte is escaped.
  appendPrintable(line, finding.message);
  line += " [";
  line += kindEntry(finding.kind).name;
  line += "]\n";
  return line;
}

void DiagnosticsSink::deckStarted(const DeckInfo& deck) {
  deck_.clear();
  appendShown(deck_, shownDeckName(deck.name));
}

void DiagnosticsSink::appendFinding(const Finding& finding) { buffer_ += diagnosticLine(deck_, finding); }

void DiagnosticsSink::appendCard(const CheckedCard& card) {
  const CardView& view = card.view;
  buffer_ += deck_ + ':' + std::to_string(view.line) + ": ";
  buffer_ += cardRoleCaption(card);
  if (card.problem != nullptr && view.role != CardRole::Control) {
    buffer_ += " (problem ";
    appendShown(buffer_, trimmed(card.problem->number));
    buffer_ += ')';
  }
  buffer_ += '\n';
  // A skipped card that is no control card is shown whole: a comment split
  // into marker, code and number would only be noise.
  if (view.role == CardRole::Skipped && (view.record.empty() || view.record.front() != '*')) {
    buffer_ += "    text                   ";
    buffer_ += quoted(view.record);
    buffer_ += '\n';
    return;
  }
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    size_t start = buffer_.size();
    buffer_ += "    ";
    buffer_ += field.name;
    pad(buffer_, start, 20);
    start = buffer_.size();
    buffer_ += std::to_string(field.firstColumn) + '-' + std::to_string(shownLastColumn(field));
    pad(buffer_, start, 7);
    start = buffer_.size();
    buffer_ += quoted(field.text);
    if (field.real) {
      pad(buffer_, start, 12);
      buffer_ += ' ';
      if (field.value) {
        buffer_ += shortestDecimal(*field.value);
        if (!field.unit.empty()) buffer_ += ' ' + std::string(field.unit);
      } else {
        buffer_ += "not a number";
      }
      if (field.impliedDecimals) buffer_ += "  (implied decimals)";
      if (field.endedByComma) buffer_ += "  (ended by a comma)";
      if (field.cut) buffer_ += "  (number cut at the edge)";
    }
    buffer_ += '\n';
  }
  if (card.row != nullptr) {
    buffer_ += "    report line         \"";
    appendShown(buffer_, card.row->reportLine);
    buffer_ += "\"\n";
  }
}

void DiagnosticsSink::cardChecked(const CheckedCard& card) {
  if (listCards_) appendCard(card);
  for (const Finding& finding : card.findings) appendFinding(finding);
  if (buffer_.size() >= 32 * 1024 || !listCards_) flush();
}

void DiagnosticsSink::deckFinding(const Finding& finding) {
  appendFinding(finding);
  flush();
}

void DiagnosticsSink::deckFinished(const DeckSummary&) { flush(); }

void DiagnosticsSink::flush() {
  if (buffer_.empty()) return;
  out_.write(buffer_);
  buffer_.clear();
}
