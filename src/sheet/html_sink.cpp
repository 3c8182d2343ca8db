/*
 * HtmlSink turns the checker's stream of events into one HTML calculation sheet. The calls come in
 * this order: runStarted writes the head and one @page rule per deck. Then each deck gets either
 * deckNotRead, or deckStarted, cardChecked for each card, deckFinding for each deck-level finding,
 * and deckFinished. runFinished ends the run. Text collects in buffer_ and goes to out_ once it
 * reaches kFlushSize, and again at the end of the head, of each deck and of the run. The flags
 * problemOpen_, signsOpen_, outsideOpen_ and deckEndOpen_ record which HTML sections are still
 * open, so the close methods end only what was begun. lines_ picks the part of the deck that is
 * shown, and preview_ holds the deck's summary, which is counted before its cards arrive.
 */
#include "sheet/html_sink.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/run_error.h"
#include "base/text_forms.h"
#include "check/card_fields.h"
#include "sheet/base_plot.h"
#include "sheet/broms_working.h"
#include "sheet/card_image.h"
#include "sheet/foundation_drawing.h"
#include "sheet/html_style.h"
#include "sheet/html_text.h"
#include "sheet/method_statement.h"
#include "sheet/sign_design.h"
#include "sheet/sign_working.h"
#include "check/table_sinks.h"
#include "report/report_layouts.h"

namespace {

// flushIfFull writes the buffer out once it holds at least this many bytes, so the buffer stays
// near 64 KiB plus one card's HTML. The ends of the head, of a deck and of the run flush whatever
// size the buffer has.
constexpr size_t kFlushSize = 64 * 1024;
// The columns of the signs table.
constexpr int kSignColumns = 12;
// Signs per table: each table is a group the screen lays out when it comes
// into view, so a problem of thousands of signs opens at once.
constexpr int kSignsPerTable = 20;

void appendNumber(std::string& out, long value) { out += std::to_string(value); }

// The CSS class of a finding is the same word the sheet prints as its severity, so a style keyed
// on the class matches the word shown beside it.
std::string_view severityClass(Severity severity) { return severityWord(severity); }

// Whether a finding's column names a field, rather than the card as a whole
// (whose findings point at its first column).
bool pointsAtField(FindingKind kind) { return kindEntry(kind).place == FindingPlace::Field; }

}  // namespace

// A card gets a figure when drawAllCards_ is set, or when at least one of its findings is neither
// TrialBase nor BromsDepth. A card with no findings is not drawn. Example: findings {TrialBase}
// give false; {TrialBase, OutOfRange} give true.
bool HtmlSink::drawn(const CheckedCard& card) const {
  if (drawAllCards_) return true;
  // A trial's note, and the note of Broms' depth, are about the result:
  // nothing on the card to point at, and a deck of trials (or of clay
  // designs) would draw every card.
  for (const Finding& finding : card.findings)
    if (finding.kind != FindingKind::TrialBase && finding.kind != FindingKind::BromsDepth) return true;
  return false;
}

// Called after each card, each row of the parts table and each row of the contents, so a deck of
// thousands of signs never holds its whole sheet in memory.
void HtmlSink::flushIfFull() {
  if (buffer_.size() >= kFlushSize) flush();
}

// An empty buffer writes nothing to out_.
void HtmlSink::flush() {
  if (buffer_.empty()) return;
  out_.write(buffer_);
  buffer_.clear();
}

void HtmlSink::runStarted(std::span<const std::string> deckNames) {
  // date_ keeps madeAt up to its first space, the part before the time. If there is no space, find
  // gives npos and substr keeps the whole stamp.
  date_ = std::string(stamp_.madeAt.substr(0, stamp_.madeAt.find(' ')));
  buffer_ +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      // Nothing is fetched and nothing runs, even from a page someone edited.
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"generator\" content=\"signfound-check ";
  appendHtmlEscaped(buffer_, stamp_.version);
  buffer_ += "\">\n<title>Calculation sheet: ";
  // The title names at most three decks. With five decks it reads "a, b, c and 2 more decks".
  for (size_t i = 0; i < deckNames.size() && i < 3; ++i) {
    if (i > 0) buffer_ += ", ";
    std::string shown;
    appendShown(shown, deckNames[i]);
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
  // Rules are numbered deck1, deck2, … in the order of deckNames. Each deck's section later picks
  // its rule by deckIndex_, which deckStarted and deckNotRead both raise. So every deck must give
  // exactly one of those two calls, in this order, or pages take another deck's margins.
  for (size_t i = 0; i < deckNames.size(); ++i) {
    // One box across the top: two boxes side by side share the width by
    // their text, and on A4 a long title block ran into the stamp.
    buffer_ += "@page deck" + std::to_string(i + 1) + " { @top-left { content: \"Calculation sheet    " + made +
               "\\A " + titleTop +
               "\"; white-space: pre; font: 8pt sans-serif; color: #444; } "
               "@bottom-left { content: \"" +
               titleBottom + "\\A ";
    // "-" is named standard input here, as writeDeckHeading names it in the heading.
    appendCssString(buffer_, deckNames[i] == "-" ? std::string_view("standard input") : deckNames[i]);
    buffer_ += part +
               "\"; white-space: pre; font: 8pt sans-serif; color: #444; } @bottom-right { content: \"\\A page \" "
               "counter(page) \" of \" counter(pages); white-space: pre; text-align: right; font: 8pt sans-serif; "
               "color: #444; } }\n";
  }
  buffer_ += "</style>\n</head>\n<body>\n";
  // The head goes out at once, before any deck is read.
  flush();
}

void HtmlSink::runFinished() {
  buffer_ += "</body>\n</html>\n";
  flush();
}

// deckIndex_ is raised here too, so the next deck's section still matches its own @page rule.
void HtmlSink::deckNotRead(std::string_view name, std::string_view reason) {
  ++deckIndex_;
  buffer_ += "<section class=\"deck unread\" id=\"d" + std::to_string(deckIndex_) + "\" style=\"page:deck" +
             std::to_string(deckIndex_) + "\">\n<h1>Calculation sheet: <span class=\"deckname\">";
  std::string shown;
  appendShown(shown, name);
  appendHtmlEscaped(buffer_, shown);
  buffer_ += "</span></h1>\n<p class=\"end stop\">The deck could not be read: ";
  std::string shownReason;
  appendShown(shownReason, reason);
  appendHtmlEscaped(buffer_, shownReason);
  buffer_ += ".</p>\n</section>\n";
  flush();
}

// madeFrom_ is built once per deck and repeated in each problem's heading by writeProblemHeading.
// "-" becomes the literal "standard input"; any other name is passed through appendShown and then
// escaped. A negative size means the size is not known.
void HtmlSink::writeDeckHeading(const DeckInfo& deck) {
  std::string name;
  if (deck.name == "-") {
    name = "standard input";
  } else {
    std::string shown;
    appendShown(shown, deck.name);
    appendHtmlEscaped(name, shown);
  }
  madeFrom_ = "Made from <b class=\"deckname\">" + name + "</b>";
  madeFrom_ += deck.size >= 0 ? ", " + std::to_string(deck.size) + " bytes" : std::string(", size not known");
  if (!deck.modified.empty()) {
    madeFrom_ += ", modified ";
    appendHtmlEscaped(madeFrom_, deck.modified);
  }
  madeFrom_ += "; by signfound-check ";
  appendHtmlEscaped(madeFrom_, stamp_.version);
  madeFrom_ += " at ";
  appendHtmlEscaped(madeFrom_, stamp_.madeAt);

  // The part's lines sit in a span of their own in the heading; for the whole deck the heading has
  // nothing after the name.
  const std::string part = lines_.whole() ? std::string() : ", <span class=\"partlines\">" + partLines() + "</span>";
  buffer_ += "<h1>Calculation sheet: <span class=\"deckname\">" + name + "</span>" + part +
             "</h1>\n<p class=\"made\">" + madeFrom_ + ".</p>\n";
  appendTitleBlock(buffer_, titleBlock_, date_);
}

void HtmlSink::writeSummary() {
  // Without a preview there is no summary. writePartLine, writePrintParts and writeContents also
  // write nothing then.
  if (preview_ == nullptr) return;
  const DeckSummary& summary = preview_->summary;
  buffer_ += "<section class=\"summary\">\n<h2>Summary</h2>\n";
  if (summary.endsNormally) {
    buffer_ += "<p class=\"end ok\">signfound would end normally (exit status 0).</p>\n";
  } else {
    buffer_ += "<p class=\"end stop\">signfound would stop with error " + std::to_string(summary.errorNumber) + " (";
    appendHtmlEscaped(buffer_, summary.errorText);
    buffer_ += ") ";
    // For an end-of-file error, errorLine is one past the last line, so the line before it is
    // printed. Only a conversion error links, to the id "<deck>-L<line>" that writeSignRows and
    // writeFigure give a card.
    if (summary.errorNumber == err::kEndOfFile)
      buffer_ += "at the end of the deck, after line " + std::to_string(summary.errorLine - 1);
    else if (summary.errorNumber == err::kConversionError)
      buffer_ += "at <a href=\"#" + deckId_ + "-L" + std::to_string(summary.errorLine) + "\">line " +
                 std::to_string(summary.errorLine) + "</a>";
    else
      buffer_ += "at line " + std::to_string(summary.errorLine);
    buffer_ += ", exit status " + std::to_string(summary.errorNumber) +
               "; its report keeps the lines before that point.</p>\n";
    // Each problem past the stop still gets its own section below, marked not designed, from
    // writeProblemHeading.
    if (preview_->problemsNotDesigned > 0)
      buffer_ += "<p class=\"end stop notdesigned\">" + std::to_string(preview_->problemsNotDesigned) +
                 (preview_->problemsNotDesigned == 1 ? " problem follows" : " problems follow") +
                 " that signfound never reaches: each stands below, not designed, with its cards.</p>\n";
  }
  // "Would end normally" is never shown alone over designs nobody can build.
  if (summary.designsNotBuildable > 0 || summary.trialsNotBuildable > 0) {
    const int designs = summary.designsNotBuildable;
    // Example: 0 designs and 3 unbuildable trials out of 5 give "Every sign designed for a target
    // base can be built as it stands; 3 of the 5 trials without a target base give a base that
    // cannot be built…".
    std::string line =
        designs == 0   ? std::string("Every sign designed for a target base can be built as it stands")
        : designs == 1 ? std::string("1 sign designed for a target base cannot be built as it stands")
                       : std::to_string(designs) + " signs designed for a target base cannot be built as they stand";
    if (summary.trialsNotBuildable > 0) {
      const int n = summary.trialsNotBuildable;
      // When every trial fails, the text says "the one trial" or "all n trials" instead of "n of
      // the n trials".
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
  // These counts follow the order of the header cells above. Each is widened to long so that one
  // initializer list holds them all.
  for (long count : {summary.lines, static_cast<long>(summary.problems), static_cast<long>(summary.signsSolved),
                     static_cast<long>(summary.signsMissed), static_cast<long>(summary.errors),
                     static_cast<long>(summary.warnings), static_cast<long>(summary.notes)})
    buffer_ += "<td>" + std::to_string(count) + "</td>";
  buffer_ += "</tr></tbody></table>\n";
  bool any = false;
  // Kinds appear in the order of kFindingKinds, and kinds with a zero count are left out. The
  // table opens at the first kind with a count. If no kind has one, "No findings." ends the pair
  // div instead.
  for (const FindingKindEntry& entry : kFindingKinds) {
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
  buffer_ += any ? "</tbody></table>\n</div>\n" : "<p>No findings.</p>\n</div>\n";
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

// Puts the part's first and last lines into the text appendLineRangeText makes, for the title, the
// page margins and the part line.
std::string HtmlSink::partLines() const {
  std::string text;
  appendLineRangeText(text, lines_.first, lines_.last);
  return text;
}

// Written only when the sheet is a part and a preview exists. The listed problems are those shown
// plus problemsNotListed, numbered on from the first one. Example: first index 12, 3 shown and 2
// not listed give "problems 12–16".
void HtmlSink::writePartLine() {
  if (lines_.whole() || preview_ == nullptr) return;
  buffer_ += "<p class=\"part\">This sheet is a part: " + partLines() + " of the deck's " +
             std::to_string(preview_->lastLine()) + ", ";
  const auto& problems = preview_->problems;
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

// Written only for a whole sheet whose preview splits it into at least two parts; a part sheet
// never lists the parts.
void HtmlSink::writePrintParts() {
  if (!lines_.whole() || preview_ == nullptr || preview_->parts.size() < 2) return;
  // Summed over every part, so the total counts the sign cards after a stop as well.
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
    // A firstProblem of 0 marks a part that holds no problem, shown as a dash.
    if (part.firstProblem == 0)
      buffer_ += "<span class=\"none\">\xE2\x80\x94</span>";
    else if (part.firstProblem == part.lastProblem)
      buffer_ += std::to_string(part.firstProblem);
    else
      buffer_ += std::to_string(part.firstProblem) + "\xE2\x80\x93" + std::to_string(part.lastProblem);
    buffer_ += "</td><td>" + std::to_string(part.signs) +
               "</td><td class=\"t\"><code>--lines=" + std::to_string(part.firstLine) + "-" +
               std::to_string(part.lastLine) + "</code></td></tr>\n";
    flushIfFull();
  }
  buffer_ += "</tbody></table>\n</section>\n";
}

// Fixed text, written once for every deck.
void HtmlSink::writeGlossary() {
  buffer_ +=
      "<details class=\"glossary\" open><summary>Words and letters on this sheet</summary><dl>\n"
      "<dt>A</dt><dd>the cohesion term of the soil, 4c &#247; cos &#966; (psf)</dd>\n"
      "<dt>B</dt><dd>the friction term of the soil, 4&#947; tan &#966; &#247; cos &#966; (pcf)</dd>\n"
      "<dt>K</dt><dd>the sign card's factor on the resistance of the soil above the point of rotation "
      "(no unit)</dd>\n"
      "<dt>H</dt><dd>the height from the ground line to the centre of the sign panel, where the wind load acts "
      "(ft)</dd>\n"
      "<dt>D</dt><dd>the embedment depth of the foundation below the ground line (ft); the report's DEPTH</dd>\n"
      "<dt>W</dt><dd>H + D, the lever arm of the load about the bottom of the foundation (ft)</dd>\n"
      "<dt>x, FLANGE</dt><dd>the depth of the point of rotation below the ground line (ft): the foundation "
      "turns about it; the root of the cubic P(x) = c3x&#179; + c2x&#178; + c1x + c0, between 0 and D</dd>\n"
      "<dt>R(x)</dt><dd>the resistance of the soil per foot of base width at the point of rotation (lb/ft)</dd>\n"
      "<dt>b, BASE</dt><dd>the base width that carries the factored load: AREA &#215; p &#215; S.F. &#247; R(x) "
      "(ft)</dd>\n"
      "<dt>S.F.</dt><dd>the safety factor on the soil card</dd>\n"
      "<dt>solver steps</dt><dd>depth +1: how often the depth was raised by 1 ft because the cubic had no root "
      "between 0 and D or R(x) was not positive; target: how often it was moved by 0.1 ft toward the target base "
      "(at most 1000 times); Newton: the steps of Newton's method at all depths together</dd>\n"
      "<dt>values</dt><dd>a sign's row gives each stored value in the fewest digits that read back to it, as "
      "the CSV does; the report line, the drawing and the plot give them as the report prints them (6.3999977 is "
      "the stored depth the report prints as 6.40); the working gives full precision</dd>\n"
      "</dl></details>\n";
}

// Each entry links to the id "<deck>-p<index>" that writeProblemHeading gives the problem's
// section. Nothing is written without a preview or when it has no problems.
void HtmlSink::writeContents() {
  if (preview_ == nullptr || preview_->problems.empty()) return;
  buffer_ +=
      "<nav class=\"contents\">\n<h2>Problems</h2>\n<table><thead><tr><th>problem</th><th>line</th><th>title</th>"
      "<th>signs solved</th><th>signs missed</th><th>errors</th><th>warnings</th></tr></thead><tbody>\n";
  for (const ProblemPreview& problem : preview_->problems) {
    buffer_ += "<tr><td class=\"t\"><a href=\"#" + deckId_ + "-p" + std::to_string(problem.index) + "\">";
    // A problem number of only spaces is shown as "(no number)", as in the problem's heading.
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

// The flags are reset per deck, so a deck that ended oddly cannot make the close methods end
// sections of this one. shownProblem_ 0 means no problem is shown yet, and matched_ stays true
// until deckFinished compares the summaries.
void HtmlSink::deckStarted(const DeckInfo& deck) {
  ++deckIndex_;
  // Appended, not concatenated: g++ 12 warns wrongly of an overlap in
  // "d" + std::to_string(...) here (its -Wrestrict false positive).
  deckId_ = "d";
  deckId_ += std::to_string(deckIndex_);
  problemOpen_ = signsOpen_ = outsideOpen_ = deckEndOpen_ = false;
  shownProblem_ = 0;
  matched_ = true;
  buffer_ += "<section class=\"deck\" id=\"" + deckId_ + "\" style=\"page:deck" + std::to_string(deckIndex_) + "\">\n";
  // The heading must come first: it sets madeFrom_, which every problem heading repeats.
  writeDeckHeading(deck);
  writePartLine();
  writeSummary();
  writePrintParts();
  writeGlossary();
  // The method statement appears only once, in the first deck that starts, not once per deck.
  if (!methodWritten_) appendMethodStatement(buffer_);
  methodWritten_ = true;
  writeContents();
  flush();
}

// Marks the problem open and shown, and clears signsHeadingWritten_ so the next openSigns writes
// the Signs heading again for this problem.
void HtmlSink::writeProblemHeading(const CheckedCard& card, bool continued) {
  const ProblemContext& problem = *card.problem;
  buffer_ += std::string(problem.notDesignedAfter > 0 ? "<section class=\"problem notdesigned\""
                                                      : "<section class=\"problem\"") +
             " id=\"" + deckId_ + "-p" + std::to_string(problem.index) + "\">\n<h2>Problem ";
  if (trimmed(problem.number).empty())
    buffer_ += "(no number)";
  else
    appendDeckHtml(buffer_, trimmed(problem.number));
  buffer_ += ": <span class=\"title\">";
  // Trailing spaces are cut from the title. A title of only spaces gives npos, which plus one is
  // 0, so the title is empty.
  appendDeckHtml(buffer_, problem.title.substr(0, problem.title.find_last_not_of(' ') + 1));
  buffer_ += "</span>";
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
  // A continued heading leaves out "Its cards as keyed", since its earlier cards belong to another
  // part.
  if (problem.notDesignedAfter > 0)
    buffer_ += "<p class=\"end stop notdesigned\">Not designed: signfound stops at line " +
               std::to_string(problem.notDesignedAfter) +
               " and never reaches this problem: its report has nothing of it." +
               (continued ? "</p>\n" : " Its cards as keyed:</p>\n");
}

void HtmlSink::openProblem(const CheckedCard& card) {
  writeProblemHeading(card, false);
  // The control card of a problem that is never designed is always drawn, like every other card of
  // such a problem. Otherwise it is drawn only when drawn() finds a finding worth showing.
  if (card.problem->notDesignedAfter > 0 || drawn(card)) writeFigure(card, true);
}

// Used when a part begins inside a problem, at a soil, sign or sentinel card whose control card
// lies in an earlier part. Any open outside or problem section is closed before the new heading.
void HtmlSink::openContinuedProblem(const CheckedCard& card) {
  const ProblemContext& problem = *card.problem;
  closeOutside();
  closeProblem();
  writeProblemHeading(card, true);
  if (problem.notDesignedAfter > 0) return;
  // The soil card follows when it is the first card shown; else the soil as
  // read, which every sign's working below starts from.
  if (card.view.role == CardRole::Soil) return;
  if (!problem.soilRead) {
    buffer_ += "<p class=\"end stop\">signfound cannot read this problem's soil card and stops there.</p>\n";
    return;
  }
  buffer_ +=
      "<div class=\"soilsheet\">\n<h3>Soil <small class=\"made\">(as read, before the lines of this part)</small>"
      "</h3>\n<div class=\"pair\"><table class=\"soil\"><thead><tr><th>soil card</th><th>as read</th></tr>"
      "</thead><tbody>\n";
  // These values must stay in the order of kSoilFieldTable's rows, since row i's name, key and
  // unit come from entry i: friction angle, cohesion, unit weight, safety factor.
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

// Shows the soil card field by field: its columns, the text as keyed, the value read, and ID or
// CUT marks. Row classes come from kSoilFieldTable, matched by position.
void HtmlSink::writeSoil(const CheckedCard& card) {
  const CardView& view = card.view;
  const bool read = card.problem != nullptr && card.problem->soilRead;
  buffer_ += "<div class=\"soilsheet\">\n<h3>Soil <small class=\"made\">(line " + std::to_string(view.line) +
             ")</small></h3>\n<div class=\"pair\"><table class=\"soil\"><thead><tr><th>soil card</th><th>columns</th>"
             "<th>as keyed</th><th>as read</th></tr></thead><tbody>\n";
  for (size_t i = 0; i < view.fieldCount; ++i) {
    const FieldView& field = view.fields[i];
    buffer_ += "<tr class=\"" + std::string(kSoilFieldTable[i].key) + "\"><th>";
    appendHtmlEscaped(buffer_, field.name);
    buffer_ += "</th><td>" + std::to_string(field.firstColumn) + "\xE2\x80\x93" + std::to_string(boxLast(field)) +
               "</td><td class=\"t\"><code class=\"keyed\">";
    appendDeckHtml(buffer_, field.text);
    buffer_ += "</code></td><td class=\"v\">";
    if (field.value)
      appendValue(buffer_, *field.value, field.unit);
    else
      buffer_ += "<b class=\"nan\">not a number</b>";
    if (field.impliedDecimals) buffer_ += "<span class=\"mark id\">ID</span>";
    if (field.cut) buffer_ += "<span class=\"mark cut\">CUT</span>";
    buffer_ += "</td></tr>\n";
  }
  buffer_ += "</tbody></table>\n";
  // The pair div opened above must close either way. writeSoilTerms closes it after its derived
  // table; when the card was not read it is closed here, before the stop note. The line after this
  // closes the soilsheet div.
  if (read) {
    writeSoilTerms(*card.problem);
  } else {
    buffer_ += "</div>\n<p class=\"end stop\">signfound cannot read this soil card and stops here.</p>\n";
  }
  buffer_ += "</div>\n";
  if (drawn(card)) writeFigure(card, true);
}

// Lists the cohesion and friction terms and the friction angle the report prints, all from the
// problem's stored coefficients. It then gives the report's soil line, with the first character of
// soilLineText dropped.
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
  buffer_ += "</td></tr>\n</tbody></table></div>\n";
  // The report prints the soil line at the sentinel card, which a run that
  // stops inside the problem never reaches.
  const bool printed = preview_ == nullptr || preview_->stoppedInProblem != problem.index;
  buffer_ += printed ? "<p class=\"reportline printed\"><span class=\"lbl\">report's soil line</span>"
                     : "<p class=\"reportline unprinted\"><span class=\"lbl\">soil line, which the report lacks: "
                       "signfound stops before this problem's sentinel card</span>";
  buffer_ += "<code class=\"rl\">";
  const std::string line = soilLineText(problem.soil, problem.coefficients);
  appendDeckHtml(buffer_, std::string_view(line).substr(1));
  buffer_ += "</code></p>\n";
}

// Each call opens a fresh table inside its own signgroup div, and resets signsInTable_ so that
// table closes after kSignsPerTable signs. Header names come from kSignFieldTable and units from
// kSignInputColumns, matched by position. "depth" is relabelled "start depth" so it is not
// confused with the result depth column.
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

// Each sign is a tbody of its own with the id "<deck>-L<line>", which the summary's error link
// uses. Its status class is notread when signfound stops at this card, solved, or missed.
// data-findings lists the kinds that rowFindings_ has gathered up to this card.
void HtmlSink::writeSignRows(const CheckedCard& card) {
  const CardView& view = card.view;
  const SignRow* row = card.row;
  const std::string line = std::to_string(view.line);
  const std::string_view status = row == nullptr                               ? "notread"
                                  : row->outcome.status == SolveStatus::Solved ? "solved"
                                                                               : "missed";
  // The kinds the row of the tables carries, for a reader of the page.
  rowFindings_.cardChecked(card);
  std::string kinds;
  appendKindsText(kinds, rowFindings_.kinds());
  buffer_ += "<tbody class=\"sign " + std::string(status) + "\" id=\"" + deckId_ + "-L" + line + "\" data-findings=\"";
  appendHtmlEscaped(buffer_, kinds);
  buffer_ += "\">\n<tr class=\"values\"><td class=\"line\">" + line + "</td>";
  // The zeros stand in only when there is no row. In that case each cell shows the keyed field
  // value or "not a number" instead, so none of them is printed.
  const float inputs[] = {row ? row->sign.area : 0.0f,  row ? row->sign.height : 0.0f,
                          row ? row->sign.depth : 0.0f, row ? row->sign.intensity : 0.0f,
                          row ? row->sign.k : 0.0f,     row ? row->sign.targetBase : 0.0f};
  for (size_t i = 0; i < kSignFieldTable.size(); ++i) {
    const FieldView* field = i < view.fieldCount ? &view.fields[i] : nullptr;
    bool flagged = false;
    // A cell is flagged when an OutOfRange finding points at a column inside this field's box.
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
  // Only a solved sign has depth, flange and base. A missed or unread sign shows a dash in each of
  // the three cells.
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
  buffer_ += "</td></tr>\n";
  if (row != nullptr) {
    buffer_ += "<tr class=\"report\"><td colspan=\"" + std::to_string(kSignColumns) +
               "\"><span class=\"lbl\">report line</span><code class=\"rl\">";
    appendDeckHtml(buffer_, row->reportLine);
    buffer_ += "</code></td></tr>\n";
  }
  // The verdict and the findings stand right under the sign's result, in its
  // own block, before its card, drawing and working.
  std::optional<SignDesign> design;
  SignVerdict verdict;
  // judgeVerdict weighs the design against the card's findings. The same verdict is handed on to
  // the drawing through writeSignDesign, so the two agree.
  if (row != nullptr) {
    design = designOf(card);
    verdict = judgeVerdict(*design, card.findings);
    buffer_ += "<tr class=\"verdict\"><td colspan=\"" + std::to_string(kSignColumns) + "\">";
    appendVerdict(buffer_, *design, verdict);
    buffer_ += "</td></tr>\n";
  } else {
    // The card signfound stops at: no result, and a line that says so.
    buffer_ += "<tr class=\"verdict\"><td colspan=\"" + std::to_string(kSignColumns) + "\">";
    // The stop is at this card's own line, so both the line and the stop line passed are the
    // card's.
    appendNoResultVerdict(buffer_, view.line, view.line);
    buffer_ += "</td></tr>\n";
  }
  // Findings are numbered from 1 in the order of card.findings, the same order appendCardImage
  // uses for its ▲ marks, so a row's number matches its mark on the card.
  for (size_t i = 0; i < card.findings.size(); ++i)
    writeFindingItem(card.findings[i], static_cast<int>(i + 1), &view, true);
  if (drawn(card)) {
    buffer_ += "<tr class=\"cardrow\"><td colspan=\"" + std::to_string(kSignColumns) + "\">";
    writeFigure(card, false);
    buffer_ += "</td></tr>\n";
  }
  if (design) writeSignDesign(*design, verdict);
  buffer_ += "</tbody>\n";
  // After the twentieth sign the table closes. The next sign card finds signsOpen_ false, and
  // cardChecked opens a new group for it.
  if (++signsInTable_ >= kSignsPerTable) closeSigns();
}

// Needs card.row and card.problem to be non-null. writeSignRows calls it only when the row exists.
// The miss reason is turned into words here, so the design carries printable text.
SignDesign HtmlSink::designOf(const CheckedCard& card) const {
  const SignRow& row = *card.row;
  return SignDesign{card.view.line,     row.sign,
                    card.problem->soil, card.problem->coefficients,
                    row.outcome,        missReasonWords(row.missReason),
                    buildStep_};
}

// The figures are built in their own string first. For a worked design, appendWorking receives
// them together with the markup that ends this row and opens a "work" row. For a trial they go
// straight into the row. Either way, the final </td></tr> closes whichever row is open.
void HtmlSink::writeSignDesign(const SignDesign& design, const SignVerdict& verdict) {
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
    appendWorking(buffer_, design, figures,
                  "</td></tr>\n<tr class=\"work\"><td colspan=\"" + std::to_string(kSignColumns) + "\">");
    appendBromsWorking(buffer_, design);
  } else
    buffer_ += figures;
  buffer_ += "</td></tr>\n";
}

// In a problem signfound never reaches, the control card starts its section like any problem.
// Every other card is drawn as a bare figure, without findings or rows, after any signs table is
// closed.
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

// Each close method does nothing when its section is not open, so callers may close before opening
// without checking first.
void HtmlSink::closeSigns() {
  if (!signsOpen_) return;
  buffer_ += "</table></div>\n";
  signsOpen_ = false;
}

// The signs table closes first, because it sits inside the problem's section. The sign-off is
// added only when a problem is open.
void HtmlSink::closeProblem() {
  closeSigns();
  if (!problemOpen_) return;
  appendSignOff(buffer_, titleBlock_);
  buffer_ += "</section>\n";
  problemOpen_ = false;
}

// The first skipped card opens the outside section; later ones join it until closeOutside.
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

// Draws a card as a figure with its caption and card image. Given withFindings, it also lists the
// numbered findings and takes the card's line id. A sign's rows pass false, since its tbody
// already holds that id and its findings.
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

// A number of 0 gives no ▲ mark; deckFinding uses 0 because those findings point at no card. The
// field's name is added only for kinds placed at a field, and only when a field's box holds the
// column.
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

// Sends each card to the section it belongs in. Cards outside lines_ are not shown, but control
// and soil cards still feed rowFindings_, so a shown sign's data-findings stays complete.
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
  // Worked out before the switch, because the sentinel and skipped cases both need it.
  const bool drawn = this->drawn(card);
  // Cards of a problem past the stop skip the switch, so they get no soil table, sign rows or
  // verdict, only their figures.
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
      // The signs table opens at the first sign card after its heading, or at the first sign after
      // a group of twenty closed.
      if (!signsOpen_) openSigns();
      writeSignRows(card);
      break;
    case CardRole::Sentinel:
      // A table closes at every 20th sign, so the count says whether any came.
      closeSigns();
      // problem->signs holds the problem's count of sign cards. Zero, or no problem at all, means
      // the report has only the heading and the soil line.
      if (card.problem == nullptr || card.problem->signs == 0)
        buffer_ +=
            "<p class=\"end stop\">No sign card: the report prints this problem's heading and soil line "
            "only.</p>\n";
      if (drawn) writeFigure(card, true);
      closeProblem();
      break;
    case CardRole::Skipped:
      // A skipped card is shown only when drawn. It closes the problem it follows, so it lands in
      // the outside section.
      if (drawn) {
        closeProblem();
        writeOutsideCard(card);
      }
      break;
  }
  flushIfFull();
}

// Deck-level findings are written only when this part reaches the deck's last line. The first one
// opens the end-of-deck section, which deckFinished closes.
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

// Closes the end-of-deck list, the outside section and the problem. It then checks the preview
// summary against the summary the cards gave: lines, problems, solved and missed signs, findings
// by kind, and the error number and line. Any difference adds the warning that the deck changed.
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
  // The preview is cleared, so the next deck's preview must be set before its deckStarted.
  // Otherwise that deck gets no summary, part line, print parts or contents.
  preview_ = nullptr;
  flush();
}
