// The form view: the problems of the cards shown, each with its control and
// soil fields named with their units, and its signs as rows of a table with
// named columns and units, each beside its result and verdict. A cell keys
// its card's field through the module, as signfound-deck keys a value; the
// arrows and Enter move through the cells as in a spreadsheet.
/* global byId, fromTemplate, setStatus, Jobs, Deck, CardView, Checking, Cancelled, Conversions */
/* exported FormView */

const FormView = (function () {
  const kResults = ['outcome', 'depth', 'flange', 'base'];
  let doc = null;

  const readAs = (field) => (field.number ? (field.value === null ? 'not a number' : field.value +
      (field.unit ? ' ' + field.unit : '')) : '"' + field.keyed + '"');
  const named = (field) => field.name + (field.unit ? ' (' + field.unit + ')' : '');

  // The window's cards as problems: {control, soil, signs, sentinel}.
  function problemsOf(cards) {
    const problems = [];
    let current = null;
    for (const card of cards) {
      if (card.role === 'control') {
        current = { control: card, soil: null, signs: [], sentinel: null };
        problems.push(current);
      } else if (current && card.role === 'soil') {
        current.soil = card;
      } else if (current && card.role === 'sign') {
        current.signs.push(card);
      } else if (current && card.role === 'sentinel') {
        current.sentinel = card;
        current = null;
      }
    }
    return problems;
  }

  function fieldInput(card, index, label) {
    const input = document.createElement('input');
    input.type = 'text';
    input.spellcheck = false;
    input.className = 'cell';
    input.id = 'cell-' + card.line + '-' + index;
    input.defaultValue = card.fields[index].keyed.trim();
    input.dataset.line = String(card.line);
    input.dataset.field = String(index);
    input.dataset.role = card.role;
    input.setAttribute('aria-label', label + ', line ' + card.line + ', read as ' + readAs(card.fields[index]));
    return input;
  }

  function controlAndSoil(section, problem) {
    const title = section.querySelector('h3');
    const control = problem.control;
    title.textContent = 'Problem ' + (control.problem || '') + ', line ' + control.line + ': ' +
        control.fields.map((f) => f.keyed.trim()).filter((t) => t).join(' ');
    title.id = 'problem-' + control.line;
    section.setAttribute('aria-labelledby', title.id);
    const soil = section.querySelector('.soil');
    // The problem number and title are keyed as the soil fields are.
    for (const index of [2, 3]) {
      const field = control.fields[index];
      if (!field) continue;
      const label = document.createElement('label');
      label.className = 'control-field';
      label.append(field.name + ' ', fieldInput(control, index, field.name));
      soil.append(label);
    }
    if (!problem.soil) return;
    problem.soil.fields.forEach((field, i) => {
      const label = document.createElement('label');
      label.append(named(field) + ' ', fieldInput(problem.soil, i, named(field)));
      const read = document.createElement('span');
      read.className = 'read';
      read.textContent = 'read as ' + readAs(field);
      label.append(read);
      soil.append(label);
    });
  }

  const signHeaders = (fields, units) => ['Line'].concat(fields.map(named),
      kResults.map((k) => k + (units[k] ? ' (' + units[k] + ')' : '')), ['verdict']);

  function signTable(section, problem, rows) {
    const table = section.querySelector('table');
    if (!problem.signs.length) return;
    const headers = signHeaders(problem.signs[0].fields, doc.rowUnits || {});
    const head = table.createTHead().insertRow();
    for (const text of headers) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      head.append(th);
    }
    for (const sign of problem.signs) table.append(signBody(sign, rows.get(sign.line), headers.length));
  }

  // A sign is two rows: its fields and results, then, spanning the table,
  // its second opinion, findings and removal, so the table stays as wide as
  // the page and its results beside the fields.
  function signBody(sign, row, columns) {
    row = row || {};
    const body = document.createElement('tbody');
    body.className = 'sign';
    const tr = body.insertRow();
    tr.id = 'row-' + sign.line;
    const th = document.createElement('th');
    th.scope = 'row';
    th.id = 'line-' + sign.line;
    th.rowSpan = 2;
    th.textContent = String(sign.line);
    tr.append(th);
    sign.fields.forEach((field, i) => tr.insertCell().append(fieldInput(sign, i, named(field))));
    for (const key of kResults) tr.insertCell().textContent = row[key] === undefined || row[key] === null ? '' : String(row[key]);
    tr.insertCell().textContent = sign.verdict ? sign.verdict.kind + ' ' + sign.verdict.result : '';
    const more = body.insertRow();
    more.id = 'more-' + sign.line;
    const cell = more.insertCell();
    cell.colSpan = columns - 1;
    cell.className = 'more';
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.className = 'remove-sign';
    remove.dataset.line = String(sign.line);
    remove.textContent = 'Remove sign at line ' + sign.line;
    const broms = document.createElement('span');
    broms.className = 'broms';
    broms.textContent = !sign.broms ? '' : sign.broms.depth !== null ? sign.broms.depth + ' ft' : 'none: ' + sign.broms.reason;
    const opinion = document.createElement('p');
    opinion.className = 'opinion';
    opinion.append("Broms' depth: ", broms);
    const found = document.createElement('p');
    found.className = 'findings';
    found.textContent = sign.findings.map((f) => f.severity + ': ' + f.message).join('\n');
    cell.append(remove, opinion, found);
    return body;
  }

  function problemSection(problem, rows) {
    const section = fromTemplate('problem-template');
    controlAndSoil(section, problem);
    signTable(section, problem, rows);
    section.querySelector('.add-sign').textContent = 'Add sign to problem at line ' + problem.control.line;
    const last = problem.signs[problem.signs.length - 1];
    section.querySelector('.add-sign').dataset.after = String(last ? last.line :
        problem.soil ? problem.soil.line : problem.control.line);
    section.querySelector('.add-sign').dataset.copy = last ? 'yes' : '';
    offerCopy(section.querySelector('.add-problem'), problem);
    return section;
  }

  // The sections shown, by their problem's line, with what each was drawn
  // from. A section whose check objects are the very ones drawn is left as
  // it is (a what-if keeps the objects of every problem but its own); one
  // whose control, soil and sign lines are as drawn has only the signs
  // whose text changed drawn again; any other is made anew.
  let shown = new Map();

  const sameObjects = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);

  const objectsOf = (problem, rows) => [problem.control, problem.soil, problem.sentinel, doc.rowUnits].concat(
      problem.signs, problem.signs.map((sign) => rows.get(sign.line)));

  function drawn(problem, rows, objects) {
    return {
      objects,
      frame: JSON.stringify([problem.control, problem.soil, problem.sentinel, doc.rowUnits,
                             problem.signs.map((sign) => sign.line)]),
      signs: problem.signs.map((sign) => JSON.stringify([sign, rows.get(sign.line) || null])),
    };
  }

  function render(checked) {
    if (checked) doc = checked;
    const holder = byId('form');
    if (holder.hidden || !doc) return;
    const focused = document.activeElement && document.activeElement.id;
    const rows = new Map(doc.rows.map((r) => [r.line, r]));
    const problems = problemsOf(doc.cards);
    if (!problems.length) {
      const none = document.createElement('p');
      none.textContent = 'No problem opens among the cards shown.';
      holder.replaceChildren(none);
      shown = new Map();
      return;
    }
    const next = new Map();
    const placed = problems.map((problem) => {
      const line = problem.control.line;
      const was = shown.get(line);
      let section = was && holder.contains(was.section) ? was.section : null;
      const objects = objectsOf(problem, rows);
      if (section && sameObjects(was.objects, objects)) {
        next.set(line, was);
        return section;
      }
      const now = drawn(problem, rows, objects);
      if (section && was.frame === now.frame) {
        const bodies = section.querySelectorAll('tbody.sign');
        problem.signs.forEach((sign, i) => {
          if (was.signs[i] === now.signs[i]) return;
          const columns = signHeaders(sign.fields, doc.rowUnits || {}).length;
          bodies[i].replaceWith(signBody(sign, rows.get(sign.line), columns));
        });
      } else {
        section = problemSection(problem, rows);
      }
      next.set(line, Object.assign(now, { section }));
      return section;
    });
    const kept = new Set(placed);
    for (const child of [...holder.children]) if (!kept.has(child)) child.remove();
    let at = holder.firstElementChild;
    for (const section of placed) {
      if (at === section) at = at.nextElementSibling;
      else holder.insertBefore(section, at);
    }
    shown = next;
    if (focused && byId(focused) && holder.contains(byId(focused))) byId(focused).focus();
  }

  // A problem can be copied when its control, soil, a sign and its
  // sentinel are among the cards shown.
  function offerCopy(button, problem) {
    button.hidden = !(problem.soil && problem.signs.length && problem.sentinel);
    if (button.hidden) return;
    button.textContent = 'Add a problem like the one at line ' + problem.control.line;
    Object.assign(button.dataset, { control: problem.control.line, soil: problem.soil.line,
                                    sign: problem.signs[0].line, sentinel: problem.sentinel.line });
  }

  // A cell's value keyed into its card; the check follows as after any edit.
  // `at` is the time of the event that ended the typing, from which the edit is timed.
  async function commit(input, at) {
    const line = Number(input.dataset.line);
    const card = Deck.state.lines[line - 1];
    const typed = input.value;
    const generation = Deck.state.generation;
    const version = Deck.state.version;
    // The card's problem is checked with the value as keyed in the same
    // job, so that the edit waits for one answer of the worker, not two.
    const plan = Checking.planOf(line);
    try {
      const keyed = await Jobs.ask('key', { card, role: input.dataset.role, field: Number(input.dataset.field), typed,
                                            then: plan && plan.job }, 'Keying line ' + line);
      if (generation !== Deck.state.generation || Deck.state.lines[line - 1] !== card) return;
      if (keyed.refused) {
        // The cell shows the card again: what it shows is what the deck holds.
        input.value = input.defaultValue;
        setStatus('Line ' + line + ': "' + typed.trim() + '" is not keyed: ' + keyed.refused +
                  '; the card is left as it was.', true);
        return;
      }
      Conversions.keyed(line, card, keyed.card, keyed);
      if (keyed.card === card) {
        // Keyed as the card already holds it: the cell shows the card's own text.
        input.value = input.defaultValue;
        return;
      }
      // Checked with the deck as it was asked for: of no use after another edit.
      const checked = version === Deck.state.version && keyed.checked && Object.assign(keyed.checked, { workMs: keyed.workMs });
      Deck.setLine(line - 1, keyed.card);
      setStatus('Line ' + line + ': "' + typed.trim() + '" keyed as "' + keyed.keyed + '", read as ' + keyed.value +
                (keyed.unit ? ' ' + keyed.unit : '') + '.');
      CardView.showLine(line);
      Checking.schedule(line, at, checked ? { plan, checked, version: Deck.state.version } : undefined);
    } catch (e) {
      if (!(e instanceof Cancelled)) setStatus('Keying line ' + line + ' failed: ' + e.message + '. The deck is unchanged.', true);
    }
  }

  // The cell above, below, left or right of `input`, as a spreadsheet moves.
  function neighbour(input, key) {
    const cells = [...byId('form').querySelectorAll('input.cell')];
    const line = Number(input.dataset.line);
    const field = Number(input.dataset.field);
    if (key === 'ArrowLeft' || key === 'ArrowRight') {
      return byId('cell-' + line + '-' + (field + (key === 'ArrowLeft' ? -1 : 1)));
    }
    const column = cells.filter((c) => c.dataset.role === input.dataset.role && Number(c.dataset.field) === field);
    const at = column.indexOf(input);
    return column[at + (key === 'ArrowUp' ? -1 : 1)] || null;
  }

  function keydown(e) {
    const input = e.target;
    if (!input.classList.contains('cell')) return;
    const atStart = input.selectionStart === 0 && input.selectionEnd === 0;
    const atEnd = input.selectionStart === input.value.length;
    const moves = e.key === 'ArrowUp' || e.key === 'ArrowDown' || e.key === 'Enter' ||
        (e.key === 'ArrowLeft' && atStart) || (e.key === 'ArrowRight' && atEnd);
    if (!moves) return;
    e.preventDefault();
    const next = neighbour(input, e.key === 'Enter' ? 'ArrowDown' : e.key);
    if (e.key === 'Enter') commit(input, e.timeStamp);
    if (next) {
      next.focus();
      next.select();
    }
  }

  // A copy of the problem's last sign, or a sign of one square foot, so
  // that the deck stays one signfound reads to its end.
  const kFirstSign = '  1.0   1.00   0.00    1.00   1.0   0.00';
  function addSign(after, copy) {
    const index = after - 1;
    const text = copy ? Deck.state.lines[index] : kFirstSign;
    Deck.insertAfter(index);
    Deck.setLine(index + 1, text);
    setStatus('A sign added at line ' + (after + 1) + '.');
    CardView.render();
    Checking.schedule();
  }

  // The sentinel and the control card stay: the problem keeps its end.
  function removeSign(line) {
    if (!Deck.remove(line - 1)) return;
    setStatus('The sign at line ' + line + ' removed.');
    CardView.render();
    Checking.schedule();
  }

  // A problem added after this one's sentinel: a copy of its control, soil
  // and first sign cards, and a sentinel, so the deck stays whole.
  function addProblem(button) {
    const lines = [button.dataset.control, button.dataset.soil, button.dataset.sign, button.dataset.sentinel]
        .map((n) => Deck.state.lines[Number(n) - 1]);
    let at = Number(button.dataset.sentinel) - 1;
    for (const text of lines) {
      Deck.insertAfter(at);
      Deck.setLine(++at, text);
    }
    setStatus('A problem added at lines ' + (Number(button.dataset.sentinel) + 1) + '–' + (at + 1) + '.');
    CardView.render();
    Checking.schedule();
  }

  function wire() {
    const holder = byId('form');
    holder.addEventListener('change', (e) => { if (e.target.classList.contains('cell')) commit(e.target, e.timeStamp); });
    holder.addEventListener('keydown', keydown);
    holder.addEventListener('click', (e) => {
      if (e.target.classList.contains('add-sign')) addSign(Number(e.target.dataset.after), e.target.dataset.copy === 'yes');
      if (e.target.classList.contains('remove-sign')) removeSign(Number(e.target.dataset.line));
      if (e.target.classList.contains('add-problem')) addProblem(e.target);
    });
  }

  // The cell of `line` to focus when the form is shown from the cards.
  const cellOf = (line) => byId('form').querySelector('input.cell[data-line="' + line + '"]');

  return { render, wire, cellOf };
})();
