// The contents: a row for each problem, linked to its section.
#include "sheet/html_sink.h"

#include "base/text_forms.h"
#include "sheet/html_sink_layout.h"
#include "sheet/html_text.h"

using namespace sheet_layout;

void HtmlSink::writeContents() {
  if (preview_ == nullptr || preview_->problems.empty()) return;
  buffer_ +=
      "<nav class=\"contents\">\n<h2>Problems</h2>\n<table><thead><tr><th>problem</th><th>line</th><th>title</th>"
      "<th>signs solved</th><th>signs missed</th><th>errors</th><th>warnings</th></tr></thead><tbody>\n";
  for (const ProblemPreview& problem : preview_->problems) {
    buffer_ += "<tr><td class=\"t\"><a href=\"#" + deckId_ + "-p" + std::to_string(problem.index) + "\">";
    if (trimmed(problem.number).empty())
      buffer_ += "(no number)";
    else
      appendDeckHtml(buffer_, problem.number);
    buffer_ += "</a></td><td>" + std::to_string(problem.line) + "</td><td class=\"t title\">";
    appendDeckHtml(buffer_, problem.title);
    if (problem.notDesigned) buffer_ += " <b class=\"notdesigned\">not designed</b>";
    buffer_ += "</td><td>" + std::to_string(problem.signsSolved) + "</td><td>" + std::to_string(problem.signsMissed) +
               "</td><td>" + std::to_string(problem.errors) + "</td><td>" + std::to_string(problem.warnings) +
               "</td></tr>\n";
    flushIfFull();
  }
  buffer_ += "</tbody></table>\n";
  if (preview_->problemsNotListed > 0)
    buffer_ += "<p>The " + std::to_string(preview_->problemsNotListed) +
               " problems after these are not listed here; they follow in deck order.</p>\n";
  buffer_ += "</nav>\n";
}
