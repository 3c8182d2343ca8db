// The page: hands the deck to the worker, shows its cards, findings, results
// and report, and saves what the programs write. Every text from a deck, a
// table or a file name is put in as text (textContent, value), never as HTML.
'use strict';
(() => {
  const $ = (id) => document.getElementById(id);
  const kLargest = 64 * 1024 * 1024;  // bytes: a larger file is refused, memory stays bounded
  const kTitleKey = 'signfound.titleBlock';
  let worker = null;
  let nextId = 1;
  const waiting = new Map();
  let deckName = 'deck.dat';
  let lines = [];       // the deck's lines as byte strings (one char per byte)
  let endings = [];     // each line's own ending
  let pending = null;   // the timer of a re-check after an edit
  let editedAt = null;  // when the oldest edit not yet checked was made
  let lastReport = null;
  let lastResult = null;
  let firstShown = 0;   // the first card of the window shown
  let deckOpen = false;
  let checking = false; // a check is with the worker
  let again = false;    // the deck changed while it was
  const kWindow = 200;  // cards shown at once: a deck of 10 000 stays quick
  const kRowsShown = 200;
  const kFindingsListed = 500;
  let listAll = false;  // the user asked for every finding listed
  let sheetLines = '';  // the part of the sheet chosen, as --lines takes it ("A-B"); '' for the whole deck

  function startWorker() {
    const source = $('worker-source').textContent;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
      const msg = event.data;
      const job = waiting.get(msg.id);
      if (!job) return;
      if (msg.progress) {
        progressText = msg.progress + '…';
        if (!$('progress').hidden) setStatus(progressText);
        return;
      }
      waiting.delete(msg.id);
      if (waiting.size === 0) showBusy(false);
      if (msg.failed) job.reject(new Error(msg.failed));
      else job.resolve(msg.done);
    };
  }

  function ask(kind, fields) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      if (busyTimer === null && $('progress').hidden) busyTimer = setTimeout(() => showBusy(true), kBusyAfterMs);
      worker.postMessage(Object.assign({ id, kind }, fields));
    });
  }

  // A job shows its progress and Cancel only once it has taken a while: a
  // quick re-check as the user types would only make them flicker, and the
  // frames they cost would delay its own results.
  const kBusyAfterMs = 150;
  let busyTimer = null;
  let progressText = '';
  function showBusy(busy) {
    clearTimeout(busyTimer);
    busyTimer = null;
    $('progress').hidden = !busy;
    $('cancel').hidden = !busy;
    if (busy && progressText) setStatus(progressText);
    if (!busy) progressText = '';
  }

  // Cancel: the worker is stopped where it is and a new one started.
  function cancel() {
    worker.terminate();
    for (const job of waiting.values()) job.reject(new Error('cancelled'));
    waiting.clear();
    showBusy(false);
    startWorker();
    // A check cancelled leaves the deck unchecked, and edits waiting for it
    // wait for the next; a save cancelled leaves the results as they are.
    if (checking) {
      again = false;
      forgetResults();
      setStatus('Cancelled: the deck is not checked. Edit a card, or open the deck again, to check it.');
    } else {
      setStatus('Cancelled.');
    }
  }

  function setStatus(text, isError) {
    $('status').textContent = text;
    $('status').className = isError ? 'error' : '';
  }

  const bytesToText = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  };
  const textToBytes = (text) => {
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) {
      const c = text.charCodeAt(i);
      // Never met: cards refuse such characters where they are typed.
      if (c > 255) throw new Error('a card holds a character past Latin-1');
      bytes[i] = c;
    }
    return bytes;
  };

  function splitDeck(bytes) {
    const text = bytesToText(bytes);
    lines = [];
    endings = [];
    const pattern = /\r\n|\n/g;
    let from = 0, m;
    while ((m = pattern.exec(text)) !== null) {
      lines.push(text.slice(from, m.index));
      endings.push(m[0]);
      from = m.index + m[0].length;
    }
    if (from < text.length) {
      lines.push(text.slice(from));
      endings.push('');
    }
  }

  const deckBytes = () => textToBytes(lines.map((l, i) => l + endings[i]).join(''));

  function looksBinary(bytes) {
    const n = Math.min(bytes.length, 65536);
    let odd = 0;
    for (let i = 0; i < n; ++i) {
      const b = bytes[i];
      if (b === 0) return true;
      if (b < 9 || (b > 13 && b < 32 && b !== 26)) ++odd;
    }
    return n > 0 && odd * 20 > n;
  }

  async function openFile(file) {
    if (!file) return;
    deckName = file.name;
    if (file.size > kLargest) {
      setStatus('"' + file.name + '" is ' + Math.round(file.size / 1048576) +
                ' MB: larger than any deck or table of signs this page opens (64 MB).', true);
      return;
    }
    setStatus('Reading "' + file.name + '"…');
    let bytes = new Uint8Array(await file.arrayBuffer());
    if (looksBinary(bytes)) {
      setStatus('"' + file.name + '" is not a deck or a table of signs: it holds bytes that no card or ' +
                'table row holds (it may be a spreadsheet or a document; save it as CSV first).', true);
      return;
    }
    if (/\.(csv|json|jsonl|ndjson)$/i.test(file.name)) {
      setStatus('Writing a deck from the table "' + file.name + '"…');
      const made = await ask('table', { name: file.name, bytes: bytes.buffer });
      if (made.status >= 2) {
        setStatus('"' + file.name + '" could not be made into a deck:', true);
        showMessages(made.messages);
        return;
      }
      bytes = new Uint8Array(made.deck);
      deckName = file.name.replace(/\.[^.]*$/, '') + '.dat';
    }
    splitDeck(bytes);
    deckOpen = true;
    listAll = false;
    firstShown = 0;
    forgetResults();
    renderCards();
    await check();
  }

  function showMessages(messages) {
    const list = $('findings');
    list.replaceChildren();
    for (const text of messages) {
      const item = document.createElement('li');
      item.textContent = text;
      list.append(item);
    }
  }

  // The ruler over every card: a digit at every tenth column.
  const ruler = (() => {
    let top = '', bottom = '';
    for (let c = 1; c <= 80; ++c) {
      top += c % 10 === 0 ? String(c / 10) : ' ';
      bottom += String(c % 10);
    }
    return top + '\n' + bottom;
  })();

  // Shows the cards from `first` on, kWindow of them, with their findings.
  function showWindow(first) {
    firstShown = Math.max(0, Math.min(first, Math.max(0, lines.length - 1)));
    firstShown -= firstShown % kWindow;
    renderCards();
    if (lastResult) showCards();
  }

  // A card holds bytes: a character past Latin-1 has none, so it is refused
  // where it is typed or pasted, and the user told so, rather than changed.
  const kNotLatin1 = /[^\u0000-\u00ff]/u;

  function refuse(input, index, typed) {
    const caret = Math.max(0, (input.selectionStart || 0) - (input.value.length - lines[index].length));
    input.value = lines[index];
    input.setSelectionRange(caret, caret);
    const odd = [...typed].find((c) => kNotLatin1.test(c));
    const message = '"' + odd + '" (U+' + odd.codePointAt(0).toString(16).toUpperCase().padStart(4, '0') +
        ') cannot be keyed on a card: a card holds only the characters of Latin-1. The card is left as it was.';
    setStatus('Line ' + (index + 1) + ': ' + message, true);
    const note = input.parentElement.querySelector('.refused');
    note.textContent = message;
    note.hidden = false;
  }

  function cardEdited(input, index) {
    const note = input.parentElement.querySelector('.refused');
    if (kNotLatin1.test(input.value)) {
      refuse(input, index, input.value);
      return;
    }
    note.hidden = true;
    lines[index] = input.value;
    scheduleCheck();
  }

  // No pause for typing: the events of one paste or key are checked once,
  // and edits made while a check runs join the next (see check).
  function scheduleCheck() {
    if (editedAt === null) editedAt = performance.now();
    clearTimeout(pending);
    pending = setTimeout(check, 0);
  }

  // A new blank card after line `index` (-1: before the first), then the
  // check; the deck's own line ending is kept for it.
  function insertCard(index) {
    const ending = endings.find((e) => e !== '') || '\n';
    const atEnd = index + 1 >= lines.length;
    lines.splice(index + 1, 0, '');
    // After a last line without an end, that line gets one and the new card
    // is the deck's last, without.
    if (atEnd && index >= 0 && endings[index] === '') {
      endings[index] = ending;
      endings.splice(index + 1, 0, '');
    } else {
      endings.splice(index + 1, 0, ending);
    }
    focusCard(index + 2, true);
    setStatus('A card added at line ' + (index + 2) + '.');
    scheduleCheck();
  }

  function deleteCard(index) {
    if (index < 0 || index >= lines.length) return;
    const ending = endings[index];
    lines.splice(index, 1);
    endings.splice(index, 1);
    // The deck's last line keeps the end the deleted one had (none, maybe).
    if (index === lines.length && index > 0) endings[index - 1] = ending;
    focusCard(Math.min(index + 1, lines.length), true);
    setStatus('Line ' + (index + 1) + ' deleted.');
    scheduleCheck();
  }

  // Focuses the card at `line`, moving the window to it; `redraw` after
  // cards were added or deleted, when every card below has a new number.
  function focusCard(line, redraw) {
    if (line - 1 < firstShown || line - 1 >= firstShown + kWindow) showWindow(line - 1);
    else if (redraw) showWindow(firstShown);
    const input = document.querySelector('#card-' + line + ' input');
    if (input) input.focus();
  }

  function cardKey(event, index) {
    const input = event.target;
    if (event.key === 'Enter') {
      event.preventDefault();
      insertCard(index);
    } else if (event.key === 'Delete' && event.ctrlKey) {
      event.preventDefault();
      deleteCard(index);
    } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const caret = input.selectionStart;
      const line = index + 1 + (event.key === 'ArrowDown' ? 1 : -1);
      if (line < 1 || line > lines.length) return;
      focusCard(line);
      const next = document.activeElement;
      if (next !== input && next.tagName === 'INPUT') next.setSelectionRange(caret, caret);
    }
  }

  function renderCards() {
    const holder = $('cards');
    holder.replaceChildren();
    const last = Math.min(lines.length, firstShown + kWindow);
    $('window').textContent = lines.length ? 'Lines ' + (firstShown + 1) + '-' + last + ' of ' + lines.length : '';
    $('earlier').disabled = firstShown === 0;
    $('later').disabled = last >= lines.length;
    $('add-first').hidden = !deckOpen;
    const made = document.createDocumentFragment();
    for (let index = firstShown; index < last; ++index) {
      const card = document.createElement('div');
      card.className = 'card';
      card.id = 'card-' + (index + 1);
      const head = document.createElement('div');
      head.className = 'head';
      const caption = document.createElement('span');
      caption.className = 'caption';
      caption.textContent = 'Line ' + (index + 1);
      const add = document.createElement('button');
      add.type = 'button';
      add.className = 'add';
      add.textContent = 'Add card after';
      add.setAttribute('aria-label', 'Add a card after line ' + (index + 1));
      const remove = document.createElement('button');
      remove.type = 'button';
      remove.className = 'delete';
      remove.textContent = 'Delete card';
      remove.setAttribute('aria-label', 'Delete the card at line ' + (index + 1));
      head.append(caption, add, remove);
      const rule = document.createElement('div');
      rule.className = 'ruler';
      rule.setAttribute('aria-hidden', 'true');
      rule.textContent = ruler;
      const boxes = document.createElement('div');
      boxes.className = 'boxes';
      boxes.setAttribute('aria-hidden', 'true');
      const input = document.createElement('input');
      input.type = 'text';
      input.value = lines[index];
      input.spellcheck = false;
      input.setAttribute('aria-label', 'Card at line ' + (index + 1));
      input.setAttribute('aria-keyshortcuts', 'Enter Control+Delete');
      input.dataset.line = String(index);
      const refused = document.createElement('p');
      refused.className = 'refused';
      refused.setAttribute('role', 'alert');
      refused.hidden = true;
      const findings = document.createElement('div');
      findings.className = 'findings';
      findings.setAttribute('aria-live', 'polite');
      input.setAttribute('aria-describedby', 'findings-' + (index + 1));
      findings.id = 'findings-' + (index + 1);
      card.append(head, rule, input, boxes, refused, findings);
      made.append(card);
    }
    holder.append(made);
  }

  // "deck.dat:9:1: warning: message [tag]"
  const kFinding = /^deck\.dat:(\d+):(\d+): (error|warning|note): (.*)$/;

  // The findings by line, each { column, severity, message }.
  let findingsByLine = new Map();
  // The card listing by line: "LINE\tCAPTION\tNAME|FIRST|LAST...".
  let cardInfo = [];

  // Draws the window's cards as the last check saw them; a card whose
  // listing and findings are as drawn is left alone, so an edit redraws only
  // the cards it changed.
  function showCards() {
    for (const card of $('cards').children) {
      const line = Number(card.id.slice(5));
      const info = cardInfo[line - 1] || '';
      const found = findingsByLine.get(line) || [];
      const drawn = info + '\n' + found.map((f) => f.text).join('\n');
      if (card.drawn === drawn) continue;
      card.drawn = drawn;
      const parts = info.split('\t');
      card.querySelector('.caption').textContent = 'Line ' + line + (info ? ': ' + parts[1] : '');
      const boxes = card.querySelector('.boxes');
      boxes.replaceChildren();
      for (const field of parts.slice(2)) {
        const [name, from, to] = field.split('|');
        const first = Number(from), last = Number(to);
        const box = document.createElement('span');
        box.className = 'box';
        box.style.left = (first - 1) + 'ch';
        box.style.width = (last - first + 1) + 'ch';
        box.textContent = name;
        box.title = name + ', columns ' + first + '-' + last;
        boxes.append(box);
      }
      const list = card.querySelector('.findings');
      list.replaceChildren();
      card.classList.remove('has-error', 'has-warning');
      for (const f of found) {
        const finding = document.createElement('p');
        finding.className = 'finding ' + f.severity;
        finding.textContent = 'Column ' + f.column + ': ' + f.severity + ': ' + f.message;
        list.append(finding);
        card.classList.add(f.severity === 'error' ? 'has-error' : 'has-warning');
      }
    }
  }

  const decoder = new TextDecoder();

  // The checker's findings as its text format says them, one a line; a long
  // list is cut, as each card shows its own. Only the items that changed are
  // replaced: an edit that changes one finding of hundreds lays out one item,
  // not the list.
  function showFindings(texts) {
    const listed = listAll ? texts.length : Math.min(texts.length, kFindingsListed);
    const checked = texts.slice(0, listed);
    const wanted = checked.map((text) => text.replace(/^deck\.dat/, deckName));
    const list = $('findings');
    const shown = [...list.children].map((item) => item.textContent);
    let head = 0;
    while (head < wanted.length && head < shown.length && wanted[head] === shown[head]) ++head;
    let tail = 0;
    while (tail < wanted.length - head && tail < shown.length - head &&
           wanted[wanted.length - 1 - tail] === shown[shown.length - 1 - tail]) ++tail;
    const items = document.createDocumentFragment();
    for (let i = head; i < wanted.length - tail; ++i) {
      const item = document.createElement('li');
      item.textContent = wanted[i];
      // A finding leads to its card: Enter or a click shows it.
      const m = kFinding.exec(checked[i]);
      if (m) {
        item.tabIndex = 0;
        item.dataset.line = m[1];
      }
      items.append(item);
    }
    for (let i = shown.length - tail - 1; i >= head; --i) list.children[i].remove();
    list.insertBefore(items, list.children[head] || null);
    $('findings-note').hidden = listed >= texts.length;
    $('findings-cut').textContent = 'The first ' + listed + ' of ' + texts.length + ' findings are listed here; ' +
        'each card shows its own.';
  }

  // The results table: the checker's JSON rows, its columns in its order; a
  // row whose text is as shown is left alone.
  function showRows(result) {
    const texts = result.rows.split('\n').filter((l) => l);
    $('results-note').textContent = result.rowCount > texts.length ? 'The first ' + texts.length + ' of ' +
        result.rowCount + ' signs; save the results as CSV for all.' : '';
    const table = $('results');
    if (!texts.length) {
      table.replaceChildren();
      rowsShown = [];
      return;
    }
    const first = JSON.parse(texts[0]);
    const columns = Object.keys(first).filter((k) => k !== 'findings');
    if (!table.tHead || table.tHead.rows[0].cells.length !== columns.length) {
      table.replaceChildren();
      rowsShown = [];
      const head = table.createTHead().insertRow();
      for (const c of columns) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = c;
        head.append(th);
      }
      table.createTBody();
    }
    const body = table.tBodies[0];
    texts.forEach((text, i) => {
      if (rowsShown[i] === text) return;
      const row = i === 0 ? first : JSON.parse(text);
      const tr = document.createElement('tr');
      // The deck is checked as "deck.dat": its rows name it as the user does.
      row.deck = deckName;
      for (const c of columns) tr.insertCell().textContent = row[c] === null ? '' : String(row[c]);
      if (i < body.rows.length) body.rows[i].replaceWith(tr);
      else body.append(tr);
    });
    while (body.rows.length > texts.length) body.rows[body.rows.length - 1].remove();
    rowsShown = texts;
  }

  // What the findings list and the results table show now, so that a check
  // after an edit redraws only what the edit changed.
  let listedFor = null;
  let rowsShown = [];
  let rowsNamed = '';

  // Results belong to the deck they were made from: a deck opened, or a
  // check cancelled, leaves none of an earlier deck's on show.
  function forgetResults() {
    lastResult = null;
    lastReport = null;
    cardInfo = [];
    findingsByLine = new Map();
    listedFor = null;
    rowsShown = [];
    $('findings').replaceChildren();
    $('findings-note').hidden = true;
    $('results').replaceChildren();
    $('results-note').textContent = '';
    $('report').textContent = '';
    showParts('');
    showCards();
  }

  // The parts the whole sheet lists to print it in, as the checker cut them
  // (one line a part: lines, problems, signs), offered beside the sheet's
  // buttons when there are two or more. The part chosen stays chosen while
  // its lines are still a part; else the whole deck is.
  function showParts(text) {
    const parts = text.split('\n').filter((l) => l).map((l) => l.split('\t').map(Number));
    const choice = $('sheet-part');
    const offered = parts.length > 1;
    $('sheet-part-choice').hidden = !offered;
    $('sheet-part-hint').hidden = !offered;
    const options = [new Option('the whole deck', '')];
    if (offered) {
      parts.forEach(([firstLine, lastLine, firstProblem, lastProblem, signs], i) => {
        const problems = firstProblem === 0 ? 'no problem'
            : firstProblem === lastProblem ? 'problem ' + firstProblem
            : 'problems ' + firstProblem + '\u2013' + lastProblem;
        options.push(new Option('part ' + (i + 1) + ': lines ' + firstLine + '\u2013' + lastLine + ', ' + problems +
                                ', ' + signs + (signs === 1 ? ' sign' : ' signs'), firstLine + '-' + lastLine));
      });
    }
    if (!options.some((o) => o.value === sheetLines)) sheetLines = '';
    const same = choice.options.length === options.length &&
        options.every((o, i) => choice.options[i].value === o.value && choice.options[i].text === o.text);
    if (!same) choice.replaceChildren(...options);
    choice.value = sheetLines;
  }

  function showCheck(answer) {
    // The parts come as bytes, UTF-8 as the checker's text and JSON are.
    const result = lastResult && lastResult.answer === answer ? lastResult : {
      answer, rowCount: answer.rowCount, findings: decoder.decode(answer.findings),
      cards: decoder.decode(answer.cards), rows: decoder.decode(answer.rows), parts: decoder.decode(answer.parts),
    };
    lastResult = result;
    cardInfo = [];
    for (const text of result.cards.split('\n')) {
      const tab = text.indexOf('\t');
      if (tab > 0) cardInfo[Number(text.slice(0, tab)) - 1] = text;
    }
    findingsByLine = new Map();
    let errors = 0, warnings = 0, notes = 0;
    const texts = result.findings.split('\n').filter((text) => text);
    for (const text of texts) {
      const m = kFinding.exec(text);
      if (!m) continue;
      if (m[3] === 'error') ++errors; else if (m[3] === 'warning') ++warnings; else ++notes;
      const line = Number(m[1]);
      if (!findingsByLine.has(line)) findingsByLine.set(line, []);
      findingsByLine.get(line).push({ text, column: m[2], severity: m[3], message: m[4] });
    }
    const listing = result.findings + (listAll ? '\u0001' : '') + deckName;
    if (deckName !== rowsNamed) rowsShown = [];
    rowsNamed = deckName;
    if (listing !== listedFor) {
      listedFor = listing;
      showFindings(texts);
    }
    showCards();
    showRows(result);
    showParts(result.parts);
    lastReport = null;
    if (reportInView) drawReport();
    for (const id of ['save-deck', 'save-rekeyed', 'save-report', 'save-csv', 'save-sheet', 'open-sheet']) $(id).disabled = false;
    const count = (n, word) => n + ' ' + word + (n === 1 ? '' : 's');
    setStatus(deckName + ': ' + count(lines.length, 'card') + ', ' + count(result.rowCount, 'sign') + '; ' +
              count(errors, 'error') + ', ' + count(warnings, 'warning') + ', ' + count(notes, 'note') + '.');
    document.body.dataset.checked = String(Number(document.body.dataset.checked || 0) + 1);
  }

  // The report, hundreds of kilobytes for a large deck, is made and laid
  // out only when its section comes into view, and when it is saved.
  let reportInView = false;
  let reportAsked = false;
  async function drawReport() {
    if (lastReport || reportAsked || !lastResult) return;
    reportAsked = true;
    const checked = lastResult;
    try {
      const made = await ask('report', { bytes: deckBytes().buffer });
      // The report of a deck edited meanwhile is not kept: the check of the
      // edit has come or is on its way, and the report is asked again.
      if (checked === lastResult) {
        lastReport = new Uint8Array(made.file);
        $('report').textContent = bytesToText(lastReport).replace(/\r/g, '');
      }
    } catch (e) {
      if (e.message !== 'cancelled') setStatus('The report could not be written: ' + e.message, true);
    } finally {
      reportAsked = false;
    }
    if (checked !== lastResult && reportInView) drawReport();
  }

  async function reportBytes() {
    const made = await ask('report', { bytes: deckBytes().buffer });
    return new Uint8Array(made.file);
  }

  // Edits made while a check runs are checked together once it ends.
  async function check() {
    if (checking) {
      again = true;
      return;
    }
    checking = true;
    again = false;
    const edited = editedAt;
    editedAt = null;
    try {
      const started = performance.now();
      const result = await ask('check', { bytes: deckBytes().buffer, rowsKept: kRowsShown });
      const answered = performance.now();
      showCheck(result);
      const body = document.body.dataset;
      body.lastCheckMs = (performance.now() - started).toFixed(1);
      // Where the time went: the worker's own work, the page's drawing.
      body.lastWorkMs = result.workMs.toFixed(1);
      body.lastDrawMs = (performance.now() - answered).toFixed(1);
      // From the edit itself to the frame that shows all it changed painted,
      // as the user waits: the task after the next frame's callbacks.
      if (edited !== null) {
        requestAnimationFrame(() => setTimeout(() => {
          body.lastEditMs = (performance.now() - edited).toFixed(1);
          body.editsShown = String(Number(body.editsShown || 0) + 1);
        }, 0));
      }
    } catch (e) {
      if (e.message !== 'cancelled') setStatus('The check failed: ' + e.message, true);
    } finally {
      checking = false;
    }
    if (again) check();
  }

  function save(bytes, name, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  const baseName = () => deckName.replace(/\.[^.]*$/, '') || 'deck';

  function titleBlock() {
    const block = {};
    for (const input of document.querySelectorAll('#title-block input')) block[input.dataset.key] = input.value;
    return block;
  }

  async function fileOf(kind, extra) {
    const made = await ask(kind, Object.assign({ bytes: deckBytes().buffer, name: deckName }, extra || {}));
    if (made.status >= 2 && kind === 'rekey') {
      showMessages(made.messages);
      setStatus('The deck could not be re-keyed: see the messages.', true);
      return null;
    }
    // A sheet the checker could not write is said, not saved or shown empty.
    if (made.status >= 3 && kind === 'sheet') throw new Error(made.messages.join(' ') || 'the checker wrote none');
    return new Uint8Array(made.file);
  }

  function wire() {
    $('file').addEventListener('change', () => openFile($('file').files[0]).catch((e) => setStatus(e.message, true)));
    const drop = $('drop');
    drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (e) => {
      e.preventDefault();
      drop.classList.remove('over');
      openFile(e.dataTransfer.files[0]).catch((err) => setStatus(err.message, true));
    });
    drop.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === ' ') { e.preventDefault(); $('file').click(); }
    });
    $('cancel').addEventListener('click', cancel);
    // The cards' own events, one listener each for every card shown.
    const cardIndex = (element) => Number(element.closest('.card').id.slice(5)) - 1;
    // Caught on the way down, so that an event that does not bubble is seen too.
    $('cards').addEventListener('input', (e) => {
      if (e.target.tagName === 'INPUT') cardEdited(e.target, cardIndex(e.target));
    }, true);
    $('cards').addEventListener('keydown', (e) => {
      if (e.target.tagName === 'INPUT') cardKey(e, cardIndex(e.target));
    }, true);
    $('cards').addEventListener('click', (e) => {
      if (e.target.classList.contains('add')) insertCard(cardIndex(e.target));
      else if (e.target.classList.contains('delete')) deleteCard(cardIndex(e.target));
    });
    $('add-first').addEventListener('click', () => insertCard(-1));
    $('list-all').addEventListener('click', () => {
      listAll = true;
      if (lastResult) showCheck(lastResult.answer);
    });
    // A finding leads to its card: Enter or a click shows it.
    const toCard = (e) => {
      if (e.target.dataset.line && (e.type === 'click' || e.key === 'Enter')) focusCard(Number(e.target.dataset.line));
    };
    $('findings').addEventListener('click', toCard);
    $('findings').addEventListener('keydown', toCard);
    new IntersectionObserver((seen) => {
      reportInView = seen.some((entry) => entry.isIntersecting);
      if (reportInView) drawReport();
    }, { rootMargin: '200px' }).observe($('report'));
    $('earlier').addEventListener('click', () => showWindow(firstShown - kWindow));
    $('later').addEventListener('click', () => showWindow(firstShown + kWindow));
    $('save-deck').addEventListener('click', () => save(deckBytes(), baseName() + '.dat', 'text/plain'));
    $('save-report').addEventListener('click', async () =>
      save(await reportBytes(), baseName() + '.rpt', 'application/octet-stream'));
    $('save-rekeyed').addEventListener('click', async () => {
      const bytes = await fileOf('rekey');
      if (bytes) save(bytes, baseName() + '-rekeyed.dat', 'text/plain');
    });
    $('save-csv').addEventListener('click', async () => save(await fileOf('csv'), baseName() + '.csv', 'text/csv'));
    // The sheet of the part chosen, or of the whole deck; a part's file is
    // named after its lines.
    const sheetAsked = () => ({ title: titleBlock(), lines: sheetLines });
    $('sheet-part').addEventListener('change', () => { sheetLines = $('sheet-part').value; });
    $('save-sheet').addEventListener('click', async () => {
      const name = baseName() + '-sheet' + (sheetLines ? '-lines-' + sheetLines : '') + '.html';
      try {
        save(await fileOf('sheet', sheetAsked()), name, 'text/html');
      } catch (e) {
        if (e.message !== 'cancelled') setStatus('The calculation sheet could not be made: ' + e.message, true);
      }
    });
    // The sheet's tab is opened at the click, while the click still allows a
    // new window (a browser blocks one opened after seconds of work), and is
    // shown the sheet once it is made. Only the latest sheet is kept for its
    // tab: a sheet can be tens of megabytes, and a tab that has loaded its
    // sheet keeps it when the address is released.
    let sheetUrl = null;
    $('open-sheet').addEventListener('click', async () => {
      const shown = window.open('', '_blank');
      if (!shown) {
        setStatus('The browser opened no new tab: allow this page pop-ups, or save the calculation sheet.', true);
        return;
      }
      shown.opener = null;
      try {
        const bytes = await fileOf('sheet', sheetAsked());
        if (sheetUrl) URL.revokeObjectURL(sheetUrl);
        sheetUrl = URL.createObjectURL(new Blob([bytes], { type: 'text/html' }));
        shown.location.replace(sheetUrl);
      } catch (e) {
        shown.close();
        if (e.message !== 'cancelled') setStatus('The calculation sheet could not be made: ' + e.message, true);
      }
    });
    // The title block, and nothing else, is kept between visits.
    let kept = {};
    try { kept = JSON.parse(localStorage.getItem(kTitleKey) || '{}'); } catch (e) { kept = {}; }
    for (const input of document.querySelectorAll('#title-block input')) {
      input.value = typeof kept[input.dataset.key] === 'string' ? kept[input.dataset.key] : '';
      input.addEventListener('input', () => {
        try { localStorage.setItem(kTitleKey, JSON.stringify(titleBlock())); } catch (e) { /* storage off */ }
      });
    }
  }

  wire();
  startWorker();
  ask('ready', {}).then(() => {
    setStatus('Ready: open a deck or a table.');
    document.body.dataset.ready = 'true';
    document.body.dataset.readyMs = performance.now().toFixed(1);
  }, (e) => setStatus('The module did not start: ' + e.message, true));
})();
