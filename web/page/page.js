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
  let lastReport = null;
  let lastResult = null;
  let firstShown = 0;   // the first card of the window shown
  const kWindow = 200;  // cards shown at once: a deck of 10 000 stays quick
  const kRowsShown = 500;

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
        setStatus(msg.progress + '…');
        return;
      }
      waiting.delete(msg.id);
      showBusy(waiting.size > 0);
      if (msg.failed) job.reject(new Error(msg.failed));
      else job.resolve(msg.done);
    };
  }

  function ask(kind, fields) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject });
      showBusy(true);
      worker.postMessage(Object.assign({ id, kind }, fields));
    });
  }

  function showBusy(busy) {
    $('progress').hidden = !busy;
    $('cancel').hidden = !busy;
  }

  // Cancel: the worker is stopped where it is and a new one started.
  function cancel() {
    worker.terminate();
    for (const job of waiting.values()) job.reject(new Error('cancelled'));
    waiting.clear();
    showBusy(false);
    startWorker();
    setStatus('Cancelled.');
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
      bytes[i] = c < 256 ? c : 63;  // a character no card can hold becomes '?'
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
    lastResult = null;
    firstShown = 0;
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
    if (lastResult) showCheck(lastResult);
  }

  function renderCards() {
    const holder = $('cards');
    holder.replaceChildren();
    const last = Math.min(lines.length, firstShown + kWindow);
    $('window').textContent = lines.length ? 'Lines ' + (firstShown + 1) + '-' + last + ' of ' + lines.length : '';
    $('earlier').disabled = firstShown === 0;
    $('later').disabled = last >= lines.length;
    lines.slice(firstShown, last).forEach((line, offset) => {
      const index = firstShown + offset;
      const card = document.createElement('div');
      card.className = 'card';
      card.id = 'card-' + (index + 1);
      const head = document.createElement('div');
      head.className = 'head';
      head.textContent = 'Line ' + (index + 1);
      const rule = document.createElement('div');
      rule.className = 'ruler';
      rule.setAttribute('aria-hidden', 'true');
      rule.textContent = ruler;
      const boxes = document.createElement('div');
      boxes.className = 'boxes';
      boxes.setAttribute('aria-hidden', 'true');
      const input = document.createElement('input');
      input.type = 'text';
      input.value = line;
      input.spellcheck = false;
      input.setAttribute('aria-label', 'Card at line ' + (index + 1));
      input.dataset.line = String(index);
      input.addEventListener('input', () => {
        lines[index] = input.value;
        clearTimeout(pending);
        pending = setTimeout(check, 30);
      });
      const findings = document.createElement('div');
      findings.className = 'findings';
      findings.setAttribute('aria-live', 'polite');
      input.setAttribute('aria-describedby', 'findings-' + (index + 1));
      findings.id = 'findings-' + (index + 1);
      card.append(head, rule, input, boxes, findings);
      holder.append(card);
    });
  }

  // "deck.dat:9:1: warning: message [tag]" and "deck.dat:9: control card ..."
  const kFinding = /^deck\.dat:(\d+):(\d+): (error|warning|note): (.*)$/;
  const kCardLine = /^deck\.dat:(\d+): (.*)$/;
  const kField = /^    (.+?)\s{2,}(\d+)-(\d+)\s/;

  function showCheck(result) {
    lastResult = result;
    // The card elements by line number, for the lines of the window.
    const cards = [];
    for (const card of $('cards').children) cards[Number(card.id.slice(5)) - 1] = card;
    for (const card of $('cards').children) {
      card.querySelector('.findings').replaceChildren();
      card.querySelector('.boxes').replaceChildren();
      card.classList.remove('has-error', 'has-warning');
      card.querySelector('.head').textContent = card.querySelector('.head').textContent.replace(/:.*$/, '');
    }
    // The field boxes and what each card is, from the checker's card listing.
    let current = null;
    for (const text of result.cards.split('\n')) {
      let m;
      if ((m = kCardLine.exec(text))) {
        current = cards[Number(m[1]) - 1] || null;
        if (current) current.querySelector('.head').textContent = 'Line ' + m[1] + ': ' + m[2];
      } else if (current && (m = kField.exec(text))) {
        const box = document.createElement('span');
        box.className = 'box';
        const first = Number(m[2]), last = Number(m[3]);
        box.style.left = (first - 1) + 'ch';
        box.style.width = (last - first + 1) + 'ch';
        box.textContent = m[1].trim();
        box.title = m[1].trim() + ', columns ' + first + '-' + last;
        current.querySelector('.boxes').append(box);
      }
    }
    const list = $('findings');
    list.replaceChildren();
    let errors = 0, warnings = 0, notes = 0;
    // The checker's findings as its text format says them, one a line.
    const diagnostics = result.cards.split('\n').filter((l) => kFinding.test(l));
    for (const text of diagnostics) {
      const item = document.createElement('li');
      item.textContent = text.replace(/^deck\.dat/, deckName);
      list.append(item);
      const m = kFinding.exec(text);
      if (!m) continue;
      // A finding leads to its card: Enter or a click shows it.
      item.tabIndex = 0;
      item.addEventListener('click', () => goToCard(Number(m[1])));
      item.addEventListener('keydown', (e) => { if (e.key === 'Enter') goToCard(Number(m[1])); });
      if (m[3] === 'error') ++errors; else if (m[3] === 'warning') ++warnings; else ++notes;
      const card = cards[Number(m[1]) - 1];
      if (!card) continue;
      const finding = document.createElement('p');
      finding.className = 'finding ' + m[3];
      finding.textContent = 'Column ' + m[2] + ': ' + m[3] + ': ' + m[4];
      card.querySelector('.findings').append(finding);
      card.classList.add(m[3] === 'error' ? 'has-error' : 'has-warning');
    }
    // The results table: the checker's JSON rows, its columns in its order.
    const rows = result.rows.split('\n').filter((l) => l).map((l) => JSON.parse(l));
    const table = $('results');
    table.replaceChildren();
    if (rows.length) {
      const columns = Object.keys(rows[0]).filter((k) => k !== 'findings');
      const head = table.createTHead().insertRow();
      for (const c of columns) {
        const th = document.createElement('th');
        th.scope = 'col';
        th.textContent = c;
        head.append(th);
      }
      const body = table.createTBody();
      $('results-note').textContent = rows.length > kRowsShown ? 'The first ' + kRowsShown + ' of ' + rows.length +
          ' signs; save the results as CSV for all.' : '';
      for (const row of rows.slice(0, kRowsShown)) {
        const tr = body.insertRow();
        for (const c of columns) tr.insertCell().textContent = row[c] === null ? '' : String(row[c]);
      }
    }
    lastReport = new Uint8Array(result.report);
    $('report').textContent = bytesToText(lastReport).replace(/\r/g, '');
    for (const id of ['save-deck', 'save-rekeyed', 'save-report', 'save-csv', 'save-sheet', 'open-sheet']) $(id).disabled = false;
    setStatus(deckName + ': ' + lines.length + ' cards, ' + rows.length + ' signs; ' + errors + ' errors, ' +
              warnings + ' warnings, ' + notes + ' notes.');
    document.body.dataset.checked = String(Number(document.body.dataset.checked || 0) + 1);
  }

  // The time of the last check, from the deck handed over to the page
  // showing every result, for the benchmarks.
  function goToCard(line) {
    if (line - 1 < firstShown || line - 1 >= firstShown + kWindow) showWindow(line - 1);
    const input = document.querySelector('#card-' + line + ' input');
    if (input) input.focus();
  }

  async function check() {
    try {
      const started = performance.now();
      showCheck(await ask('check', { bytes: deckBytes().buffer }));
      document.body.dataset.lastCheckMs = (performance.now() - started).toFixed(1);
    } catch (e) {
      if (e.message !== 'cancelled') setStatus('The check failed: ' + e.message, true);
    }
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
    $('earlier').addEventListener('click', () => showWindow(firstShown - kWindow));
    $('later').addEventListener('click', () => showWindow(firstShown + kWindow));
    $('save-deck').addEventListener('click', () => save(deckBytes(), baseName() + '.dat', 'text/plain'));
    $('save-report').addEventListener('click', () => save(lastReport, baseName() + '.rpt', 'application/octet-stream'));
    $('save-rekeyed').addEventListener('click', async () => {
      const bytes = await fileOf('rekey');
      if (bytes) save(bytes, baseName() + '-rekeyed.dat', 'text/plain');
    });
    $('save-csv').addEventListener('click', async () => save(await fileOf('csv'), baseName() + '.csv', 'text/csv'));
    $('save-sheet').addEventListener('click', async () =>
      save(await fileOf('sheet', { title: titleBlock() }), baseName() + '-sheet.html', 'text/html'));
    // The sheet's tab is opened at the click, while the click still allows a
    // new window (a browser blocks one opened after seconds of work), and is
    // shown the sheet once it is made.
    $('open-sheet').addEventListener('click', async () => {
      const shown = window.open('', '_blank');
      if (!shown) {
        setStatus('The browser opened no new tab: allow this page pop-ups, or save the calculation sheet.', true);
        return;
      }
      shown.opener = null;
      try {
        const bytes = await fileOf('sheet', { title: titleBlock() });
        shown.location.replace(URL.createObjectURL(new Blob([bytes], { type: 'text/html' })));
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
