// The summary at the top of a deck: how signfound would end, the counts,
// the findings by kind, and the legend of the cards drawn.
#include "sheet/html_sink.h"

#include "base/text_forms.h"
#include "sheet/html_sink_layout.h"
#include "sheet/html_text.h"
#include "base/run_error.h"

using namespace sheet_layout;

void HtmlSink::writeSummary() {
  // Without a preview from the first walk there is nothing to summarise.
  if (preview_ == nullptr) return;
  const DeckSummary& summary = preview_->summary;
  buffer_ += "<section class=\"summary\">\n<h2>Summary</h2>\n";
  if (summary.endsNormally) {
    buffer_ += "<p class=\"end ok\">signfound would end normally (exit status 0).</p>\n";
  } else {
    buffer_ += "<p class=\"end stop\">signfound would stop with error " + std::to_string(summary.errorNumber) + " (";
    appendHtmlEscaped(buffer_, summary.errorText);
    buffer_ += ") ";
    if (summary.errorNumber == err::kEndOfFile)
      buffer_ += "at the end of the deck, after line " + std::to_string(summary.errorLine - 1);
    else if (summary.errorNumber == err::kConversionError)
      buffer_ += "at <a href=\"#" + deckId_ + "-L" + std::to_string(summary.errorLine) + "\">line " +
                 std::to_string(summary.errorLine) + "</a>";
    else
      buffer_ += "at line " + std::to_string(summary.errorLine);
    // The exit status shown is errorNumber itself.
    buffer_ += ", exit status " + std::to_string(summary.errorNumber) +
               "; its report keeps the lines before that point.</p>\n";
    // This count comes from PreviewSink, one for each control card of a problem past the stop; the
    // count decides between singular and plural.
    if (preview_->problemsNotDesigned > 0)
      buffer_ += "<p class=\"end stop notdesigned\">" + std::to_string(preview_->problemsNotDesigned) +
                 (preview_->problemsNotDesigned == 1 ? " problem follows" : " problems follow") +
                 " that signfound never reaches: each stands below, not designed, with its cards.</p>\n";
  }
  // "Would end normally" is never shown alone over designs nobody can build.
  if (summary.designsNotBuildable > 0 || summary.trialsNotBuildable > 0) {
    const int designs = summary.designsNotBuildable;
    // With no unbuildable designs but some unbuildable trials, the line still opens with the
    // sentence that every design can be built, and the trials clause follows it.
    std::string line =
        designs == 0   ? std::string("Every sign designed for a target base can be built as it stands")
        : designs == 1 ? std::string("1 sign designed for a target base cannot be built as it stands")
                       : std::to_string(designs) + " signs designed for a target base cannot be built as they stand";
    if (summary.trialsNotBuildable > 0) {
      const int n = summary.trialsNotBuildable;
      // The wording follows the counts: 3 of 3 trials gives "all 3 trials", 1 of 1 gives "the one
      // trial", and 2 of 5 gives "2 of the 5 trials".
      const std::string which = n == summary.trials
                                    ? (n == 1 ? std::string("the one trial") : "all " + std::to_string(n) + " trials")
                                    : std::to_string(n) + " of the " + std::to_string(summary.trials) + " trials";
      line += "; " + which + " without a target base " + (n == 1 ? "gives" : "give") +
              " a base that cannot be built: a trial shows the base at its depth, not a design";
    }
    buffer_ += "<p class=\"designs\">" + line + " (see the findings).</p>\n";
  }
  buffer_ +=
      "<div class=\"pair\">\n<table class=\"counts\"><thead><tr><th>lines read</th><th>problems</th>"
      "<th>signs solved</th><th>signs missed</th><th>errors</th><th>warnings</th><th>notes</th></tr></thead>"
      "<tbody><tr>";
  // Every count is widened to long so that one initializer list holds summary.lines beside the int
  // counts.
  for (long count : {summary.lines, static_cast<long>(summary.problems), static_cast<long>(summary.signsSolved),
                     static_cast<long>(summary.signsMissed), static_cast<long>(summary.errors),
                     static_cast<long>(summary.warnings), static_cast<long>(summary.notes)})
    buffer_ += "<td>" + std::to_string(count) + "</td>";
  buffer_ += "</tr></tbody></table>\n";
  bool any = false;
  // kFindingKinds sets the order of the rows. Kinds with a zero count are skipped, and the table
  // head is written just before the first row that has a count.
  for (const FindingKindEntry& entry : kFindingKinds) {
    // findingsByKind is indexed by the kind's enum value.
    const int count = summary.findingsByKind[static_cast<size_t>(entry.kind)];
    if (count == 0) continue;
    if (!any)
      buffer_ +=
          "<table class=\"kinds\"><thead><tr><th>findings by kind</th><th>severity</th><th>count</th></tr></thead>"
          "<tbody>\n";
    any = true;
    buffer_ += "<tr class=\"finding " + std::string(severityClass(entry.severity)) + "\"><td class=\"t\">";
    appendHtmlEscaped(buffer_, entry.title);
    buffer_ += " <span class=\"kind\">[" + std::string(entry.name) + "]</span></td><td class=\"t\">" +
               std::string(severityWord(entry.severity)) + "</td><td>" + std::to_string(count) + "</td></tr>\n";
  }
  // Both branches close the "pair" div opened above; when no kind has a count, a line of text
  // stands in place of the table.
  buffer_ += any ? "</tbody></table>\n</div>\n" : "<p>No findings.</p>\n</div>\n";
  // The &#9650; here is the same character reference writeFindingItem puts before a finding's
  // number, so the legend matches the marks on the cards.
  buffer_ +=
      "<p class=\"legend\">Cards are drawn column by column. A box frames each field; a "
      "<span class=\"box id\"></span> dashed box with <b>ID</b> after its value: the value comes from implied "
      "decimals (digits keyed without a point); a <span class=\"box cut\"></span> red box with <b>CUT</b>: a "
      "number ran on over the field's right edge and was cut there, the run-on columns shaded red; grey columns "
      "are not read. &#9650;1 marks the column a finding points at. A byte that is not printable ASCII is shown "
      "white on red: &#8594; a tab, ^Z a control-Z, ^M a carriage return, two hexadecimal digits a byte above "
      "127.</p>\n";
  buffer_ += "</section>\n";
}
