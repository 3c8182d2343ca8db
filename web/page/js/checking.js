// The check of the open deck: one walk in the worker whose document the
// page shows. Edits made while a check runs are checked together once it
// ends; a check of a deck no longer open is dropped.
/* global byId, counted, setStatus, Jobs, Deck, CardView, FormView, FindingList, Results, ReportView, WhatIf, Cancelled */
/* exported Checking */

const Checking = (function () {
  let running = false;
  let again = false;
  let editedAt = null;  // when the oldest edit not yet checked was made
  let lastDocument = null;
  let lastWindow = null;
  // The one line edited since the last check, for a what-if of its
  // problem alone; 'many' after any other edit.
  let editedLine = null;

  const kSaves = ['older', 'save-deck', 'save-rekeyed', 'save-report', 'save-csv', 'save-sheet', 'open-sheet'];

  // The what-if of the one line edited, checked already with its edit (a
  // cell of the form is keyed and its problem checked in one job):
  // {plan, checked, version}, good while the deck is at that version.
  let readyPart = null;

  // No pause for typing: the events of one paste or key are checked once,
  // right after the task that made them. `line` is the one line an edit
  // changed in place, if it was one; `at` the time of its input event;
  // `ready` its problem's check, when made with the edit.
  let queued = false;
  function schedule(line, at, ready) {
    editedLine = line !== undefined && (editedLine === null || editedLine === line) ? line : 'many';
    readyPart = editedLine === line && ready ? ready : null;
    if (editedAt === null) editedAt = at === undefined ? performance.now() : at;
    if (queued) return;
    queued = true;
    queueMicrotask(() => {
      queued = false;
      run();
    });
  }

  async function run() {
    if (running) {
      again = true;
      return;
    }
    running = true;
    again = false;
    const edited = editedAt;
    editedAt = null;
    const only = editedLine;
    editedLine = null;
    const ready = readyPart;
    readyPart = null;
    const deck = { name: Deck.state.name, generation: Deck.state.generation, lines: Deck.state.lines };
    try {
      const started = performance.now();
      const part = typeof only === 'number' ? await whatIf(only, ready) : null;
      const checked = part || await whole(Object.assign(deck, Deck.snapshot()));
      document.body.dataset.lastCheckOf = part ? 'problem' : 'deck';
      const answered = performance.now();
      if (deck.generation !== Deck.state.generation) return;
      const answer = checked.answer;
      show(checked.document, checked.window, deck);
      const body = document.body.dataset;
      body.lastCheckMs = (performance.now() - started).toFixed(1);
      // Where the time went: the worker's own work, the page's drawing.
      body.lastWorkMs = answer.workMs.toFixed(1);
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
      if (e instanceof Cancelled) return;
      if (deck.generation === Deck.state.generation) {
        forget();
        setStatus('Checking ' + deck.name + ' failed: ' + e.message + '. The deck is unchanged and open; ' +
                  'edit a card, or open it again, to check it again.', true);
      }
    } finally {
      running = false;
      if (again) run();
    }
  }

  async function whole(deck) {
    const window = Object.assign(CardView.windowLines(), { rowsKept: 0, findingsKept: FindingList.kept() });
    const answer = await Jobs.ask('check', { deck, window }, 'Checking ' + deck.name);
    return { answer, document: JSON.parse(answer.text), window };
  }

  // How the problem of `line` is checked alone: the last whole check it is
  // put into, its lines, and the job that checks it; null where only a
  // whole check can say what an edit of it did.
  function planOf(line) {
    const range = WhatIf.problemOf(lastDocument, line);
    if (!range || !lastWindow) return null;
    const window = { firstLine: range.first, lastLine: range.last, rowsKept: 0, findingsKept: 100000 };
    return { base: lastDocument, range, job: { deck: WhatIf.sliceOf(Deck.state, range), window, line } };
  }

  // The problem of the line edited checked alone and put in place; null
  // where only a whole check can say what the edit did.
  async function whatIf(line, ready) {
    const made = ready && ready.version === Deck.state.version && ready.plan.base === lastDocument;
    const plan = made ? ready.plan : planOf(line);
    if (!plan) return null;
    const answer = made ? ready.checked : await Jobs.ask('check', plan.job, 'Checking ' + Deck.state.name);
    const merged = plan.base === lastDocument ? WhatIf.merge(plan.base, JSON.parse(answer.text), plan.range) : null;
    return merged && { answer, document: merged, window: lastWindow };
  }

  function show(doc, window, deck) {
    lastDocument = doc;
    lastWindow = window;
    CardView.setChecked(doc);
    FormView.render(doc);
    FindingList.show(doc);
    Results.showRows(doc, window);
    Results.showParts(doc.parts);
    for (const id of kSaves) byId(id).disabled = false;
    setStatus(deck.name + ': ' + counted(deck.lines.length, 'card') + ', ' + counted(doc.signs, 'sign') + '; ' +
              counted(doc.errors, 'error') + ', ' + counted(doc.warnings, 'warning') + ', ' +
              counted(doc.notes, 'note') + '.');
    ReportView.draw();
    document.body.dataset.checked = String(Number(document.body.dataset.checked || 0) + 1);
  }

  // Results belong to the deck they were made from: a deck opened, or a
  // check cancelled, leaves none of an earlier deck's on show.
  function forget() {
    lastDocument = null;
    lastWindow = null;
    CardView.forget();
    FindingList.reset();
    Results.forget();
    ReportView.forget();
  }

  // A check cancelled leaves the deck unchecked, and edits waiting for it
  // wait for the next.
  function cancelled() {
    if (!running) return false;
    again = false;
    forget();
    return true;
  }

  return { schedule, run, forget, cancelled, planOf, last: () => lastDocument };
})();
