// The head of a problem's section: its number and title, what it was made
// from, and its soil as keyed, as read and as the report prints it.
#include "sheet/html_sink.h"

#include "base/text_forms.h"
#include "sheet/html_sink_layout.h"
#include "sheet/html_text.h"
#include "check/card_fields.h"
#include "sheet/card_image.h"
#include "report/report_layouts.h"

using namespace sheet_layout;

// Opens the problem's section and writes its heading, leaving the section open for closeProblem.
// It records the problem shown and clears signsHeadingWritten_, so this section's signs heading is
// still to come.
void HtmlSink::writeProblemHeading(const CheckedCard& card, bool continued) {
  const ProblemContext& problem = *card.problem;
  // notDesignedAfter above 0 is the line where signfound stops before this problem. That case adds
  // the class and the stop notice below.
  buffer_ += std::string(problem.notDesignedAfter > 0 ? "<section class=\"problem notdesigned\""
                                                      : "<section class=\"problem\"") +
             " id=\"" + deckId_ + "-p" + std::to_string(problem.index) + "\">\n<h2>Problem ";
  if (trimmed(problem.number).empty())
    buffer_ += "(no number)";
  else
    appendDeckHtml(buffer_, trimmed(problem.number));
  buffer_ += ": <span class=\"title\">";
  // Trailing blanks are cut from the title. For an all-blank title, find_last_not_of gives npos,
  // npos + 1 wraps to 0, and the title shows empty.
  appendDeckHtml(buffer_, problem.title.substr(0, problem.title.find_last_not_of(' ') + 1));
  buffer_ += "</span>";
  // A continued heading names both the line where the problem began and the line of the card this
  // part starts at.
  if (continued)
    buffer_ += " <small class=\"continued\">continued</small></h2>\n<p class=\"made\">Begun at line " +
               std::to_string(problem.line) + ", before the lines of this part; continued from line " +
               std::to_string(card.view.line) + ". ";
  else
    buffer_ += "</h2>\n<p class=\"made\">Line " + std::to_string(problem.line) + ". ";
  buffer_ += madeFrom_ + ".</p>\n";
  problemOpen_ = true;
  shownProblem_ = problem.index;
  signsHeadingWritten_ = false;
  if (problem.notDesignedAfter > 0)
    buffer_ += "<p class=\"end stop notdesigned\">Not designed: signfound stops at line " +
               std::to_string(problem.notDesignedAfter) +
               " and never reaches this problem: its report has nothing of it." +
               (continued ? "</p>\n" : " Its cards as keyed:</p>\n");
}

void HtmlSink::openProblem(const CheckedCard& card) {
  writeProblemHeading(card, false);
  // A problem that signfound never reaches has its first card drawn whether or not drawn() selects
  // it.
  if (card.problem->notDesignedAfter > 0 || drawn(card)) writeFigure(card, true);
}

void HtmlSink::openContinuedProblem(const CheckedCard& card) {
  const ProblemContext& problem = *card.problem;
  // Whatever is open outside a problem is closed first, then the previous problem's section,
  // before the new section starts.
  closeOutside();
  closeProblem();
  writeProblemHeading(card, true);
  if (problem.notDesignedAfter > 0) return;
  // The soil card follows when it is the first card shown; else the soil as
  // read, which every sign's working below starts from.
  if (card.view.role == CardRole::Soil) return;
  // Without a readable soil card there is no soil as read to show, only the stop notice.
  if (!problem.soilRead) {
    buffer_ += "<p class=\"end stop\">signfound cannot read this problem's soil card and stops there.</p>\n";
    return;
  }
  buffer_ +=
      "<div class=\"soilsheet\">\n<h3>Soil <small class=\"made\">(as read, before the lines of this part)</small>"
      "</h3>\n<div class=\"pair\"><table class=\"soil\"><thead><tr><th>soil card</th><th>as read</th></tr>"
      "</thead><tbody>\n";
  // The order must match the rows of kSoilFieldTable, since row i is filled with values[i].
  const float values[] = {problem.soil.frictionAngle, problem.soil.cohesion, problem.soil.unitWeight,
                          problem.soil.safetyFactor};
  for (size_t i = 0; i < kSoilFieldTable.size(); ++i) {
    buffer_ += "<tr class=\"" + std::string(kSoilFieldTable[i].key) + "\"><th>";
    appendHtmlEscaped(buffer_, kSoilFieldTable[i].name);
    buffer_ += "</th><td class=\"v\">";
    appendValue(buffer_, values[i], kSoilFieldTable[i].unit);
    buffer_ += "</td></tr>\n";
  }
  buffer_ += "</tbody></table>\n";
  writeSoilTerms(problem);
  buffer_ += "</div>\n";
}

void HtmlSink::writeSoil(const CheckedCard& card) {
  const CardView& view = card.view;
  // A soil card with no problem context is shown as unread.
  const bool read = card.problem != nullptr && card.problem->soilRead;
  buffer_ += "<div class=\"soilsheet\">\n<h3>Soil <small class=\"made\">(line " + std::to_string(view.line) +
             ")</small></h3>\n<div class=\"pair\"><table class=\"soil\"><thead><tr><th>soil card</th><th>columns</th>"
             "<th>as keyed</th><th>as read</th></tr></thead><tbody>\n";
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    buffer_ += "<tr class=\"" + std::string(kSoilFieldTable[i].key) + "\"><th>";
    appendHtmlEscaped(buffer_, field.name);
    // The columns run from the field's first column to boxLast(field).
    buffer_ += "</th><td>" + std::to_string(field.firstColumn) + "\xE2\x80\x93" + std::to_string(boxLast(field)) +
               "</td><td class=\"t\"><code class=\"keyed\">";
    appendDeckHtml(buffer_, field.text);
    buffer_ += "</code></td><td class=\"v\">";
    // A field with no value shows "not a number". The ID and CUT marks follow in the same cell.
    if (field.value)
      appendValue(buffer_, *field.value, field.unit);
    else
      buffer_ += "<b class=\"nan\">not a number</b>";
    if (field.impliedDecimals) buffer_ += "<span class=\"mark id\">ID</span>";
    if (field.cut) buffer_ += "<span class=\"mark cut\">CUT</span>";
    buffer_ += "</td></tr>\n";
  }
  buffer_ += "</tbody></table>\n";
  if (read) {
    writeSoilTerms(*card.problem);
  } else {
    // writeSoilTerms, which closes the pair div, is skipped here, so this branch closes it before
    // the notice. The final </div> then closes the soil sheet either way.
    buffer_ += "</div>\n<p class=\"end stop\">signfound cannot read this soil card and stops here.</p>\n";
  }
  buffer_ += "</div>\n";
  if (drawn(card)) writeFigure(card, true);
}

void HtmlSink::writeSoilTerms(const ProblemContext& problem) {
  buffer_ +=
      "<table class=\"derived\"><thead><tr><th>derived</th><th>value</th></tr></thead><tbody>\n"
      "<tr class=\"cohesion_term\"><th>cohesion term A = 4c \xC3\xB7 cos \xCF\x86</th><td class=\"v\">" +
      shortestDecimal(problem.coefficients.cohesionTerm) +
      " psf</td></tr>\n<tr class=\"friction_term\"><th>friction term B = 4\xCE\xB3 tan \xCF\x86 \xC3\xB7 cos "
      "\xCF\x86</th>"
      "<td class=\"v\">" +
      shortestDecimal(problem.coefficients.frictionTerm) +
      " pcf</td></tr>\n<tr class=\"reported_friction_angle\"><th>friction angle the report prints</th>"
      "<td class=\"v\">";
  appendValue(buffer_, problem.coefficients.reportedFrictionAngle, "deg");
  // This closing div ends the pair div that the caller opened.
  buffer_ += "</td></tr>\n</tbody></table></div>\n";
  // The report prints the soil line at the sentinel card, which a run that
  // stops inside the problem never reaches.
  const bool printed = preview_ == nullptr || preview_->stoppedInProblem != problem.index;
  // Without a preview, the soil line is taken as printed.
  buffer_ += printed ? "<p class=\"reportline printed\"><span class=\"lbl\">report's soil line</span>"
                     : "<p class=\"reportline unprinted\"><span class=\"lbl\">soil line, which the report lacks: "
                       "signfound stops before this problem's sentinel card</span>";
  buffer_ += "<code class=\"rl\">";
  const std::string line = soilLineText(problem.soil, problem.coefficients);
  appendDeckHtml(buffer_, std::string_view(line).substr(1));
  buffer_ += "</code></p>\n";
}
