// The deck open in the page: its name, its lines (one character a byte) and
// each line's own ending. Everything shown and saved belongs to one deck:
// `generation` changes when another deck opens, `version` at every edit.
// Each line also carries an id that stays with it through edits, so that a
// card can be told apart from the one it was when the deck was opened.
/* exported Deck */

const Deck = (function () {
  const deck = { name: '', lines: [], endings: [], ids: [], generation: 0, version: 0, open: false, modified: 0 };
  let opened = [];           // the deck's lines as opened, by id - 1
  let nextId = 1;
  let removedAt = new Map(); // id -> cards of the deck as opened deleted just before it (-id: after it)

  // A deck the worker read and cut becomes the open one; `modified` is
  // its file's time of last change (ms since the epoch).
  function replace(name, lines, endings, modified) {
    deck.name = name;
    deck.lines = lines;
    deck.endings = endings;
    deck.ids = lines.map((_, i) => i + 1);
    deck.generation += 1;
    deck.version += 1;
    deck.open = true;
    deck.modified = modified || Date.now();
    opened = lines.slice();
    nextId = lines.length + 1;
    removedAt = new Map();
  }

  const edited = () => {
    deck.version += 1;
    deck.modified = Date.now();
  };

  // What a job is given: the deck as it is now, which later edits leave as it was.
  const snapshot = () => ({
    name: deck.name, lines: deck.lines.slice(), endings: deck.endings.slice(), ids: deck.ids.slice(),
    generation: deck.generation, version: deck.version, modified: deck.modified,
  });

  function setLine(index, text) {
    deck.lines[index] = text;
    edited();
  }

  // A blank card after line `index` (-1: before the first), with the deck's
  // own line ending; after a last line without an end, that line gets one
  // and the new card is the deck's last, without.
  function insertAfter(index) {
    const ending = deck.endings.find((e) => e !== '') || '\n';
    const atEnd = index + 1 >= deck.lines.length;
    deck.lines.splice(index + 1, 0, '');
    deck.ids.splice(index + 1, 0, nextId++);
    if (atEnd && index >= 0 && deck.endings[index] === '') {
      deck.endings[index] = ending;
      deck.endings.splice(index + 1, 0, '');
    } else {
      deck.endings.splice(index + 1, 0, ending);
    }
    edited();
  }

  // The deck's last line keeps the end the deleted one had (none, maybe).
  // A card of the deck as opened that is deleted is told at the card that
  // takes its place (or the last, after the end).
  function remove(index) {
    if (index < 0 || index >= deck.lines.length) return false;
    const ending = deck.endings[index];
    const [id] = deck.ids.splice(index, 1);
    const gone = (id <= opened.length ? 1 : 0) + (removedAt.get(id) || 0) + (removedAt.get(-id) || 0);
    removedAt.delete(id);
    removedAt.delete(-id);
    deck.lines.splice(index, 1);
    deck.endings.splice(index, 1);
    if (index === deck.lines.length && index > 0) deck.endings[index - 1] = ending;
    // Deleted at the end, it is told at the last card, as after it.
    const heir = index < deck.ids.length ? deck.ids[index] : -deck.ids[deck.ids.length - 1];
    if (gone && deck.ids.length) removedAt.set(heir, (removedAt.get(heir) || 0) + gone);
    edited();
    return true;
  }

  // How the card at `index` differs from the deck as opened:
  // {added, edited, removedBefore, removedAfter}, or null where it is as it was.
  function sinceOpened(index) {
    const id = deck.ids[index];
    const added = id > opened.length;
    const changed = !added && deck.lines[index] !== opened[id - 1];
    const removedBefore = removedAt.get(id) || 0;
    const removedAfter = removedAt.get(-id) || 0;
    return added || changed || removedBefore || removedAfter ? { added, edited: changed, removedBefore, removedAfter }
      : null;
  }

  // The cards added, edited and deleted since the deck was opened.
  function changesSinceOpened() {
    const counts = { added: 0, edited: 0, removed: 0 };
    for (let i = 0; i < deck.lines.length; ++i) {
      const id = deck.ids[i];
      if (id > opened.length) counts.added += 1;
      else if (deck.lines[i] !== opened[id - 1]) counts.edited += 1;
    }
    for (const n of removedAt.values()) counts.removed += n;
    return counts;
  }

  // The name of a file saved from the deck: its stem and `suffix`.
  const savedName = (name, suffix) => (name.replace(/\.[^.]*$/, '') || 'deck') + suffix;

  return { state: deck, replace, snapshot, setLine, insertAfter, remove, savedName, sinceOpened, changesSinceOpened };
})();
