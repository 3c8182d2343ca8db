// A value typed with its unit into a card's field in the card view ("2.2
// ksf" over a cohesion) is converted when the card is left (or Enter or an
// arrow moves on), by the same module call as a form cell's: keyed into the
// field of the card as it was before the typing, and the conversion shown
// with its Undo. A number typed alone is left as typed: the card view keys
// what is typed.
/* global setStatus, Jobs, Deck, CardView, Checking, Cancelled, Conversions */
/* exported CardUnits */

const CardUnits = (function () {
  // A text that holds more than a number's characters carries a unit (or
  // the feet-and-inches marks), which only the module can read.
  const carriesUnit = (text) => /\d/.test(text) && /[^0-9+\-.eEdD\s]/.test(text);

  // The field of `card` (the last check's) that the change from `before`
  // to `now` lies in, and the text it holds now; null when the change
  // reaches past one field.
  function typedField(card, before, now) {
    let head = 0;
    while (head < before.length && head < now.length && before[head] === now[head]) ++head;
    let tail = 0;
    while (tail < before.length - head && tail < now.length - head &&
           before[before.length - 1 - tail] === now[now.length - 1 - tail]) ++tail;
    const grown = now.length - before.length;
    // Columns from 1: the change took columns head+1..before.length-tail of the card as it was.
    const from = head + 1;
    const to = Math.max(from, before.length - tail);
    const at = card.fields.findIndex((f) => from >= f.first && to <= f.last);
    if (at < 0) return null;
    const field = card.fields[at];
    return { index: at, text: now.slice(field.first - 1, field.last + grown) };
  }

  // Called when the card at `index` is left: `before` is its text when it
  // was entered.
  async function leave(index, before) {
    const line = index + 1;
    const now = Deck.state.lines[index];
    const card = CardView.checkedCard(line);
    if (before === undefined || before === now || !card || (card.role !== 'soil' && card.role !== 'sign')) return;
    const typed = typedField(card, before, now);
    if (!typed || !carriesUnit(typed.text)) return;
    const generation = Deck.state.generation;
    try {
      const keyed = await Jobs.ask('key', { card: before, role: card.role, field: typed.index, typed: typed.text },
                                   'Keying line ' + line);
      if (generation !== Deck.state.generation || Deck.state.lines[index] !== now) return;
      if (keyed.refused) {
        setStatus('Line ' + line + ': "' + typed.text.trim() + '" is not converted: ' + keyed.refused +
                  '; the card stays as typed.', true);
        return;
      }
      Deck.setLine(index, keyed.card);
      const input = document.getElementById('card-input-' + line);
      if (input) input.value = keyed.card;
      Conversions.keyed(line, before, keyed.card, keyed);
      setStatus('Line ' + line + ': "' + typed.text.trim() + '" keyed as "' + keyed.keyed + '", read as ' +
                keyed.value + (keyed.unit ? ' ' + keyed.unit : '') + '.');
      Checking.schedule(line);
    } catch (e) {
      if (!(e instanceof Cancelled)) setStatus('Keying line ' + line + ' failed: ' + e.message + '. The card stays as typed.', true);
    }
  }

  return { leave };
})();
