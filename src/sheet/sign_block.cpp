// A sign's block of the signs table: its row of values and result, the
// report's line, its verdict and findings, its card, drawing, plot and
// working; and the cards drawn as figures with their findings.
#include "sheet/html_sink.h"

#include "base/text_forms.h"
#include "sheet/html_sink_layout.h"
#include "sheet/html_text.h"
#include "check/card_fields.h"
#include "check/table_sinks.h"
#include "sheet/base_plot.h"
#include "sheet/broms_working.h"
#include "sheet/card_image.h"
#include "sheet/foundation_drawing.h"

using namespace sheet_layout;

namespace {

void appendNumber(std::string& out, long value) { out += std::to_string(value); }

}  // namespace

void HtmlSink::openSigns() {
  if (!signsHeadingWritten_) buffer_ += "<h3>Signs</h3>\n";
  signsHeadingWritten_ = true;
  signsInTable_ = 0;
  // Groups of signs that the screen lays out only when scrolled to.
  buffer_ += "<div class=\"signgroup\">";
  buffer_ +=
      "<table class=\"signs\"><thead>\n<tr><th rowspan=\"2\">line</th>"
      "<th colspan=\"6\">sign card, as read</th><th rowspan=\"2\">outcome</th><th colspan=\"3\">result</th>"
      "<th rowspan=\"2\">solver steps<small>depth +1 / target / Newton</small></th></tr>\n<tr>";
  for (size_t i = 0; i < kSignFieldTable.size(); ++i) {
    const std::string_view name = kSignFieldTable[i].name;
    const std::string_view unit = columnEntry(kSignInputColumns[i]).unit;
    buffer_ += "<th>";
    appendHtmlEscaped(buffer_, name == "depth" ? std::string_view("start depth") : name);
    if (!unit.empty()) buffer_ += "<small>" + std::string(unit) + "</small>";
    buffer_ += "</th>";
  }
  buffer_ +=
      "<th>depth<small>ft</small></th><th>flange x<small>ft, point of "
      "rotation</small></th><th>base<small>ft</small></th></tr>\n"
      "</thead>\n";
  signsOpen_ = true;
}

void HtmlSink::writeSignRows(const CheckedCard& card) {
  const SignRow* row = card.row;
  openSignBlock(card);
  writeSignValues(card);
  if (row != nullptr) writeReportLine(*row);
  // The verdict and the findings stand right under the sign's result, in its
  // own block, before its card, drawing and working.
  std::optional<SignDesign> design;
  SignWorking working;
  SignVerdict verdict;
  buffer_ += "<tr class=\"verdict\"><td colspan=\"" + std::to_string(kSignColumns) + "\">";
  if (row != nullptr) {
    design = designOf(card);
    // A design's working is read back as printed before its verdict.
    working = workDesign(*design);
    verdict = judgeVerdict(*design, card.findings);
    appendVerdict(buffer_, *design, verdict);
  } else {
    // The card signfound stops at: no result, and a line that says so.
    appendNoResultVerdict(buffer_, card.view.line, card.view.line);
  }
  buffer_ += "</td></tr>\n";
  for (size_t i = 0; i < card.findings.size(); ++i)
    writeFindingItem(card.findings[i], static_cast<int>(i + 1), &card.view, true);
  if (drawn(card)) {
    buffer_ += "<tr class=\"cardrow\"><td colspan=\"" + std::to_string(kSignColumns) + "\">";
    writeFigure(card, false);
    buffer_ += "</td></tr>\n";
  }
  if (design) writeSignDesign(*design, working, verdict);
  buffer_ += "</tbody>\n";
  ++signsInTable_;
}

void HtmlSink::openSignBlock(const CheckedCard& card) {
  const SignRow* row = card.row;
  const std::string_view status = row == nullptr                               ? "notread"
                                  : row->outcome.status == SolveStatus::Solved ? "solved"
                                                                               : "missed";
  // The kinds the row of the tables carries, for a reader of the page.
  rowFindings_.cardChecked(card);
  std::string kinds;
  appendKindsText(kinds, rowFindings_.kinds());
  buffer_ += "<tbody class=\"sign " + std::string(status) + "\" id=\"" + deckId_ + "-L" +
             std::to_string(card.view.line) + "\" data-findings=\"";
  appendHtmlEscaped(buffer_, kinds);
  buffer_ += "\">\n";
}

void HtmlSink::writeSignValues(const CheckedCard& card) {
  const CardView& view = card.view;
  const SignRow* row = card.row;
  buffer_ += "<tr class=\"values\"><td class=\"line\">" + std::to_string(view.line) + "</td>";
  const float inputs[] = {row ? row->sign.area : 0.0f,  row ? row->sign.height : 0.0f,
                          row ? row->sign.depth : 0.0f, row ? row->sign.intensity : 0.0f,
                          row ? row->sign.k : 0.0f,     row ? row->sign.targetBase : 0.0f};
  for (size_t i = 0; i < kSignFieldTable.size(); ++i) {
    const FieldView* field = i < view.fieldCount ? &view.fields[i] : nullptr;
    bool flagged = false;
    if (field != nullptr)
      for (const Finding& finding : card.findings)
        if (finding.kind == FindingKind::OutOfRange && fieldAt(view, finding.column) == field) flagged = true;
    // The cells are named as the columns of the CSV rows.
    buffer_ += "<td class=\"" + std::string(columnName(kSignInputColumns[i])) + (flagged ? " flag" : "") + "\">";
    if (field == nullptr) {
      buffer_ += "<span class=\"none\">\xE2\x80\x94</span>";
    } else if (row != nullptr) {
      buffer_ += shortestDecimal(inputs[i]);
    } else if (field->value) {
      buffer_ += shortestDecimal(*field->value);
    } else {
      buffer_ += "<b class=\"nan\">not a number</b>";
    }
    if (field != nullptr && field->impliedDecimals) buffer_ += "<span class=\"mark id\">ID</span>";
    if (field != nullptr && field->cut) buffer_ += "<span class=\"mark cut\">CUT</span>";
    buffer_ += "</td>";
  }
  writeSignResult(row);
  buffer_ += "</tr>\n";
}

void HtmlSink::writeSignResult(const SignRow* row) {
  buffer_ += "<td class=\"outcome\">";
  if (row == nullptr) {
    buffer_ += "not read<small>signfound stops here</small>";
  } else if (row->outcome.status == SolveStatus::Solved) {
    buffer_ += "solved";
  } else {
    buffer_ += "missed<small>";
    appendHtmlEscaped(buffer_, missReasonWords(row->missReason));
    buffer_ += "</small>";
  }
  buffer_ += "</td>";
  if (row != nullptr && row->outcome.status == SolveStatus::Solved) {
    buffer_ += "<td class=\"depth\">" + shortestDecimal(row->outcome.result.depth) + "</td><td class=\"flange\">" +
               shortestDecimal(row->outcome.result.flange) + "</td><td class=\"base\">" +
               shortestDecimal(row->outcome.result.base) + "</td>";
  } else {
    for (std::string_view key : {"depth", "flange", "base"})
      buffer_ += "<td class=\"" + std::string(key) + "\"><span class=\"none\">\xE2\x80\x94</span></td>";
  }
  buffer_ += "<td class=\"steps\">";
  if (row != nullptr) {
    appendNumber(buffer_, row->outcome.depthIncreases);
    buffer_ += " / ";
    appendNumber(buffer_, row->outcome.targetMoves);
    buffer_ += " / ";
    appendNumber(buffer_, row->outcome.newtonSteps);
  } else {
    buffer_ += "<span class=\"none\">\xE2\x80\x94</span>";
  }
  buffer_ += "</td>";
}

void HtmlSink::writeReportLine(const SignRow& row) {
  buffer_ += "<tr class=\"report\"><td colspan=\"" + std::to_string(kSignColumns) +
             "\"><span class=\"lbl\">report line</span><code class=\"rl\">";
  appendDeckHtml(buffer_, row.reportLine);
  buffer_ += "</code></td></tr>\n";
}

SignDesign HtmlSink::designOf(const CheckedCard& card) const {
  const SignRow& row = *card.row;
  SignDesign design;
  design.line = card.view.line;
  design.sign = row.sign;
  design.soil = card.problem->soil;
  design.coefficients = card.problem->coefficients;
  design.outcome = row.outcome;
  design.missWords = missReasonWords(row.missReason);
  design.buildStep = buildStep_;
  design.trace = row.trace;
  return design;
}

void HtmlSink::writeSignDesign(const SignDesign& design, const SignWorking& working, const SignVerdict& verdict) {
  // The row is named for what it holds, so that print can lay out each
  // kind tighter: a trial prints without its drawing, a missed sign without
  // the boxes that say it has none (its verdict says both).
  const std::string_view kind = !design.solved() ? "missed" : design.isDesign() ? "worked" : "trial";
  buffer_ += "<tr class=\"design " + std::string(kind) + "\"><td colspan=\"" + std::to_string(kSignColumns) + "\">";
  std::string figures = "<div class=\"figs\">";
  appendFoundationDrawing(figures, design, verdict);
  // The plot and the working are a design's; a trial shows its base at one
  // depth, which its row and verdict give, and the method statement says why
  // it has no working.
  const bool worked = design.isDesign() || !design.solved();
  if (worked) appendBasePlot(figures, design);
  figures += "</div>";
  if (worked) {
    appendWorking(buffer_, design, working, figures,
                  "</td></tr>\n<tr class=\"work\"><td colspan=\"" + std::to_string(kSignColumns) + "\">");
    appendBromsWorking(buffer_, design);
  } else {
    buffer_ += figures;
  }
  buffer_ += "</td></tr>\n";
}

void HtmlSink::writeFigure(const CheckedCard& card, bool withFindings) {
  const CardView& view = card.view;
  const std::string line = std::to_string(view.line);
  buffer_ += "<figure class=\"card\"";
  // A sign card's findings and id belong to its rows of the signs table.
  if (withFindings) buffer_ += " id=\"" + deckId_ + "-L" + line + "\"";
  buffer_ += "><figcaption><b>Line " + line + "</b>, " + std::string(cardRoleCaption(card)) + "</figcaption>";
  // A sign card after the stop is a sign nobody designed, and says so.
  if (card.view.role == CardRole::Sign && card.problem != nullptr && card.problem->notDesignedAfter > 0)
    appendNoResultVerdict(buffer_, view.line, card.problem->notDesignedAfter);
  appendCardImage(buffer_, view, card.findings);
  if (withFindings && !card.findings.empty()) {
    buffer_ += "<ol class=\"findings\">\n";
    for (size_t i = 0; i < card.findings.size(); ++i)
      writeFindingItem(card.findings[i], static_cast<int>(i + 1), &view, false);
    buffer_ += "</ol>\n";
  }
  buffer_ += "</figure>\n";
}

void HtmlSink::writeFindingItem(const Finding& finding, int number, const CardView* view, bool asRow) {
  const std::string severity(severityClass(finding.severity));
  if (asRow)
    buffer_ += "<tr class=\"finding " + severity + "\"><td colspan=\"" + std::to_string(kSignColumns) + "\">";
  else
    buffer_ += "<li class=\"finding " + severity + "\">";
  if (number > 0) buffer_ += "<span class=\"no\">&#9650;" + std::to_string(number) + "</span>";
  buffer_ += "<span class=\"sev\">" + severity + "</span><span class=\"at\">";
  buffer_ += "line " + std::to_string(finding.line) + ", ";
  buffer_ += "column " + std::to_string(finding.column);
  if (view != nullptr && pointsAtField(finding.kind)) {
    if (const FieldView* field = fieldAt(*view, finding.column); field != nullptr) {
      buffer_ += ", ";
      appendHtmlEscaped(buffer_, field->name);
    }
  }
  buffer_ += "</span><span class=\"msg\">";
  appendDeckHtml(buffer_, finding.message);
  buffer_ += "</span><span class=\"kind\">[" + std::string(kindEntry(finding.kind).name) + "]</span>";
  buffer_ += asRow ? "</td></tr>\n" : "</li>\n";
}
