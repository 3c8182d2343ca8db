/*
 * Escapes text for the HTML sheet and for CSS strings. Printable ASCII goes through one escaping
 * switch. Every other byte becomes a span whose tooltip comes from byteTitle: appendDeckHtml shows
 * it in the diagnostics' text form, and appendCardCells shows it as a one-cell glyph in the card
 * grid. appendCssString first turns bytes into shown text, then escapes that with appendCssText.
 */
#include "sheet/html_text.h"

#include "base/text_forms.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Only 0x20 to 0x7E count as printable, so tab, carriage return, DEL and every byte of 128 or more
// get a mark.
bool printable(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// What a byte is, for the tooltip of its mark.
std::string byteTitle(unsigned char byte) {
  std::string title;
  if (byte == '\t')
    title = "tab, ";
  else if (byte == '\r')
    title = "carriage return, ";
  else if (byte == 0x1A)
    title = "control-Z, ";
  else if (byte < 0x20 || byte == 0x7F)
    title = "control byte, ";
  else
    title = "byte above 127, ";
  title += "hexadecimal ";
  // The high and low halves of the byte pick the two digits, so 0xE9 gives "E9".
  title += kHex[byte >> 4];
  title += kHex[byte & 0xF];
  return title;
}

void appendEscapedChar(std::string& out, char c) {
  switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
  }
}

}  // namespace

void appendHtmlEscaped(std::string& out, std::string_view text) {
  for (char c : text) appendEscapedChar(out, c);
}

void appendDeckHtml(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (printable(byte)) {
      appendEscapedChar(out, c);
      continue;
    }
    std::string shown;
    appendShown(shown, std::string_view(&c, 1));
    out += "<span class=\"byte\" title=\"" + byteTitle(byte) + "\">" + shown + "</span>";
  }
}

void appendCardCells(std::string& out, std::string_view bytes) {
  for (char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (printable(byte)) {
      appendEscapedChar(out, c);
      continue;
    }
    out += "<span class=\"nb\" title=\"" + byteTitle(byte) + "\">";
    if (byte == '\t') {
      out += "\xE2\x86\x92";  // a rightwards arrow, as editors show a tab
    } else if (byte < 0x20 || byte == 0x7F) {
      out += "<i>^";
      // Caret form adds 0x40: byte 0x01 shows as ^A, 0x1A as ^Z, and DEL as ^?.
      out += byte == 0x7F ? '?' : static_cast<char>(byte + 0x40);
      out += "</i>";
    } else {
      out += "<i>";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      out += "</i>";
    }
    out += "</span>";
  }
}

void appendCssString(std::string& out, std::string_view bytes) {
  std::string shown;
  appendShown(shown, bytes);
  appendCssText(out, shown);
}

void appendCssText(std::string& out, std::string_view shown) {
  for (char c : shown) {
    const unsigned char byte = static_cast<unsigned char>(c);
    // A hexadecimal escape ends at the blank after it.
    if (c == '"' || c == '\\' || c == '<' || c == '>' || c == '&' || c == '\'' || byte < 0x20) {
      // The escape is written as backslash, two hex digits and a space. For example, a double
      // quote followed by A becomes \22, a space, then A, so the A is not read as part of the
      // escape.
      out += '\\';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
      out += ' ';
    } else {
      out += c;
    }
  }
}
