// What-if: an edit of one soil or sign field re-solves only its problem.
// The problem's cards are checked alone, at their own lines (the lines
// before them blank, which signfound skips), and put in place of theirs in
// the last whole check. Only where that cannot change anything else: the
// deck had no error, the edit leaves every card of the problem in its role
// and adds no error (an error is where signfound stops, and every card
// after it would change).
/* exported WhatIf */

const WhatIf = (function () {
  // The lines [first, last] of the problem of the card at `line`, when the
  // last check shows it whole; else null.
  function problemOf(doc, line) {
    if (!doc || doc.errors > 0 || doc.status === 'unread') return null;
    const at = doc.cards.findIndex((c) => c.line === line);
    if (at < 0 || (doc.cards[at].role !== 'soil' && doc.cards[at].role !== 'sign')) return null;
    let first = at;
    while (first >= 0 && doc.cards[first].role !== 'control') --first;
    let last = at;
    while (last < doc.cards.length && doc.cards[last].role !== 'sentinel') ++last;
    if (first < 0 || last >= doc.cards.length) return null;
    return { first: doc.cards[first].line, last: doc.cards[last].line };
  }

  // The deck as checked for the problem alone: its lines, blank before it.
  function sliceOf(deck, range) {
    const lines = deck.lines.slice(0, range.last).map((l, i) => (i + 1 < range.first ? '' : l));
    return { name: deck.name, lines, endings: deck.endings.slice(0, range.last) };
  }

  const inRange = (range) => (item) => item.line >= range.first && item.line <= range.last;
  const outside = (range) => (item) => !inRange(range)(item);
  const byLine = (a, b) => a.line - b.line;

  function counts(cards) {
    const n = { error: 0, warning: 0, note: 0 };
    for (const card of cards) for (const f of card.findings) n[f.severity] += 1;
    return n;
  }

  // The last whole check with the problem's part replaced by `part`; null
  // where the part could change what lies outside it.
  function merge(doc, part, range) {
    const before = doc.cards.filter(inRange(range));
    const after = part.cards.filter(inRange(range));
    if (part.errors > 0 || part.status === 'unread' || before.length !== after.length ||
        before.some((c, i) => c.role !== after[i].role)) return null;
    const was = counts(before);
    const now = counts(after);
    const merged = Object.assign({}, doc);
    merged.cards = doc.cards.filter(outside(range)).concat(after).sort(byLine);
    merged.rows = doc.rows.filter(outside(range)).concat(part.rows.filter(inRange(range))).sort(byLine);
    // The findings listed: the problem's in place of its old ones, the list cut as long as it was.
    const total = doc.errors + doc.warnings + doc.notes;
    const cut = doc.findings.length < total;
    const kept = doc.findings.filter(outside(range));
    const at = kept.findIndex((f) => f.line > range.last);
    const listed = [].concat(kept.slice(0, at < 0 ? kept.length : at), part.findings.filter(inRange(range)),
                             at < 0 ? [] : kept.slice(at));
    merged.warnings = doc.warnings - was.warning + now.warning;
    merged.notes = doc.notes - was.note + now.note;
    merged.findings = cut ? listed.slice(0, doc.findings.length) : listed;
    merged.findingsKept = merged.findings.length;
    merged.status = merged.warnings > 0 ? 'warnings' : 'clean';
    return merged;
  }

  return { problemOf, sliceOf, merge };
})();
