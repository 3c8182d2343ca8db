// An earlier revision beside the deck open: the library's comparison of
// the two (signfound-check --compare's), its changed cards and moved
// results as a table, each change leading to its card.
/* global byId, counted, setStatus, Jobs, Deck, CardView, Checking, Views, Cancelled */
/* exported Revisions */

const Revisions = (function () {
  let older = null; // the File of the earlier revision

  const kColumns = ['Line', 'Earlier line', 'Change', 'Problem', 'Sign', 'Result before', 'Result now',
                    'What changed'];

  function cell(row, text, header) {
    const c = document.createElement(header ? 'th' : 'td');
    if (header) c.scope = header;
    c.textContent = text;
    row.append(c);
    return c;
  }

  function showChanges(answer) {
    const table = byId('changes');
    const head = document.createElement('thead');
    const top = head.insertRow();
    for (const name of kColumns) cell(top, name, 'col');
    const body = document.createElement('tbody');
    for (const change of answer.changes) {
      const row = body.insertRow();
      if (change.moved) row.className = 'moved';
      const first = cell(row, '', 'row');
      const go = document.createElement('button');
      go.type = 'button';
      go.className = 'to-card';
      go.dataset.line = String(change.newLine);
      go.textContent = String(change.newLine);
      go.setAttribute('aria-label', 'Line ' + change.newLine + ': go to the card');
      first.append(go);
      cell(row, change.oldLine ? String(change.oldLine) : '');
      cell(row, change.kind);
      cell(row, change.problem);
      cell(row, change.sign ? String(change.sign) : '');
      cell(row, change.old.words);
      cell(row, change.new.words);
      cell(row, change.what);
    }
    table.replaceChildren(head, body);
    byId('changes-region').hidden = answer.changes.length === 0;
  }

  function summary(answer) {
    if (answer.status === 'trouble') {
      return (answer.inNew ? Deck.state.name : answer.olderName) + ' ' + answer.trouble + '.';
    }
    const moved = answer.changes.filter((c) => c.moved).length;
    const shown = answer.count > answer.changes.length ? ' (the first ' + answer.changes.length + ' shown)' : '';
    return answer.olderName + ' against ' + Deck.state.name + ': ' + counted(answer.count, 'change') + shown +
        (answer.status === 'moved' ? ', ' + counted(moved, 'result') + ' moved.' : '; every result the same.');
  }

  async function compare() {
    if (!older || !Deck.state.open) return;
    const generation = Deck.state.generation;
    let answer;
    try {
      answer = await Jobs.ask('compare', { file: older, deck: Deck.snapshot() }, 'Comparing with "' + older.name + '"');
    } catch (e) {
      if (!(e instanceof Cancelled)) setStatus('The comparison with "' + older.name + '" failed: ' + e.message + '.', true);
      return;
    }
    if (generation !== Deck.state.generation) return;
    if (answer.refused) {
      setStatus(answer.refused, true);
      return;
    }
    byId('compare-summary').textContent = summary(answer);
    showChanges(answer.status === 'trouble' ? { changes: [] } : answer);
    byId('compare-again').hidden = false;
    document.body.dataset.compared = String(Number(document.body.dataset.compared || 0) + 1);
  }

  function toCard(e) {
    const line = e.target.dataset && e.target.dataset.line;
    if (!e.target.classList.contains('to-card') || !line) return;
    if (document.body.dataset.view === 'form') Views.show('cards');
    if (CardView.focusCard(Math.max(1, Number(line)), 0, false)) Checking.run();
  }

  function wire() {
    byId('older').addEventListener('change', () => {
      older = byId('older').files[0] || null;
      compare();
    });
    byId('compare-again').addEventListener('click', compare);
    byId('changes').addEventListener('click', toCard);
  }

  return { wire, compare };
})();
