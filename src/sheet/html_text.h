// Text as it goes into the HTML sheet. Every byte read from a deck is data:
// it is escaped wherever it lands (element text, the page title, a CSS
// string) and never becomes markup, and a byte a reader could not see is
// shown as a mark rather than passed on.
#pragma once

#include <string>
#include <string_view>

// Appends text the sheet writes itself, with &, <, >, " and ' escaped.
void appendHtmlEscaped(std::string& out, std::string_view text);

// Appends bytes read from a deck as element text: printable ASCII escaped as
// above, every other byte as a marked element that shows it in the text
// forms of the diagnostics (\t, \r, \x1A, \xE9).
void appendDeckHtml(std::string& out, std::string_view bytes);

// Appends bytes read from a deck as one cell each of the monospaced card
// grid: printable ASCII escaped, every other byte as a one-column element
// that shows it (a tab as an arrow, a control byte in caret form, a byte
// above 127 in hexadecimal), so the columns after it stay in their place.
void appendCardCells(std::string& out, std::string_view bytes);

// Appends bytes as the inside of a double-quoted CSS string within a
// <style> element: shown as the diagnostics show them, with every character
// that could end the string or the element written as a CSS escape.
void appendCssString(std::string& out, std::string_view bytes);

// Appends text already shown safely (no byte a reader could not see) as the
// inside of a double-quoted CSS string, as above; other UTF-8 passes.
void appendCssText(std::string& out, std::string_view shown);
