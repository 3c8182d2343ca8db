// An earlier revision beside the deck open: the library's comparison of
// the two (signfound-check --compare's), its changed cards and moved
// results as a table, each change leading to its card.
/* global byId, counted, setStatus, Jobs, Deck, CardView, Checking, Views, Cancelled */
/* exported Revisions */

const Revisions = (function () {
  let older = null; // the File of the earlier revision
  // The last comparison, for the marks of the cards: the changes by the id
  // of the line each stands at, the lines as compared by id, and the deck
  // (generation) it was made of.
  let compared = null;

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

  // A change in words for its card's mark: its kind, and what changed, or
  // for a moved result the result before and now.
  function markWords(change) {
    const kind = change.kind.replace(/-/g, ' ');
    if (change.kind === 'result-moved') return kind + ': ' + change.old.words + ' -> ' + change.new.words;
    if (!change.what) return kind;
    return change.what.startsWith(kind) ? change.what : kind + ': ' + change.what;
  }

  // The comparison's changes kept by the lines they stand at, which keep
  // their ids through later edits.
  function remember(answer, deck) {
    const byLine = new Map();
    for (const change of answer.changes) {
      const id = deck.ids[change.newLine - 1];
      if (id === undefined) continue;
      const words = markWords(change);
      byLine.set(id, byLine.has(id) ? byLine.get(id) + '; ' + words : words);
    }
    const textOf = new Map(deck.ids.map((id, i) => [id, deck.lines[i]]));
    compared = { generation: deck.generation, olderName: answer.olderName, byLine, textOf };
  }

  // What the card at `index` shows of the comparison, in words.
  function wordsOf(index) {
    const id = Deck.state.ids[index];
    const words = [];
    if (compared.byLine.has(id)) words.push('against ' + compared.olderName + ', ' + compared.byLine.get(id));
    const was = compared.textOf.get(id);
    if (was === undefined) words.push('added since the comparison');
    else if (was !== Deck.state.lines[index]) words.push('changed since the comparison');
    return words.join('; ');
  }

  // The comparison the cards are marked against, while it is of the deck open.
  function marks() {
    if (!compared || compared.generation !== Deck.state.generation) return null;
    return { wordsOf, summary: 'The card view marks each card changed against ' + compared.olderName + ', as compared under ' +
             'Revisions, and where edited since.' };
  }

  async function compare() {
    if (!older || !Deck.state.open) return;
    const generation = Deck.state.generation;
    const deck = Deck.snapshot();
    let answer;
    try {
      answer = await Jobs.ask('compare', { file: older, deck }, 'Comparing with "' + older.name + '"');
    } catch (e) {
      if (!(e instanceof Cancelled)) setStatus('The comparison with "' + older.name + '" failed: ' + e.message + '.', true);
      return;
    }
    if (generation !== Deck.state.generation) return;
    if (answer.refused) {
      setStatus(answer.refused, true);
      return;
    }
    compared = null;
    if (answer.status !== 'trouble') remember(answer, deck);
    CardView.showChanges();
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

  return { wire, compare, marks };
})();
