#include "check/diagnostic_line.h"

#include "check/text_forms.h"

void appendDiagnosticLine(std::string& out, std::string_view shownDeck, const Finding& finding) {
  out += shownDeck;
  out += ':';
  appendInteger(out, finding.line);
  out += ':';
  appendInteger(out, finding.column);
  out += ": ";
  out += severityWord(finding.severity);
  out += ": ";
  // The message shows the deck's text already; only a stray byte is escaped.
  appendPrintable(out, finding.message);
  out += " [";
  out += kindEntry(finding.kind).name;
  out += "]\n";
}

std::string diagnosticLine(std::string_view shownDeck, const Finding& finding) {
  std::string line;
  appendDiagnosticLine(line, shownDeck, finding);
  return line;
}
