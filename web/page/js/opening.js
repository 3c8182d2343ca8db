// Opening a file: the worker reads it, refuses it or makes it a deck (a
// table through signfound-deck) and cuts it into lines; the page's thread
// only takes the lines. A refused file changes nothing: the deck open stays
// open, with its name, its findings and its results.
/* global setStatus, showMessages, Jobs, Deck, CardView, Checking, FindingList, Cancelled, Conversions */
/* exported Opening */

const Opening = (function () {
  async function open(file) {
    if (!file) return;
    const kept = Deck.state.open ? ' ' + Deck.state.name + ' stays open.' : '';
    let made;
    try {
      made = await Jobs.ask('open', { file }, 'Reading "' + file.name + '"');
    } catch (e) {
      if (e instanceof Cancelled) setStatus('Cancelled: "' + file.name + '" was not opened.' + kept);
      else setStatus('"' + file.name + '" could not be opened: ' + e.message + '.' + kept, true);
      return;
    }
    if (made.refused) {
      setStatus(made.refused + kept, true);
      showMessages(made.messages);
      return;
    }
    showMessages([]);
    Deck.replace(made.name, made.lines, made.endings, made.modified);
    Conversions.hide();
    CardView.reset();
    FindingList.reset();
    Checking.forget();
    CardView.render();
    await Checking.run();
  }

  return { open };
})();
