// A value typed with its unit in the form ("2.2 ksf", "2'-0\"") is
// converted by the module's units table; the conversion is shown here with
// an Undo that puts the card back as it was before, in one step.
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
    CardView.render();
    Checking.schedule(line);
  }

  function wire() {
    byId('conversion-undo').addEventListener('click', undo);
  }

  return { keyed, hide, wire };
})();
