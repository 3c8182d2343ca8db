#include "sheet/html_sink.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/run_error.h"
#include "base/shell_words.h"
#include "base/text_forms.h"
#include "check/card_fields.h"
#include "sheet/base_plot.h"
#include "sheet/card_image.h"
#include "sheet/foundation_drawing.h"
#include "sheet/html_style.h"
#include "sheet/html_text.h"
#include "sheet/method_statement.h"
#include "sheet/sign_design.h"
#include "sheet/sign_working.h"
#include "check/table_sinks.h"
#include "report/report_layouts.h"
#include "sheet/html_sink_layout.h"

using namespace sheet_layout;

namespace {

constexpr size_t kFlushSize = 64 * 1024;

}  // namespace


bool HtmlSink::drawn(const CheckedCard& card) const {
  if (drawAllCards_) return true;
  // A trial's note, and the note of Broms' depth, are about the result:
  // nothing on the card to point at, and a deck of trials (or of clay
  // designs) would draw every card.
  for (const Finding& finding : card.findings)
    if (finding.kind != FindingKind::TrialBase && finding.kind != FindingKind::BromsDepth) return true;
  return false;
}

void HtmlSink::flushIfFull() {
  if (buffer_.size() >= kFlushSize) flush();
}

void HtmlSink::flush() {
  if (buffer_.empty()) return;
  out_.write(buffer_);
  buffer_.clear();
}

void HtmlSink::runStarted(std::span<const std::string> deckNames) {
  date_ = std::string(stamp_.madeAt.substr(0, stamp_.madeAt.find(' ')));
  buffer_ +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      // Nothing is fetched and nothing runs, even from a page someone edited.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"signfound-check ";
  appendHtmlEscaped(buffer_, stamp_.version);
  buffer_ += "\">\n<title>Calculation sheet: ";
  for (size_t i = 0; i < deckNames.size() && i < 3; ++i) {
    if (i > 0) buffer_ += ", ";
    std::string shown;
    appendShown(shown, deckName(deckNames[i]));
    appendHtmlEscaped(buffer_, shown);
  }
  if (deckNames.size() > 3) buffer_ += " and " + std::to_string(deckNames.size() - 3) + " more decks";
  // ", lines 1204–2391": which part of each deck a printed page is of.
  const std::string part = lines_.whole() ? std::string() : ", " + partLines();
  buffer_ += part + "</title>\n<style>";
  buffer_ += sheetStyle();
  // Each deck prints on pages of its own name, whose margins carry what the
  // sheet was made with and when, the deck's name and the page number. They
  // take the place of the browser's own header and footer.
  std::string made = "signfound-check ";
  appendCssString(made, stamp_.version);
  made += ", made ";
  appendCssString(made, stamp_.madeAt);
  // The title block runs along the top and bottom of every page.
  std::string titleTop, titleBottom;
  appendTitleMargin(titleTop, titleBlock_, date_, true);
  appendTitleMargin(titleBottom, titleBlock_, date_, false);
  for (size_t i = 0; i < deckNames.size(); ++i) {
    // One box across the top: two boxes side by side share the width by
    // their text, and on A4 a long title block ran into the stamp.
    buffer_ += "@page deck" + std::to_string(i + 1) + " { @top-left { content: \"Calculation sheet    " + made +
               "\\A " + titleTop +
               "\"; white-space: pre; font: 8pt sans-serif; color: #444; } "
               "@bottom-left { content: \"" +
               titleBottom + "\\A ";
    appendCssString(buffer_, deckNames[i] == "-" ? std::string_view("standard input") : deckName(deckNames[i]));
    buffer_ += part +
               "\"; white-space: pre; font: 8pt sans-serif; color: #444; } @bottom-right { content: \"\\A page \" "
               "counter(page) \" of \" counter(pages); white-space: pre; text-align: right; font: 8pt sans-serif; "
               "color: #444; } }\n";
  }
  buffer_ += "</style>\n</head>\n<body>\n";
  flush();
}

void HtmlSink::runFinished() {
  buffer_ += "</body>\n</html>\n";
  flush();
}

void HtmlSink::deckNotRead(std::string_view name, std::string_view reason) {
  ++deckIndex_;
  buffer_ += "<section class=\"deck unread\" id=\"d" + std::to_string(deckIndex_) + "\" style=\"page:deck" +
             std::to_string(deckIndex_) + "\">\n<h1>Calculation sheet: <span class=\"deckname\">";
  std::string shown;
  appendShown(shown, deckName(name));
  appendHtmlEscaped(buffer_, shown);
  buffer_ += "</span></h1>\n<p class=\"end stop\">The deck could not be read: ";
  std::string shownReason;
  appendShown(shownReason, reason);
  appendHtmlEscaped(buffer_, shownReason);
  buffer_ += ".</p>\n</section>\n";
  flush();
}

void HtmlSink::writeDeckHeading(const DeckInfo& deck) {
  std::string name;
  if (deck.name == "-") {
    name = "standard input";
  } else {
    std::string shown;
    appendShown(shown, deckName(deck.name));
    appendHtmlEscaped(name, shown);
  }
  madeFrom_ = "Made from <b class=\"deckname\">" + name + "</b>";
  madeFrom_ += deck.size >= 0 ? ", " + std::to_string(deck.size) + " bytes" : std::string(", size not known");
  // Enough of the hash to tell a page of this deck from one of an edited copy.
  if (!deck.sha256.empty()) madeFrom_ += ", SHA-256 " + std::string(deck.sha256.substr(0, 16)) + "&#8230;";
  madeFrom_ += "; by signfound-check ";
  appendHtmlEscaped(madeFrom_, stamp_.version);
  madeFrom_ += " at ";
  appendHtmlEscaped(madeFrom_, stamp_.madeAt);

  const std::string part = lines_.whole() ? std::string() : ", <span class=\"partlines\">" + partLines() + "</span>";
  buffer_ += "<h1>Calculation sheet: <span class=\"deckname\">" + name + "</span>" + part +
             "</h1>\n<p class=\"made\">" + madeFrom_ + ".</p>\n";
  writeProvenance(deck, name);
  appendTitleBlock(buffer_, titleBlock_, date_);
}

std::string_view HtmlSink::deckName(std::string_view name) const {
  return stamp_.deckPaths ? name : fileNameOf(name);
}

void HtmlSink::writeProvenance(const DeckInfo& deck, const std::string& name) {
  buffer_ += "<table class=\"provenance\"><tbody><tr class=\"file\"><th>deck</th><td>" + name + "</td></tr>";
  buffer_ += "<tr class=\"size\"><th>size</th><td>" +
             (deck.size >= 0 ? std::to_string(deck.size) + " bytes" : std::string("not known")) + "</td></tr>";
  if (!deck.sha256.empty())
    buffer_ += "<tr class=\"sha256\"><th>SHA-256</th><td><code>" + std::string(deck.sha256) + "</code></td></tr>";
  if (!deck.modified.empty()) {
    buffer_ += "<tr class=\"modified\"><th>modified</th><td>";
    appendHtmlEscaped(buffer_, deck.modified);
    buffer_ += "</td></tr>";
  }
  buffer_ += "<tr class=\"program\"><th>program</th><td>signfound-check ";
  appendHtmlEscaped(buffer_, stamp_.version);
  buffer_ += "</td></tr>";
  if (!stamp_.command.empty()) {
    buffer_ += "<tr class=\"command\"><th>made again by</th><td><code>";
    appendHtmlEscaped(buffer_, stamp_.command);
    buffer_ += "</code></td></tr>";
  }
  buffer_ += "</tbody></table>\n";
}

void HtmlSink::deckStarted(const DeckInfo& deck) {
  ++deckIndex_;
  // Appended, not concatenated: g++ 12 warns wrongly of an overlap in
  // "d" + std::to_string(...) here (its -Wrestrict false positive).
  const std::string number = std::to_string(deckIndex_);
  deckId_.clear();
  deckId_.push_back('d');
  deckId_.append(number);
  problemOpen_ = signsOpen_ = outsideOpen_ = deckEndOpen_ = false;
  shownProblem_ = 0;
  matched_ = true;
  buffer_ += "<section class=\"deck\" id=\"" + deckId_ + "\" style=\"page:deck" + std::to_string(deckIndex_) + "\">\n";
  writeDeckHeading(deck);
  writePartLine();
  writeSummary();
  writePrintParts();
  writeGlossary();
  if (!methodWritten_) appendMethodStatement(buffer_);
  methodWritten_ = true;
  writeContents();
  flush();
}

void HtmlSink::writeNotDesigned(const CheckedCard& card) {
  if (card.view.role == CardRole::Control) {
    closeOutside();
    closeProblem();
    openProblem(card);
    return;
  }
  closeSigns();
  writeFigure(card, false);
}

void HtmlSink::closeSigns() {
  if (!signsOpen_) return;
  buffer_ += "</table></div>\n";
  signsOpen_ = false;
}

void HtmlSink::closeProblem() {
  if (problemOpen_ && signsOpen_) {
    // The sign-off as the signs table's last group, which print keeps with
    // the last sign: no page holds the sign-off alone.
    buffer_ += "<tbody class=\"signoffrow\"><tr><td colspan=\"" + std::to_string(kSignColumns) + "\">";
    appendSignOff(buffer_, titleBlock_);
    buffer_ += "</td></tr></tbody>\n";
  } else if (problemOpen_) {
    closeSigns();
    appendSignOff(buffer_, titleBlock_);
  }
  closeSigns();
  if (!problemOpen_) return;
  buffer_ += "</section>\n";
  problemOpen_ = false;
}

void HtmlSink::writeOutsideCard(const CheckedCard& card) {
  if (!outsideOpen_) {
    buffer_ += "<section class=\"outside\">\n<h2>Cards outside any problem</h2>\n";
    outsideOpen_ = true;
  }
  writeFigure(card, true);
}

void HtmlSink::closeOutside() {
  if (!outsideOpen_) return;
  buffer_ += "</section>\n";
  outsideOpen_ = false;
}

void HtmlSink::cardChecked(const CheckedCard& card) {
  if (!lines_.holds(card.view.line)) {
    // Another part's card: only what a shown sign's row carries from it.
    if (card.view.role == CardRole::Control || card.view.role == CardRole::Soil) rowFindings_.cardChecked(card);
    return;
  }
  const CardRole role = card.view.role;
  if (card.problem != nullptr && card.problem->index != shownProblem_ &&
      (role == CardRole::Soil || role == CardRole::Sign || role == CardRole::Sentinel))
    openContinuedProblem(card);
  const bool drawn = this->drawn(card);
  if (card.problem != nullptr && card.problem->notDesignedAfter > 0) {
    writeNotDesigned(card);
    flushIfFull();
    return;
  }
  switch (card.view.role) {
    case CardRole::Control:
      rowFindings_.cardChecked(card);
      closeOutside();
      closeProblem();
      openProblem(card);
      break;
    case CardRole::Soil:
      rowFindings_.cardChecked(card);
      writeSoil(card);
      break;
    case CardRole::Sign:
      if (signsOpen_ && signsInTable_ >= kSignsPerTable) closeSigns();
      if (!signsOpen_) openSigns();
      writeSignRows(card);
      break;
    case CardRole::Sentinel:
      if (card.problem == nullptr || card.problem->signs == 0)
        buffer_ +=
            "<p class=\"end stop\">No sign card: the report prints this problem's heading and soil line "
            "only.</p>\n";
      if (drawn) {
        closeSigns();
        writeFigure(card, true);
      }
      closeProblem();
      break;
    case CardRole::Skipped:
      if (drawn) {
        closeProblem();
        writeOutsideCard(card);
      }
      break;
  }
  flushIfFull();
}

void HtmlSink::deckFinding(const Finding& finding) {
  // The end of the deck is shown in its last part.
  if (preview_ != nullptr && lines_.last < preview_->lastLine()) return;
  closeSigns();
  closeOutside();
  if (!deckEndOpen_) {
    buffer_ += "<section class=\"deckend\">\n<h3>At the end of the deck</h3>\n<ol class=\"findings\">\n";
    deckEndOpen_ = true;
  }
  writeFindingItem(finding, 0, nullptr, false);
  flushIfFull();
}

void HtmlSink::deckFinished(const DeckSummary& summary) {
  if (deckEndOpen_) {
    buffer_ += "</ol>\n</section>\n";
    deckEndOpen_ = false;
  }
  closeOutside();
  closeProblem();
  if (preview_ != nullptr) {
    const DeckSummary& first = preview_->summary;
    matched_ = first.lines == summary.lines && first.problems == summary.problems &&
               first.signsSolved == summary.signsSolved && first.signsMissed == summary.signsMissed &&
               first.findingsByKind == summary.findingsByKind && first.errorNumber == summary.errorNumber &&
               first.errorLine == summary.errorLine;
    if (!matched_)
      buffer_ +=
          "<p class=\"end stop\">The deck changed while this sheet was made: the summary at the top does "
          "not match the cards below. Make the sheet again.</p>\n";
  }
  buffer_ += "</section>\n";
  preview_ = nullptr;
  flush();
}
