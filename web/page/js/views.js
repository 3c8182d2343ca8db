// The two views of the deck, the cards and the form: both edit the same
// deck, and switching keeps your place (the line you were at).
/* global byId, CardView, FormView */
/* exported Views */

const Views = (function () {
  // The line last in focus in either view: a click on a view's button
  // takes the focus from it.
  let lastLine = 0;
  function lineOf(element) {
    if (element.dataset && element.dataset.line) return Number(element.dataset.line);
    const card = element.closest && element.closest('.card');
    return card ? Number(card.id.slice(5)) : 0;
  }

  function show(view) {
    const line = lastLine;
    for (const button of document.querySelectorAll('#views button')) {
      button.setAttribute('aria-pressed', String(button.dataset.view === view));
    }
    byId('cards').hidden = view !== 'cards';
    byId('form').hidden = view !== 'form';
    document.body.dataset.view = view;
    if (view === 'form') {
      FormView.render();
      const cell = line && FormView.cellOf(line);
      if (cell) cell.focus();
    } else if (line) {
      CardView.focusCard(line, 0, false);
    }
  }

  function wire() {
    for (const holder of [byId('cards'), byId('form')]) {
      holder.addEventListener('focusin', (e) => { lastLine = lineOf(e.target) || lastLine; });
    }
    byId('views').addEventListener('click', (e) => {
      const view = e.target.dataset && e.target.dataset.view;
      if (view) show(view);
    });
    document.body.dataset.view = 'cards';
  }

  return { wire, show };
})();
