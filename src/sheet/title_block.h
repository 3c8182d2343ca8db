// The title block of the calculation sheet: project, structure, prepared by,
// checked by, date and revision, on the first page and in the margin of
// every printed page, and the lines to sign at the end of each problem.
// Values come from the command line; one not given is a blank line to fill
// in by hand.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TitleBlock {
  std::optional<std::string> agency;
  std::optional<std::string> project;
  std::optional<std::string> structure;
  std::optional<std::string> preparedBy;
  std::optional<std::string> checkedBy;
  std::optional<std::string> revision;
};

// `text` as the sheet shows option text: valid UTF-8 letters as they are;
// control characters, invisible or direction-changing characters and bytes
// that are not UTF-8 as \xNN or \u{XXXX}. Not yet escaped for HTML or CSS.
std::string shownOptionText(std::string_view text);

// The title block as a table, for the top of the sheet: its Date left blank
// for the signer; `made`, the day the sheet was made, in a row of its own.
void appendTitleBlock(std::string& out, const TitleBlock& block, std::string_view made);

// The title block's words for a page margin, as the inside of a CSS string:
// project, structure and revision for the top; preparer, checker, a blank
// date and the day made for the bottom.
void appendTitleMargin(std::string& out, const TitleBlock& block, std::string_view made, bool top);

// The lines to sign and date for the preparer and the checker, and a box
// for the engineer's seal.
void appendSignOff(std::string& out, const TitleBlock& block);
