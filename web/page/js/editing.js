// Editing the cards in place: typing, Enter for a new card after, Ctrl+Delete
// to delete one, the arrows between cards, and the buttons of each card. A
// character past Latin-1 is refused where it is typed or pasted, and said,
// rather than changed.
/* global byId, setStatus, pastLatin1, Deck, CardView, FormView, Views, Checking, CardUnits */
/* exported Editing */

const Editing = (function () {
  function refuse(input, index, typed) {
    const line = Deck.state.lines[index];
    const caret = Math.max(0, (input.selectionStart || 0) - (input.value.length - line.length));
    input.value = line;
    input.setSelectionRange(caret, caret);
    const odd = pastLatin1(typed);
    const message = '"' + odd + '" (U+' + odd.codePointAt(0).toString(16).toUpperCase().padStart(4, '0') +
        ') cannot be keyed on a card: a card holds only the characters of Latin-1. The card is left as it was.';
    setStatus('Line ' + (index + 1) + ': ' + message, true);
    const note = input.closest('.card').querySelector('.refused');
    note.textContent = message;
    note.hidden = false;
  }

  function edited(input, index, at) {
    if (input.readOnly) return;
    if (pastLatin1(input.value) !== undefined) {
      refuse(input, index, input.value);
      return;
    }
    input.closest('.card').querySelector('.refused').hidden = true;
    Deck.setLine(index, input.value);
    Checking.schedule(index + 1, at);
  }

  function insertCard(index) {
    Deck.insertAfter(index);
    CardView.focusCard(index + 2, 0, true);
    setStatus('A card added at line ' + (index + 2) + '.');
    Checking.schedule();
  }

  function deleteCard(index) {
    if (!Deck.remove(index)) return;
    CardView.focusCard(Math.min(index + 1, Deck.state.lines.length), 0, true);
    setStatus('Line ' + (index + 1) + ' deleted.');
    Checking.schedule();
  }

  // The card's text when it was entered, for a value typed with its unit
  // converted as it is left; Enter and the arrows leave it too.
  function left(input, index) {
    const before = input.enteredAs;
    input.enteredAs = Deck.state.lines[index];
    CardUnits.leave(index, before);
  }

  function key(event, index) {
    const input = event.target;
    if (event.key === 'Enter' || event.key === 'ArrowDown' || event.key === 'ArrowUp') left(input, index);
    if (event.key === 'Enter') {
      event.preventDefault();
      insertCard(index);
    } else if (event.key === 'Delete' && event.ctrlKey) {
      event.preventDefault();
      deleteCard(index);
    } else if (event.key === 'ArrowDown' || event.key === 'ArrowUp') {
      event.preventDefault();
      const line = index + 1 + (event.key === 'ArrowDown' ? 1 : -1);
      if (line < 1 || line > Deck.state.lines.length) return;
      if (CardView.focusCard(line, input.selectionStart + 1)) Checking.run();
    }
  }

  function wire() {
    const cards = byId('cards');
    const cardIndex = (element) => Number(element.closest('.card').id.slice(5)) - 1;
    // Caught on the way down, so that an event that does not bubble is seen too.
    cards.addEventListener('input', (e) => {
      if (e.target.tagName === 'INPUT') edited(e.target, cardIndex(e.target), e.timeStamp);
    }, true);
    cards.addEventListener('keydown', (e) => {
      if (e.target.tagName === 'INPUT') key(e, cardIndex(e.target));
    }, true);
    cards.addEventListener('focusin', (e) => {
      if (e.target.tagName === 'INPUT') e.target.enteredAs = Deck.state.lines[cardIndex(e.target)];
    });
    cards.addEventListener('change', (e) => {
      if (e.target.tagName === 'INPUT') left(e.target, cardIndex(e.target));
    }, true);
    cards.addEventListener('click', (e) => {
      if (e.target.classList.contains('add')) insertCard(cardIndex(e.target));
      else if (e.target.classList.contains('delete')) deleteCard(cardIndex(e.target));
    });
    byId('add-first').addEventListener('click', () => insertCard(-1));
    // A finding leads to its card, the caret at its column: Enter or a click.
    const toField = (e) => {
      const item = e.target.closest('li');
      if (!item || !item.dataset.line || !(e.type === 'click' || e.key === 'Enter')) return;
      // In the form, the finding's cell; a line the form has no cell for, in the cards.
      const cell = document.body.dataset.view === 'form' && FormView.cellOf(Number(item.dataset.line));
      if (cell) {
        cell.focus();
      } else {
        if (document.body.dataset.view === 'form') Views.show('cards');
        if (CardView.focusCard(Number(item.dataset.line), Number(item.dataset.column), false)) Checking.run();
      }
    };
    byId('findings').addEventListener('click', toField);
    byId('findings').addEventListener('keydown', toField);
    byId('earlier').addEventListener('click', () => { CardView.move(-CardView.step); Checking.run(); });
    byId('later').addEventListener('click', () => { CardView.move(CardView.step); Checking.run(); });
  }

  return { wire };
})();
