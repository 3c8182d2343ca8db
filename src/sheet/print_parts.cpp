// Where a sheet is a part of its deck, and the parts a long sheet prints in.
#include "sheet/html_sink.h"

#include "base/text_forms.h"
#include "sheet/html_sink_layout.h"
#include "sheet/html_text.h"

using namespace sheet_layout;

// Formats the part's line range, lines_.first to lines_.last, with appendLineRangeText.
std::string HtmlSink::partLines() const {
  std::string text;
  appendLineRangeText(text, lines_.first, lines_.last);
  return text;
}

void HtmlSink::writePartLine() {
  // Only a sheet that is a part of its deck, and has a preview, says so. A whole sheet writes
  // nothing here.
  if (lines_.whole() || preview_ == nullptr) return;
  buffer_ += "<p class=\"part\">This sheet is a part: " + partLines() + " of the deck's " +
             std::to_string(preview_->lastLine()) + ", ";
  const auto& problems = preview_->problems;
  // The count includes problems the preview does not list. With a first index of 4, three listed
  // and two not listed, the line reads problems 4 to 8. This assumes the indices run on without
  // gaps.
  const long listed = static_cast<long>(problems.size()) + preview_->problemsNotListed;
  if (problems.empty()) {
    buffer_ += "no problem";
  } else {
    const long last = problems.front().index + listed - 1;
    buffer_ += listed == 1
                   ? "problem " + std::to_string(problems.front().index)
                   : "problems " + std::to_string(problems.front().index) + "\xE2\x80\x93" + std::to_string(last);
    buffer_ += " in deck order";
  }
  buffer_ += ", " + std::to_string(preview_->signsShown) + (preview_->signsShown == 1 ? " sign" : " signs") +
             ". The summary counts the whole deck; the contents and the pages, this part.</p>\n";
}

void HtmlSink::writePrintParts() {
  // The parts table appears only on a whole sheet with at least two parts. A part sheet, or a
  // single part, prints as it is.
  if (!lines_.whole() || preview_ == nullptr || preview_->parts.size() < 2) return;
  long signs = 0;  // sign cards, those after a stop too
  for (const SheetPart& part : preview_->parts) signs += part.signs;
  buffer_ +=
      "<section class=\"printparts\">\n<h2>Printing this sheet in parts</h2>\n<p>A browser lays out a whole "
      "sheet before it prints it, and may not finish one of thousands of signs. This sheet of " +
      std::to_string(signs) + " signs prints as these parts of at most " + std::to_string(kSignsPerPart) +
      " signs, each a sheet of its own made with signfound-check's option --lines (in signfound.html: the "
      "part chosen beside \"Open sheet to print\"). Together they hold every card once.</p>\n"
      "<table><thead><tr><th>part</th><th>lines</th><th>problems, in deck order</th><th>signs</th>"
      "<th>option</th></tr></thead><tbody>\n";
  int number = 0;
  for (const SheetPart& part : preview_->parts) {
    buffer_ += "<tr><td>" + std::to_string(++number) + "</td><td>" + std::to_string(part.firstLine) + "\xE2\x80\x93" +
               std::to_string(part.lastLine) + "</td><td>";
    // A firstProblem of 0 marks a part holding no problem, shown with the "none" mark.
    if (part.firstProblem == 0)
      buffer_ += "<span class=\"none\">\xE2\x80\x94</span>";
    else if (part.firstProblem == part.lastProblem)
      buffer_ += std::to_string(part.firstProblem);
    else
      buffer_ += std::to_string(part.firstProblem) + "\xE2\x80\x93" + std::to_string(part.lastProblem);
    buffer_ += "</td><td>" + std::to_string(part.signs) +
               "</td><td class=\"t\"><code>--lines=" + std::to_string(part.firstLine) + "-" +
               std::to_string(part.lastLine) + "</code></td></tr>\n";
    // The buffer is checked after each row, as a deck of many parts makes a long table.
    flushIfFull();
  }
  buffer_ += "</tbody></table>\n</section>\n";
}
