// The calculation sheet: one self-contained HTML page (inline CSS, no script,
// nothing fetched) to review a deck on screen and to print and file. For
// each deck it shows what it was made from, a summary, and for each problem
// its soil, its signs as table rows beside the report's lines, and the cards
// drawn as 80-column images with their fields boxed.
//
// The page is streamed: each card is written as it comes and nothing of the
// deck is held, so a deck of any size is drawn in flat memory. The summary
// stands at the top, before the cards it counts, so the run layer walks the
// deck twice: first into a PreviewSink, then into the HtmlSink; the sink
// asks for that through CheckSink::wantsPreview.
#pragma once

#include <span>
#include <utility>
#include <string>
#include <vector>

#include "check/check_sink.h"
#include "check/row_findings.h"
#include "base/output_stream.h"
#include "sheet/sheet_parts.h"
#include "sheet/sheet_preview.h"
#include "sheet/sign_design.h"
#include "sheet/broms_working.h"
#include "sheet/sign_working.h"
#include "sheet/title_block.h"

// What the sheet says it was made with and when; the run layer gives both.
struct SheetStamp {
  std::string_view version;  // of signfound-check
  std::string_view madeAt;   // local time, as DeckInfo::modified
  // The command that makes the sheet again, quoted for a shell; empty when
  // not known.
  std::string command = {};
  bool deckPaths = false;  // name decks by their paths, not their file names
};


class HtmlSink : public CheckSink {
 public:
  // `drawAllCards` draws every card; otherwise only the cards with findings.
  // `buildStep`: the step depths and bases to build are rounded up to (ft).
  // `lines`: the lines of each deck the sheet shows, a part to print.
  HtmlSink(OutputStream& out, const SheetStamp& stamp, bool drawAllCards, TitleBlock titleBlock,
           double buildStep = kDefaultBuildStep, LineRange lines = {})
      : out_(out),
        stamp_(stamp),
        drawAllCards_(drawAllCards),
        titleBlock_(std::move(titleBlock)),
        buildStep_(buildStep),
        lines_(lines) {}

  // The head of the page, with a running header and footer for each deck.
  void runStarted(std::span<const std::string> deckNames) override;
  void runFinished() override;
  // Every deck is walked first into a preview: its summary and contents.
  bool wantsPreview() const override { return true; }
  void previewFinished(const DeckPreview& preview) override { preview_ = &preview; }
  bool matchedPreview() const override { return matched_; }
  // The problems after signfound's stop stand on the sheet, not designed.
  bool wantsCardsAfterStop() const override { return true; }
  // The working is built from the walk's own solve of each sign.
  bool wantsSolveTrace() const override { return true; }
  // A deck that could not be opened: a section that says so.
  void deckNotRead(std::string_view name, std::string_view reason) override;

  void deckStarted(const DeckInfo& deck) override;
  void cardChecked(const CheckedCard& card) override;
  void deckFinding(const Finding& finding) override;
  void deckFinished(const DeckSummary& summary) override;

 private:
  void writeDeckHeading(const DeckInfo& deck);
  // The deck's name as the sheet gives it: its file name, or its path when
  // asked; the name given to the provenance table, escaped.
  std::string_view deckName(std::string_view name) const;
  void writeProvenance(const DeckInfo& deck, const std::string& name);
  void writeSummary();
  // "lines 1204–2391": the part of each deck the sheet shows.
  std::string partLines() const;
  void writePartLine();
  void writePrintParts();
  void writeGlossary();
  SignDesign designOf(const CheckedCard& card) const;
  void writeSignDesign(const SignDesign& design, const SignWorking& working, const BromsWorking& broms,
                       const SignVerdict& verdict);
  void writeNotDesigned(const CheckedCard& card);
  void writeContents();
  // The section of a problem and its heading; `continued`: in a part that
  // starts after its control card.
  void writeProblemHeading(const CheckedCard& card, bool continued);
  void openProblem(const CheckedCard& card);
  // A problem begun before the lines shown: its heading again, and its soil
  // as read unless its soil card is the one shown first.
  void openContinuedProblem(const CheckedCard& card);
  void writeSoilTerms(const ProblemContext& problem);
  void writeSoil(const CheckedCard& card);
  void openSigns();
  // A sign's block: its row of values and result, the report's line, its
  // verdict and findings, its card, drawing, plot and working.
  void writeSignRows(const CheckedCard& card);
  void openSignBlock(const CheckedCard& card);
  void writeSignValues(const CheckedCard& card);
  void writeSignResult(const SignRow* row);
  void writeReportLine(const SignRow& row);
  void closeSigns();
  void closeProblem();
  void writeOutsideCard(const CheckedCard& card);
  void closeOutside();
  void writeFigure(const CheckedCard& card, bool withFindings);
  void writeFindingItem(const Finding& finding, int number, const CardView* view, bool asRow);
  // Whether the card is drawn: every card with --cards, else those with a
  // finding to see on it.
  bool drawn(const CheckedCard& card) const;
  void flushIfFull();
  void flush();

  OutputStream& out_;
  SheetStamp stamp_;
  bool drawAllCards_;
  TitleBlock titleBlock_;
  double buildStep_;
  LineRange lines_;
  std::string date_;       // the day the sheet was made, for the title block
  const DeckPreview* preview_ = nullptr;
  std::string buffer_;
  int deckIndex_ = 0;
  std::string deckId_;     // "d1": the prefix of every id of the deck
  std::string madeFrom_;   // the deck and the sheet, as each problem repeats them
  bool problemOpen_ = false;
  int shownProblem_ = 0;   // the problem last given a heading on the sheet
  bool signsOpen_ = false;
  bool signsHeadingWritten_ = false;
  int signsInTable_ = 0;
  bool methodWritten_ = false;
  bool outsideOpen_ = false;
  bool deckEndOpen_ = false;
  bool matched_ = true;
  RowFindings rowFindings_;  // the kinds each sign's row carries
};
