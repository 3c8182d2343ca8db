/*
 * Writes the sheet's title block, its page margins and its sign-off lines from the optional values
 * in a TitleBlock. Every given value passes through shownOptionText before any HTML escaping. That
 * function turns bytes that are not valid UTF-8, backslashes, tabs, and invisible or reordering
 * code points into visible escapes, so the printed text shows what was given. An absent or empty
 * value prints as a blank cell or as a line to write on.
 */
#include "sheet/title_block.h"

#include <cstdint>

#include "sheet/html_text.h"

namespace {

constexpr char kHex[] = "0123456789ABCDEF";
// What an unfilled value prints as: a line to write on.
constexpr std::string_view kBlank = "____________________";

// Writes one byte as a backslash, an x and two upper-case hex digits.
void appendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

// Whether a code point would hide or reorder the text around it.
bool isHidden(uint32_t c) {
  // Covers the C0 controls, DEL and the C1 controls, zero-width and direction marks, bidirectional
  // embeddings and overrides, the U+2060 to U+206F invisibles and isolates, the byte order mark,
  // and the interlinear annotation characters.
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB);
}

// The length of the valid UTF-8 sequence at `text`, and its code point; 0
// when it is not one (overlong, a surrogate, beyond U+10FFFF, cut short).
size_t utf8Sequence(std::string_view text, uint32_t& code) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  uint32_t min = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // Leads 0xC0 and 0xC1 are refused outright because they can only start overlong two-byte forms.
  // The min check below catches longer overlong forms: E0 80 80 decodes to 0, which is below
  // 0x800.
  if (lead >= 0xC2 && lead <= 0xDF) { length = 2; code = lead & 0x1F; min = 0x80; }
  else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; code = lead & 0x0F; min = 0x800; }
  else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; code = lead & 0x07; min = 0x10000; }
  else return 0;
  // A sequence cut off by the end of the text is refused rather than read past.
  if (text.size() < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

std::string shownOrBlank(const std::optional<std::string>& value) {
  return value && !value->empty() ? shownOptionText(*value) : std::string(kBlank);
}

void appendRow(std::string& out, std::string_view key, std::string_view label,
               const std::optional<std::string>& value) {
  const bool given = value && !value->empty();
  out += "<tr class=\"" + std::string(key) + "\"><th>";
  out += label;
  out += "</th><td class=\"";
  out += given ? "given" : "blank";
  out += "\">";
  if (given) appendHtmlEscaped(out, shownOptionText(*value));
  out += "</td></tr>";
}

}  // namespace

std::string shownOptionText(std::string_view text) {
  std::string shown;
  for (size_t at = 0; at < text.size();) {
    uint32_t code = 0;
    const size_t length = utf8Sequence(text.substr(at), code);
    // An invalid byte is escaped alone and decoding resumes at the next byte, so one bad byte
    // costs exactly one escape.
    if (length == 0) {
      appendByteEscape(shown, static_cast<unsigned char>(text[at]));
      ++at;
      continue;
    }
    if (code == '\\') {
      // The backslash is doubled so that a literal backslash in the text cannot be mistaken for
      // the start of an escape.
      shown += "\\\\";
    } else if (code == '\t') {
      shown += "\\t";
    } else if (isHidden(code)) {
      if (code < 0x80) {
        appendByteEscape(shown, static_cast<unsigned char>(code));
      } else {
        shown += "\\u{";
        // Four hex digits are enough because every hidden code point above 0x7F is at most 0xFFFB.
        for (int shift = 12; shift >= 0; shift -= 4) shown += kHex[(code >> shift) & 0xF];
        shown += '}';
      }
    } else {
      shown.append(text.substr(at, length));
    }
    at += length;
  }
  return shown;
}

void appendTitleBlock(std::string& out, const TitleBlock& block, std::string_view made) {
  out += "<table class=\"titleblock\"><tbody>";
  appendRow(out, "agency", "Agency", block.agency);
  appendRow(out, "project", "Project", block.project);
  appendRow(out, "structure", "Structure", block.structure);
  appendRow(out, "prepared", "Prepared by", block.preparedBy);
  appendRow(out, "checked", "Checked by", block.checkedBy);
  // The date is the signer's to write; the day the sheet was made is not it.
  appendRow(out, "date", "Date", std::nullopt);
  appendRow(out, "revision", "Revision", block.revision);
  // made is always passed as a value, so this row is blank only when the caller passes an empty
  // string.
  appendRow(out, "made", "Made", std::string(made));
  out += "</tbody></table>\n";
}

void appendTitleMargin(std::string& out, const TitleBlock& block, std::string_view made, bool top) {
  // The top margin leaves out a missing agency altogether, while a missing project, structure or
  // revision prints as a blank line.
  if (top)
    appendCssText(out, (block.agency && !block.agency->empty() ? shownOptionText(*block.agency) + "    " : std::string()) +
                           "Project: " + shownOrBlank(block.project) + "    Structure: " + shownOrBlank(block.structure) +
                           "    Rev. " + shownOrBlank(block.revision));
  else
    appendCssText(out, "Prepared by: " + shownOrBlank(block.preparedBy) + "    Checked by: " +
                           shownOrBlank(block.checkedBy) + "    Date: " + std::string(kBlank) + "    made " +
                           std::string(made));
}

void appendSignOff(std::string& out, const TitleBlock& block) {
  out += "<div class=\"signoff\"><div class=\"lines\">";
  // Pointers into block let both roles share one loop without copying the optional names.
  const std::pair<const char*, const std::optional<std::string>*> roles[] = {{"Prepared by", &block.preparedBy},
                                                                             {"Checked by", &block.checkedBy}};
  for (const auto& [role, name] : roles) {
    out += "<p><span class=\"role\">";
    out += role;
    out += "</span> <span class=\"fill name\">";
    if (*name && !(*name)->empty()) appendHtmlEscaped(out, shownOptionText(**name));
    out += "</span> <span class=\"role\">signature</span> <span class=\"fill sig\"></span> "
           "<span class=\"role\">date</span> <span class=\"fill day\"></span></p>";
  }
  // Left empty for the stamp; named with the agency when one is given.
  out += "</div><div class=\"seal\"><span class=\"role\">seal</span>";
  if (block.agency && !block.agency->empty()) {
    out += "<span class=\"sealagency\">";
    appendHtmlEscaped(out, shownOptionText(*block.agency));
    out += "</span>";
  }
  out += "</div></div>\n";
}
