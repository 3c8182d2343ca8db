/*
 * Holds the calculation sheet's whole style sheet as one raw string constant, and sheetStyle
 * returns a view of it. The sink's markup uses its class names: the card image as a monospaced
 * grid of 1ch cells with boxes placed over it, the findings, the verdicts, the working tables and
 * the SVG drawings and plots. Screen rules give problems and sign groups content-visibility auto,
 * so sections out of view are laid out only when scrolled to. Print rules set the page margins,
 * hide the section on printing in parts, shrink the fonts and steer page breaks so a sign's
 * values, report line, verdict and findings stay together.
 */
#include "sheet/html_style.h"

namespace {

// The page's one style sheet. The card image is a grid of 1ch cells in a
// monospaced font, so a field's box is placed by its columns alone.
constexpr std::string_view kStyle = R"css(
:root { --mono: "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace;
  --warn: #9a5200; --err: #b3261e; --note: #2b5d8a; --rule: #b9b9b9; }
* { box-sizing: border-box; -webkit-print-color-adjust: exact; print-color-adjust: exact; }
body { font: 14px/1.4 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; color: #111; background: #fff;
  max-width: 1000px; margin: 0 auto; padding: 12px 16px 40px; }
h1 { font-size: 21px; margin: 0 0 2px; }
h2 { font-size: 17px; margin: 18px 0 4px; }
h3 { font-size: 14px; margin: 14px 0 4px; }
.problem > h2 { border-bottom: 2px solid #333; padding-bottom: 2px; }
.made { color: #444; font-size: 12px; margin: 0 0 8px; }
.made b { font-weight: 600; color: #111; }
.deckname, code, .rl, .keyed { font-family: var(--mono); }
.title { white-space: pre-wrap; }
.byte { font-family: var(--mono); font-size: 85%; color: #fff; background: var(--err); border-radius: 2px;
  padding: 0 2px; margin: 0 1px; }
table { border-collapse: collapse; margin: 4px 0 8px; }
th, td { border: 1px solid var(--rule); padding: 2px 5px; vertical-align: top; }
th { background: #eef0f3; font-weight: 600; text-align: center; }
td { text-align: right; font-variant-numeric: tabular-nums; }
th small, td small { display: block; font-weight: normal; color: #555; font-size: 11px; }
thead { display: table-header-group; }
tr, tbody.sign, .card, .soilsheet { break-inside: avoid; }
.problem { break-before: page; }
.summary td, .contents td.t, .soil td.t, .printparts td.t { text-align: left; }
.continued { font-weight: normal; color: #555; }
.pair { display: flex; flex-wrap: wrap; gap: 0 18px; align-items: flex-start; }
.soil th, .derived th { text-align: left; }
.soil thead th, .derived thead th { text-align: center; }
.keyed { background: #f6f2e2; }
table.counts td { text-align: center; min-width: 5em; }
.end { font-weight: 600; padding: 4px 8px; border-left: 5px solid; margin: 6px 0; }
.end.ok { border-color: #2e7d32; background: #eef7ee; }
.end.stop { border-color: var(--err); background: #fdecea; }
.legend { font-size: 12px; color: #333; border: 1px solid var(--rule); padding: 4px 8px; }
.legend .box { position: static; display: inline-block; width: 2.4em; height: 1em; vertical-align: middle; }
table.signs { width: 100%; }
table.signs td.line { text-align: center; font-weight: 600; }
table.signs td.outcome { text-align: left; }
table.signs td.steps { white-space: nowrap; }
tbody.sign.missed td.outcome, tbody.sign.notread td.outcome { color: var(--err); font-weight: 600; }
tbody.sign { border-top: 2px solid #888; }
tr.report td, tr.cardrow td, tr.finding td { text-align: left; }
tr.report td { background: #fafafa; }
.lbl { font-size: 11px; color: #555; margin-right: 8px; }
.unprinted .lbl { color: var(--err); display: block; }
.unprinted .rl { color: #777; text-decoration: line-through; }
.rl, .keyed { white-space: pre; }
td.flag { background: #fff1b8; }
.none { color: #888; }
.mark { font-size: 9px; font-weight: 700; border: 1px solid; border-radius: 2px; padding: 0 2px; margin-left: 3px;
  vertical-align: super; line-height: 1; font-style: normal; }
.mark.id { color: var(--warn); }
.mark.cut { color: var(--err); }
.finding { font-size: 12.5px; }
.finding .sev { font-weight: 700; text-transform: uppercase; font-size: 10.5px; margin-right: 6px; }
.finding.error .sev { color: var(--err); }
.finding.warning .sev { color: var(--warn); }
.finding.note .sev { color: var(--note); }
.finding .at { font-weight: 600; margin-right: 6px; }
.finding .kind { color: #555; margin-left: 4px; font-family: var(--mono); font-size: 11px; }
.finding .no { display: inline-block; min-width: 2.4em; font-weight: 700; color: #333; }
ol.findings { list-style: none; padding: 0; margin: 4px 0 0; }
ol.findings li { margin: 2px 0; }
.card { margin: 6px 0 10px; }
.card figcaption { font-size: 12px; color: #333; margin: 0 0 2px; }
.cardimg { font: 14px/1 var(--mono); width: calc(80ch + 2px); position: relative; background: #fffdf3;
  border: 1px solid #cbbf95; border-radius: 3px; padding: 3px 0 4px; overflow: visible; }
.ruler { white-space: pre; color: #8a8a8a; height: 1.1em; line-height: 1.1em; }
.lv { position: relative; }
.lv > span { position: absolute; white-space: pre; line-height: 1.1em; }
.lv i { font-style: normal; font-size: 75%; }
.lv.lab i { color: #333; }
.lv.lab .ur i { color: #888; }
.lv.mk i { color: var(--err); font-weight: 700; }
.lv.val i { color: #1d3f73; }
.lv.val .nan i { color: var(--err); font-weight: 700; }
.cells { position: relative; height: 1.7em; line-height: 1.7em; white-space: pre; margin: 1px 0;
  background-image: repeating-linear-gradient(to right, transparent 0 calc(1ch - 1px), #e3dbbd calc(1ch - 1px) 1ch); }
.cells .t { position: relative; z-index: 1; }
.cells .ur { color: #9a9a9a; }
.box { position: absolute; top: 0; bottom: 0; border: 1.5px solid #3b3b3b; border-radius: 2px; }
.box.text { border-color: #7b7b7b; }
.box.id { background: #ffe9a8; border: 2px dashed var(--warn); }
.box.cut { background: #ffd3cd; border: 2.5px solid var(--err); }
.box.bad { border: 2.5px solid var(--err); background: repeating-linear-gradient(45deg, #ffd3cd 0 3px, transparent 3px 6px); }
.spill { position: absolute; top: 0; bottom: 0; background: #f6b0a8; border-bottom: 3px solid var(--err); }
.unread { position: absolute; top: 0; bottom: 0; background: rgba(0, 0, 0, 0.06); }
.nb { display: inline-block; width: 1ch; height: 1.7em; vertical-align: top; text-align: center; overflow: hidden;
  background: var(--err); color: #fff; }
.nb i { font-style: normal; font-size: 50%; letter-spacing: -0.05em; }
.more { font-size: 12px; margin: 2px 0; }
.deckend { border-top: 2px solid #888; margin-top: 12px; }
table.titleblock th { text-align: left; min-width: 8em; }
table.titleblock td { text-align: left; min-width: 24em; }
table.titleblock td.blank { background: #fcfcfc; }
.glossary { font-size: 12.5px; margin: 8px 0; }
.glossary summary, .working summary { font-weight: 600; cursor: pointer; }
.glossary dl { display: grid; grid-template-columns: 7.5em 1fr; gap: 1px 10px; margin: 4px 0; }
.glossary dt { font-weight: 700; }
.glossary dd { margin: 0; }
tr.design td, tr.work td { text-align: left; }
/* A design's figures and its working's table are two rows of one cell's look. */
tr.design.worked > td { border-bottom: 0; }
tr.work > td { border-top: 0; }
.figs { display: flex; flex-wrap: wrap; gap: 4px 16px; align-items: flex-start; }
figure.foundation, figure.plot { margin: 2px 0; }
figure.foundation figcaption, figure.plot figcaption { font-size: 11px; color: #444; max-width: 300px; }
.nodraw { width: 300px; border: 1px dashed var(--rule); padding: 6px 8px; margin: 2px 0; font-size: 12px; }
svg text { font: 11px "DejaVu Sans", "Liberation Sans", Arial, sans-serif; fill: #111; }
svg text.note, svg text.tick { font-size: 10px; fill: #555; }
svg text.axis { font-size: 10.5px; fill: #333; }
svg text.dim, svg text.note { font-weight: 600; paint-order: stroke; stroke: #fff; stroke-width: 3px;
  stroke-linejoin: round; }
svg .soil { fill: #efe3c8; }
svg .footing { fill: #d4d4d4; stroke: #000; stroke-width: 1.2; }
svg .ground { stroke: #000; stroke-width: 2; }
svg .post { fill: #7a7a7a; stroke: #000; stroke-width: 0.6; }
svg .panel { fill: #2e7d32; stroke: #000; stroke-width: 1; }
svg .load, svg .loadhead { stroke: #1f5fa8; fill: #1f5fa8; stroke-width: 1.5; }
svg .dimline { stroke: #000; stroke-width: 1; }
svg .ext { stroke: #777; stroke-width: 0.6; stroke-dasharray: 3 2; }
svg .rot { stroke: #b71c1c; stroke-width: 1; stroke-dasharray: 4 2; }
svg .rotpt { fill: #b71c1c; }
svg .rotdim { stroke: #b71c1c; }
svg .frame { fill: #fff; stroke: #999; stroke-width: 0.8; }
svg .curve { fill: none; stroke: #1d3f73; stroke-width: 1.6; }
svg .target { stroke: #9a5200; stroke-width: 1; stroke-dasharray: 5 3; }
svg .accepted { fill: #b71c1c; stroke: #fff; stroke-width: 1; }
tr.verdict td { text-align: left; }
p.verdict { margin: 2px 0; font-size: 12.5px; padding: 2px 6px; border-left: 5px solid; }
p.verdict.ok { border-color: #2e7d32; background: #eef7ee; }
p.verdict.notok { border-color: var(--err); background: #fdecea; }
p.verdict.trial { border-color: #888; background: #f4f4f4; }
p.verdict .kind { letter-spacing: 0.05em; margin-right: 4px; }
p.verdict .result { white-space: nowrap; padding: 0 4px; border-radius: 2px; color: #fff; background: var(--err); }
p.verdict.ok .result { background: #2e7d32; }
p.verdict.trial .result { background: #666; }
p.verdict .build { display: block; color: #222; }
.working { font-size: 12.5px; margin: 4px 0; }
.working h4 { font-size: 12.5px; margin: 6px 0 2px; }
.working p { margin: 3px 0; }
table.work { width: 100%; }
table.work th { text-align: left; font-weight: normal; background: #f6f7f9; white-space: nowrap; }
table.work td { text-align: left; }
table.work td.f { width: 30%; }
table.work td.v { white-space: nowrap; text-align: right; }
table.work td.u { color: #444; white-space: nowrap; }
.working .note, td .note { color: #444; font-size: 11.5px; }
figure.foundation.trial figcaption { max-width: 180px; }
svg text.mark { font-size: 13px; font-weight: 700; fill: var(--err); }
svg text.mark.trial { fill: #555; }
svg .axisline { stroke: #777; stroke-width: 0.8; stroke-dasharray: 2 3; }
.method { font-size: 12.5px; border: 1px solid var(--rule); padding: 2px 10px; margin: 10px 0; }
.method p { margin: 5px 0; }
.method dl { display: grid; grid-template-columns: 9em 1fr; gap: 1px 10px; margin: 4px 0; }
.method dt { font-weight: 700; }
.method dd { margin: 0; }
.signoff { display: flex; gap: 16px; align-items: flex-start; }
.signoff .seal { flex: none; width: 38mm; height: 38mm; border: 1px solid #000; position: relative;
  text-align: center; padding-top: 4mm; font-size: 10px; }
.signoff .sealagency { display: block; margin: 1mm 4mm 0; }
h1, h2, h3, h4, .made { break-after: avoid; }
b.notdesigned, p.notdesigned { color: var(--err); }
/* The sign-off never stands on a page alone: it keeps the last sign with it. */
.signoff { margin: 14px 0 4px; font-size: 12.5px; break-inside: avoid; }
table.provenance { font-size: 12px; margin: 4px 0 8px; }
table.provenance th { text-align: left; font-weight: 400; color: #444; padding-right: 10px; }
table.provenance code { overflow-wrap: anywhere; }
tbody.signoffrow { break-before: avoid; break-inside: avoid; }
tbody.signoffrow > tr > td { border: none; background: none; padding: 0; }
.signoff p { margin: 10px 0; }
.signoff .role { color: #444; }
.signoff .fill { display: inline-block; min-width: 13em; border-bottom: 1px solid #000; min-height: 1.2em;
  margin-right: 12px; vertical-align: bottom; }
.signoff .fill.day { min-width: 7em; }
@media screen {
  td > .card { overflow-x: auto; }
  /* A long deck opens at once: problems out of sight are laid out when
     scrolled to (printing lays out every one). */
  .problem { content-visibility: auto; contain-intrinsic-size: auto 1600px; }
  .signgroup { content-visibility: auto; contain-intrinsic-size: auto 6000px; }
}
@media print {
  @page { size: auto; margin: 13mm 11mm 15mm; }
  /* How to print in parts is for the screen; a part printed says its lines. */
  .printparts { display: none; }
  body { max-width: none; margin: 0; padding: 0; font-size: 10pt; }
  a { color: inherit; text-decoration: none; }
  table.signs { font-size: 8.5pt; }
  th, td { padding: 1px 3px; }
  .finding { font-size: 8pt; }
  .reportline .lbl { display: block; }
  .working, .glossary { font-size: 8.5pt; }
  /* A sign's values and report line stay together; its drawing, plot and
     working may follow on the next page rather than leave a page empty. */
  tbody.sign { break-inside: auto; }
  tr.values, tr.report { break-after: avoid; }
  tr.design, tr.work { break-inside: auto; }
  .figs, table.work tr, p.verdict, .method { break-inside: avoid; }
  tr.verdict, tr.finding { break-before: avoid; }
  /* Nor does its verdict stand at a page's foot with its drawing overleaf. */
  tr.verdict, tr.finding, tr.cardrow { break-after: avoid; }
  /* Each sign takes as little of a page as reads well: a sheet of
     thousands of signs prints to hundreds of pages fewer. A trial prints as its rows, verdict and
     findings: its small drawing repeats their numbers. A missed sign's boxes
     saying it has no drawing or plot repeat its verdict. A trial's row is
     emptied rather than hidden: a hidden row lets the browser part a verdict
     from its drawing. */
  tr.design.trial .figs { display: none; }
  tr.design.trial > td { padding: 0; border-width: 0; }
  tr.design.missed .figs { display: none; }
  p.verdict { font-size: 8pt; }
  p.verdict .build { display: inline; }
  /* A design's drawing and plot stand side by side with the heading and
     path of its working beside them, kept on the verdict's page; its table
     runs the page's width below. */
  .workhead { display: flex; gap: 0 10px; align-items: flex-start; }
  tr.design.worked { break-inside: avoid; }
  .workhead > .figs { flex: none; flex-wrap: nowrap; gap: 0 10px; }
  .workhead > .workpath { flex: 1; min-width: 0; }
  .working { font-size: 8pt; }
  svg.drawing, svg.baseplot { width: 180px; height: auto; }
  /* The method statement says once what every drawing shows. */
  figure.foundation figcaption { display: none; }
  figure.plot figcaption { font-size: 7pt; max-width: 180px; }
  table.work td.n { width: 45%; }
  table.work td.f { width: 27%; }
  .cardimg { font-size: 11px; }
}
)css";

}  // namespace

// The view refers to a constexpr constant with static storage, so it stays valid for the whole run
// and can be appended to the page's style element at any point. The selectors must match the class
// strings the sink writes elsewhere. For example, writeProblemHeading writes "problem notdesigned"
// and "end stop notdesigned", writeSoilTerms writes "reportline unprinted", and writePrintParts
// writes "printparts". Renaming a class there without renaming it here leaves that markup
// unstyled. In print, a renamed "printparts" section would also print instead of being hidden.
std::string_view sheetStyle() { return kStyle; }
