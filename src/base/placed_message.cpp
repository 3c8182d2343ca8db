#include "base/placed_message.h"

#include "base/text_forms.h"

void appendMessageLine(std::string& out, std::string_view shownName, const PlacedMessage& said) {
  out += shownName;
  out += ':';
  appendInteger(out, said.line);
  out += ':';
  appendInteger(out, said.column);
  out += ": ";
  out += severityWord(said.severity);
  out += ": ";
  // The message shows its source's text already; only a stray byte is escaped.
  appendPrintable(out, said.message);
}
