// The results of the signs of the cards shown, as the checker's table has
// them, its columns in its order; a row as shown is left alone. And the
// parts the whole sheet lists to print it in, offered beside the sheet's
// buttons when there are two or more.
/* global byId, counted, Deck */
/* exported Results */

const Results = (function () {
  let rowsShown = [];  // {row, text} of each row shown
  let sheetLines = '';  // the part chosen, as --lines takes it ("A-B"); '' for the whole deck

  function showRows(doc, window) {
    const rows = doc.rows;
    byId('results-note').textContent = doc.signs > rows.length ? 'The signs of lines ' + window.firstLine + '–' +
        Math.min(window.lastLine, Deck.state.lines.length) + ', ' + rows.length + ' of ' + counted(doc.signs, 'sign') +
        '; save the results as CSV for all.' : '';
    const table = byId('results');
    if (!rows.length) {
      table.replaceChildren();
      rowsShown = [];
      return;
    }
    // The rows name the deck as the user's file is named. A what-if keeps
    // the very objects of the rows outside its problem: those are not looked into.
    const texts = rows.map((row, i) => (rowsShown[i] && rowsShown[i].row === row ? rowsShown[i].text
      : JSON.stringify(row)));
    const columns = Object.keys(rows[0]).filter((k) => k !== 'findings');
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
    rows.forEach((row, i) => {
      if (rowsShown[i] && rowsShown[i].text === texts[i]) return;
      const tr = document.createElement('tr');
      for (const c of columns) tr.insertCell().textContent = row[c] === null ? '' : String(row[c]);
      if (i < body.rows.length) body.rows[i].replaceWith(tr);
      else body.append(tr);
    });
    while (body.rows.length > rows.length) body.rows[body.rows.length - 1].remove();
    rowsShown = rows.map((row, i) => ({ row, text: texts[i] }));
  }

  function partName(part, i) {
    const problems = part.firstProblem === 0 ? 'no problem'
        : part.firstProblem === part.lastProblem ? 'problem ' + part.firstProblem
        : 'problems ' + part.firstProblem + '–' + part.lastProblem;
    return 'part ' + (i + 1) + ': lines ' + part.firstLine + '–' + part.lastLine + ', ' + problems + ', ' +
        counted(part.signs, 'sign');
  }

  // The part chosen stays chosen while its lines are still a part; else the
  // whole deck is.
  function showParts(parts) {
    const choice = byId('sheet-part');
    const offered = parts.length > 1;
    byId('sheet-part-choice').hidden = !offered;
    byId('sheet-part-hint').hidden = !offered;
    const options = [new Option('the whole deck', '')];
    if (offered) {
      parts.forEach((part, i) => options.push(new Option(partName(part, i), part.firstLine + '-' + part.lastLine)));
    }
    if (!options.some((o) => o.value === sheetLines)) sheetLines = '';
    const same = choice.options.length === options.length &&
        options.every((o, i) => choice.options[i].value === o.value && choice.options[i].text === o.text);
    if (!same) choice.replaceChildren(...options);
    choice.value = sheetLines;
  }

  function forget() {
    rowsShown = [];
    byId('results').replaceChildren();
    byId('results-note').textContent = '';
    showParts([]);
  }

  return {
    showRows, showParts, forget,
    chooseLines: (lines) => { sheetLines = lines; },
    sheetLines: () => sheetLines,
  };
})();
