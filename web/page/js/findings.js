// The deck's findings as the checker says them, one a line, each leading to
// its card and column (Enter or a click); a long list is cut, as each card
// shows its own. Only the items that changed are replaced: an edit that
// changes one finding of hundreds lays out one item, not the list.
/* global byId */
/* exported FindingList */

const FindingList = (function () {
  const kListed = 500;
  const kListedAtMost = 100000;  // "List them all" of a deck with millions: memory stays bounded
  let all = false;

  function show(doc) {
    const wanted = doc.findings;
    const list = byId('findings');
    const shown = [...list.children].map((item) => item.textContent);
    let head = 0;
    while (head < wanted.length && head < shown.length && wanted[head].text === shown[head]) ++head;
    let tail = 0;
    while (tail < wanted.length - head && tail < shown.length - head &&
           wanted[wanted.length - 1 - tail].text === shown[shown.length - 1 - tail]) ++tail;
    const made = document.createDocumentFragment();
    for (let i = head; i < wanted.length - tail; ++i) made.append(item(wanted[i]));
    for (let i = shown.length - tail - 1; i >= head; --i) list.children[i].remove();
    list.insertBefore(made, list.children[head] || null);
    const total = doc.errors + doc.warnings + doc.notes;
    byId('findings-note').hidden = wanted.length >= total;
    byId('list-all').hidden = all;
    byId('findings-cut').textContent = 'The first ' + wanted.length + ' of ' + total + ' findings are listed here; ' +
        'each card shows its own.';
  }

  function item(finding) {
    const li = document.createElement('li');
    li.className = finding.severity;
    li.textContent = finding.text;
    if (finding.line > 0) {
      li.tabIndex = 0;
      li.dataset.line = String(finding.line);
      li.dataset.column = String(finding.column);
    }
    return li;
  }

  return {
    show,
    kept: () => (all ? kListedAtMost : kListed),
    listAll: () => { all = true; },
    reset: () => { all = false; byId('findings').replaceChildren(); byId('findings-note').hidden = true; },
  };
})();
