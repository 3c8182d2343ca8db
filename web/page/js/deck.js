// The deck open in the page: its name, its lines (one character a byte) and
// each line's own ending. Everything shown and saved belongs to one deck:
// `generation` changes when another deck opens, `version` at every edit.
/* exported Deck */

const Deck = (function () {
  const deck = { name: '', lines: [], endings: [], generation: 0, version: 0, open: false };

  // A deck the worker read and cut becomes the open one.
  function replace(name, lines, endings) {
    deck.name = name;
    deck.lines = lines;
    deck.endings = endings;
    deck.generation += 1;
    deck.version += 1;
    deck.open = true;
  }

  // What a job is given: the deck as it is now, which later edits leave as it was.
  const snapshot = () => ({
    name: deck.name, lines: deck.lines.slice(), endings: deck.endings.slice(),
    generation: deck.generation, version: deck.version,
  });

  function setLine(index, text) {
    deck.lines[index] = text;
    deck.version += 1;
  }

  // A blank card after line `index` (-1: before the first), with the deck's
  // own line ending; after a last line without an end, that line gets one
  // and the new card is the deck's last, without.
  function insertAfter(index) {
    const ending = deck.endings.find((e) => e !== '') || '\n';
    const atEnd = index + 1 >= deck.lines.length;
    deck.lines.splice(index + 1, 0, '');
    if (atEnd && index >= 0 && deck.endings[index] === '') {
      deck.endings[index] = ending;
      deck.endings.splice(index + 1, 0, '');
    } else {
      deck.endings.splice(index + 1, 0, ending);
    }
    deck.version += 1;
  }

  // The deck's last line keeps the end the deleted one had (none, maybe).
  function remove(index) {
    if (index < 0 || index >= deck.lines.length) return false;
    const ending = deck.endings[index];
    deck.lines.splice(index, 1);
    deck.endings.splice(index, 1);
    if (index === deck.lines.length && index > 0) deck.endings[index - 1] = ending;
    deck.version += 1;
    return true;
  }

  // The name of a file saved from the deck: its stem and `suffix`.
  const savedName = (name, suffix) => (name.replace(/\.[^.]*$/, '') || 'deck') + suffix;

  return { state: deck, replace, snapshot, setLine, insertAfter, remove, savedName };
})();
