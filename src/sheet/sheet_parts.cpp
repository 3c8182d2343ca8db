/*
 * Parses the text of a line range and cuts a deck into printable parts as its cards arrive.
 * SheetParts::cardChecked must be called once per card in deck order. It keeps the open part's
 * last control card in start_, and when a sign card finds the part full it closes the part, either
 * at that control card or at the sign itself, and opens the next. finish must follow the last card
 * so that the last part gets its end line.
 */
#include "sheet/sheet_parts.h"

#include <charconv>
#include <string>

namespace {

// The digit check on the first character rejects "-5" and "+5", which from_chars would otherwise
// read. The whole text must be consumed and the value must be at least 1, so "0", "12a" and an
// overflowing number all fail.
bool parseLine(std::string_view text, long& line) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), line);
  return error == std::errc() && end == text.data() + text.size() && line >= 1;
}

}  // namespace

bool parseLineRange(std::string_view text, LineRange& range) {
  LineRange parsed;
  const size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    if (!parseLine(text, parsed.first)) return false;
    parsed.last = parsed.first;
  } else {
    if (!parseLine(text.substr(0, dash), parsed.first)) return false;
    const std::string_view last = text.substr(dash + 1);
    // An empty text after the dash, as in "40-", keeps last at the default maximum, which means
    // the deck's end; "5-3" fails on the next line.
    if (!last.empty() && !parseLine(last, parsed.last)) return false;
    if (parsed.last < parsed.first) return false;
  }
  // range is written only on success, so a bad text leaves the caller's range as it was.
  range = parsed;
  return true;
}

void SheetParts::cardChecked(const CheckedCard& card) {
  const long line = card.view.line;
  const int problem = card.problem != nullptr ? card.problem->index : 0;
  if (parts_.empty()) parts_.push_back(SheetPart{1, 0, 0, 0, 0});
  // signsBefore and problemBefore record the part as it stood before this problem, so a later cut
  // here can hand the problem's signs to the next part and restore the closed part's last problem.
  if (card.view.role == CardRole::Control) start_ = ProblemStart{line, problem, parts_.back().signs, problem_};
  if (card.view.role == CardRole::Sign && parts_.back().signs >= signsPerPart_) {
    SheetPart& full = parts_.back();
    SheetPart next{line, 0, problem, problem, 0};
    // The cut goes to the control card only when it lies past the part's first line and leaves the
    // part at least half full. With 500 per part, a problem begun after 300 signs moves whole to
    // the next part; one begun after 100 stays, and the cut falls at this sign.
    if (start_.line > full.firstLine && 2 * start_.signsBefore >= signsPerPart_) {
      next = SheetPart{start_.line, 0, start_.problem, problem, full.signs - start_.signsBefore};
      full.signs = start_.signsBefore;
      full.lastProblem = start_.problemBefore;
    }
    // The closed part ends on the line before the next part begins, so every card falls in exactly
    // one part.
    full.lastLine = next.firstLine - 1;
    parts_.push_back(next);
    // Clearing start_ keeps a control card of an earlier part from ever being used for a cut
    // again.
    start_ = ProblemStart{};
  }
  SheetPart& part = parts_.back();
  if (problem != 0) {
    if (part.firstProblem == 0) part.firstProblem = problem;
    part.lastProblem = problem;
    problem_ = problem;
  }
  if (card.view.role == CardRole::Sign) ++part.signs;
  lastLine_ = line;
}

const std::vector<SheetPart>& SheetParts::finish() {
  // A deck with no cards gives no parts.
  if (!parts_.empty()) parts_.back().lastLine = lastLine_;
  return parts_;
}

void appendLineRangeText(std::string& out, long first, long last) {
  out += first == last ? "line " : "lines ";
  out += std::to_string(first);
  if (first == last) return;
  out += "\xE2\x80\x93";
  out += last == LineRange{}.last ? std::string("end") : std::to_string(last);
}
