// A value typed with its unit ("2.2 ksf", "2'-0\""), in a form cell or in a
// card's field, is converted by the module's units table; the conversion is
// shown here with an Undo that puts the card back as it was before, in one
// step: the button, Ctrl+Z (Cmd+Z) or the browser's own Undo, until
// something else is typed.
/* global byId, setStatus, Deck, CardView, Checking */
/* exported Conversions */

const Conversions = (function () {
  let last = null; // {line, before, after}

  function hide() {
    last = null;
    byId('conversion').hidden = true;
  }

  // Called for every value keyed: one with a conversion is shown, any
  // other edit takes the last one's Undo away.
  function keyed(line, before, after, answer) {
    if (!answer.conversion) {
      hide();
      return;
    }
    last = { line, before, after };
    byId('conversion-text').textContent = 'Line ' + line + ': ' + answer.conversion +
        (answer.rounded ? '.' : ', keyed as "' + answer.keyed + '".');
    byId('conversion').hidden = false;
  }

  function undo() {
    if (!last) return;
    const { line, before, after } = last;
    hide();
    if (Deck.state.lines[line - 1] !== after) {
      setStatus('Line ' + line + ' has changed since the conversion: nothing was undone.', true);
      return;
    }
    Deck.setLine(line - 1, before);
    setStatus('Line ' + line + ': the conversion undone, the card back as it was.');
    const focused = document.activeElement && document.activeElement.id;
    CardView.render();
    // The card drawn afresh keeps the keyboard where it was.
    if (focused && byId(focused) && document.activeElement !== byId(focused)) byId(focused).focus();
    Checking.schedule(line);
  }

  // An undo asked for in the cards, the form or the conversion's own line
  // is the conversion's while nothing has been typed since; elsewhere (the
  // title block) it is the field's own.
  const ownsUndo = (target) => last !== null && target instanceof Element &&
      target.closest('#cards, #form, #conversion') !== null;
  const isUndoKey = (e) => (e.ctrlKey || e.metaKey) && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'z';

  function wire() {
    byId('conversion-undo').addEventListener('click', undo);
    document.addEventListener('keydown', (e) => {
      if (!isUndoKey(e) || !ownsUndo(e.target)) return;
      e.preventDefault();
      undo();
    }, true);
    document.addEventListener('beforeinput', (e) => {
      if (e.inputType !== 'historyUndo' || !ownsUndo(e.target)) return;
      e.preventDefault();
      undo();
    }, true);
    // Typing after the conversion makes an undo the typing's again.
    document.addEventListener('input', (e) => { if (ownsUndo(e.target)) hide(); }, true);
  }

  return { keyed, hide, wire };
})();
