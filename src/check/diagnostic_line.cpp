/*
 * Writes a finding as one diagnostic line: the message line from appendMessageLine, then the
 * kind's table name in brackets and a newline.
 */
#include "check/diagnostic_line.h"

void appendDiagnosticLine(std::string& out, std::string_view shownDeck, const Finding& finding) {
  appendMessageLine(out, shownDeck, finding);
  out += " [";
  out += kindEntry(finding.kind).name;
  out += "]\n";
}

std::string diagnosticLine(std::string_view shownDeck, const Finding& finding) {
  std::string line;
  appendDiagnosticLine(line, shownDeck, finding);
  return line;
}
