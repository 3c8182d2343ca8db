// The card view: a window of the deck's cards, each an input under a column
// ruler with its fields boxed, named for screen readers with their units
// and values as read, and its findings below it. A deck of 10 000 cards
// stays quick, as only a window of them is laid out.
/* global byId, fromTemplate, counted, Deck, Revisions */
/* exported CardView */

const CardView = (function () {
  const kWindow = 200;       // cards shown at once
  const kShownChars = 4096;  // of a card's line: a longer line is shown cut, and not edited here
  let firstShown = 0;        // index of the window's first card
  let checked = new Map();   // line -> the last check's card, its row as `row`
  let units = {};            // of the rows' columns

  // The ruler over every card: a digit at every tenth column.
  const ruler = (() => {
    let top = '';
    let bottom = '';
    for (let c = 1; c <= 80; ++c) {
      top += c % 10 === 0 ? String(c / 10) : ' ';
      bottom += String(c % 10);
    }
    return top + '\n' + bottom;
  })();

  const windowLines = () => ({ firstLine: firstShown + 1, lastLine: firstShown + kWindow });

  function render() {
    const lines = Deck.state.lines;
    const holder = byId('cards');
    const last = Math.min(lines.length, firstShown + kWindow);
    byId('window').textContent = lines.length ? 'Lines ' + (firstShown + 1) + '–' + last + ' of ' + lines.length : '';
    byId('earlier').disabled = firstShown === 0;
    byId('later').disabled = last >= lines.length;
    byId('add-first').hidden = !Deck.state.open;
    const made = document.createDocumentFragment();
    for (let index = firstShown; index < last; ++index) made.append(cardElement(index, lines[index]));
    holder.replaceChildren(made);
    showChecked();
  }

  // One card's text changed in place (from the form view): only its card
  // is made again, not the window's.
  function showLine(line) {
    const card = byId('card-' + line);
    if (!card) return;
    card.replaceWith(cardElement(line - 1, Deck.state.lines[line - 1]));
    showChecked();
  }

  function cardElement(index, line) {
    const card = fromTemplate('card-template');
    const number = index + 1;
    card.id = 'card-' + number;
    card.querySelector('.caption').textContent = 'Line ' + number;
    card.querySelector('.add').textContent = 'Add card after line ' + number;
    card.querySelector('.delete').textContent = 'Delete card at line ' + number;
    card.querySelector('.ruler').textContent = ruler;
    const input = card.querySelector('input');
    input.id = 'card-input-' + number;
    input.setAttribute('aria-label', 'Card at line ' + number);
    input.setAttribute('aria-describedby', 'change-' + number + ' result-' + number + ' broms-' + number + ' said-' +
                       number + ' findings-' + number);
    card.querySelector('.change').id = 'change-' + number;
    card.querySelector('.result').id = 'result-' + number;
    card.querySelector('.broms').id = 'broms-' + number;
    card.querySelector('.said').id = 'said-' + number;
    card.querySelector('.findings').id = 'findings-' + number;
    if (line.length > kShownChars) {
      input.value = line.slice(0, kShownChars);
      input.readOnly = true;
      const note = card.querySelector('.long');
      note.textContent = 'This line is ' + line.length.toLocaleString('en') + ' characters long: only its first ' +
          kShownChars.toLocaleString('en') + ' are shown, and it cannot be edited here.';
      note.hidden = false;
    } else {
      input.value = line;
    }
    return card;
  }

  // The last check's view of the window's cards; a card drawn as it is
  // checked now is left alone, so an edit redraws only the cards it changed.
  // A what-if keeps the very objects of the cards outside its problem, which
  // are passed over without a look inside.
  function showChecked() {
    for (const card of byId('cards').children) {
      const line = Number(card.id.slice(5));
      const seen = checked.get(line) || null;
      if (seen !== null && card.seenCard === seen.card && card.seenRow === seen.row) continue;
      card.seenCard = seen && seen.card;
      card.seenRow = seen && seen.row;
      const drawn = seen ? JSON.stringify(seen) : '';
      if (card.drawn === drawn) continue;
      card.drawn = drawn;
      drawCard(card, line, seen && Object.assign({ row: seen.row }, seen.card));
    }
    showChanges();
  }

  function drawCard(card, line, seen) {
    card.querySelector('.caption').textContent = 'Line ' + line + (seen ? ': ' + seen.caption +
        (seen.problem !== null && seen.role !== 'control' ? ' (problem ' + seen.problem + ')' : '') : '');
    const boxes = card.querySelector('.boxes');
    const said = [];
    boxes.replaceChildren(...(seen ? seen.fields : []).map((field) => {
      const box = document.createElement('span');
      box.className = 'box';
      box.style.left = (field.first - 1) + 'ch';
      box.style.width = (field.last - field.first + 1) + 'ch';
      const name = document.createElement('span');
      name.textContent = field.name;
      box.append(name);
      const read = field.number ? (field.value === null ? 'not a number' : field.value + (field.unit ? ' ' + field.unit : '')) : '"' + field.keyed + '"';
      box.title = field.name + ', columns ' + field.first + '–' + field.last + ': read as ' + read;
      said.push(field.name + (field.unit ? ' (' + field.unit + ')' : '') + ', columns ' + field.first + '–' +
                field.last + ', read as ' + read);
      return box;
    }));
    card.querySelector('.said').textContent = said.length ? 'Fields: ' + said.join('; ') + '.' : '';
    card.querySelector('.result').textContent = seen ? resultText(seen) : '';
    card.querySelector('.broms').textContent = seen ? bromsText(seen.broms) : '';
    const list = card.querySelector('.findings');
    card.classList.remove('has-error', 'has-warning');
    list.replaceChildren(...(seen ? seen.findings : []).map((f) => {
      const finding = document.createElement('p');
      finding.className = 'finding ' + f.severity;
      finding.textContent = 'Column ' + f.column + ': ' + f.severity + ': ' + f.message;
      if (f.severity !== 'note') card.classList.add(f.severity === 'error' ? 'has-error' : 'has-warning');
      return finding;
    }));
  }

  // The check's cards, by line, each with its sign's row.
  function setChecked(doc) {
    const rows = new Map(doc.rows.map((r) => [r.line, r]));
    units = doc.rowUnits || {};
    checked = new Map(doc.cards.map((c) => [c.line, { card: c, row: rows.get(c.line) || null }]));
    showChecked();
  }

  const cards = (n) => (n === 1 ? 'a card' : n + ' cards');

  // How a card differs from the deck as opened, in words.
  function sinceOpenedWords(index) {
    const since = Deck.sinceOpened(index);
    if (!since) return '';
    const words = [];
    if (since.added) words.push('added since the deck was opened');
    if (since.edited) words.push('changed since the deck was opened');
    if (since.removedBefore) words.push(cards(since.removedBefore) + ' deleted just before it');
    if (since.removedAfter) words.push(cards(since.removedAfter) + ' deleted after it');
    return words.join('; ');
  }

  // Each card of the window marked, in words, where it differs from the
  // revision compared with, when there is one, else from the deck as
  // opened; and the changes counted under the view's buttons.
  function showChanges() {
    const against = Revisions.marks();
    for (const card of byId('cards').children) {
      const index = Number(card.id.slice(5)) - 1;
      const words = against ? against.wordsOf(index) : sinceOpenedWords(index);
      const mark = card.querySelector('.change');
      const text = words ? words[0].toUpperCase() + words.slice(1) + '.' : '';
      if (mark.textContent === text) continue;
      mark.textContent = text;
      mark.hidden = !text;
      card.classList.toggle('changed', !!text);
    }
    const note = byId('changes-note');
    let said = '';
    if (against) {
      said = against.summary;
    } else if (Deck.state.open) {
      const n = Deck.changesSinceOpened();
      const parts = [];
      if (n.edited) parts.push(counted(n.edited, 'card') + ' changed');
      if (n.added) parts.push(counted(n.added, 'card') + ' added');
      if (n.removed) parts.push(counted(n.removed, 'card') + ' deleted');
      said = parts.length ? 'Since the deck was opened: ' + parts.join(', ') + '; each such card says so in the card view.' : '';
    }
    if (note.textContent !== said) note.textContent = said;
  }

  // A sign's result beside its card: outcome, depth, flange, base, verdict.
  function resultText(seen) {
    const row = seen.row;
    if (!row) return '';
    const value = (key) => (row[key] === null ? '' : ' ' + key + ' ' + row[key] + (units[key] ? ' ' + units[key] : ''));
    return 'Result: ' + row.outcome + (row.outcome === 'solved' ? ',' + value('depth') + ',' + value('flange') + ',' +
        value('base') : '') + (seen.verdict ? '. ' + seen.verdict.kind + ' ' + seen.verdict.result + '.' : '');
  }

  // Broms' depth beside a sign's design, the module's figure or its reason
  // for none; nothing for a card that is no sign.
  function bromsText(broms) {
    if (!broms) return '';
    return broms.depth !== null ? "Broms' depth (rigid free-head shaft): " + broms.depth + ' ft.'
      : "Broms' depth: none, " + broms.reason + '.';
  }

  // Moves the window to hold `index`; returns whether it moved.
  function showWindowOf(index) {
    const lines = Deck.state.lines.length;
    let first = Math.max(0, Math.min(index, Math.max(0, lines - 1)));
    first -= first % kWindow;
    const moved = first !== firstShown;
    firstShown = first;
    return moved;
  }

  // Focuses the card at `line` (the caret at `column`), moving the window
  // to it; `redraw` after cards were added or deleted.
  // Returns whether the window moved, so that its cards want checking.
  function focusCard(line, column, redraw) {
    const moved = showWindowOf(line - 1);
    if (moved || redraw) render();
    const input = byId('card-input-' + line);
    if (input) {
      input.focus();
      if (column) input.setSelectionRange(column - 1, column - 1);
    }
    return moved;
  }

  return {
    render, showLine, setChecked, focusCard, windowLines, bromsText, showChanges,
    checkedCard: (line) => (checked.has(line) ? checked.get(line).card : null),
    move: (by) => { showWindowOf(firstShown + by); render(); },
    reset: () => { firstShown = 0; checked = new Map(); },
    forget: () => { checked = new Map(); showChecked(); },
    step: kWindow,
  };
})();
