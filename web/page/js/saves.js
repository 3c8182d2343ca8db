// The files saved from the deck. Each takes its name and content from the
// deck open when it was asked for, whatever opens or is edited while it is
// made; a file a program would not write is said with its messages.
/* global byId, setStatus, showMessages, Jobs, Deck, Results, Cancelled */
/* exported Saves */

const Saves = (function () {
  const kTypes = { dat: 'text/plain', rpt: 'application/octet-stream', csv: 'text/csv', html: 'text/html' };

  function download(bytes, name) {
    const url = URL.createObjectURL(new Blob([bytes], { type: kTypes[name.replace(/^.*\./, '')] || 'application/octet-stream' }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  function titleBlock() {
    const block = {};
    for (const input of document.querySelectorAll('#title-block input')) block[input.dataset.key] = input.value;
    return block;
  }

  // What each save runs and is named: the suffix after the deck's stem.
  const kinds = {
    deck: { suffix: '.dat', what: 'The deck' },
    report: { suffix: '.rpt', what: 'The report' },
    rekey: { suffix: '-rekeyed.dat', what: 'The re-keyed deck' },
    csv: { suffix: '.csv', what: 'The results (CSV)' },
    sheet: { suffix: '-sheet.html', what: 'The calculation sheet' },
  };

  // Makes the file of `kind` for the deck as it is now; null, with the
  // status saying why, when it is not made.
  async function make(kind) {
    const deck = Deck.snapshot();
    const lines = kind === 'sheet' ? Results.sheetLines() : '';
    const saveAs = Deck.savedName(deck.name, (lines ? '-sheet-lines-' + lines + '.html' : kinds[kind].suffix));
    const what = kinds[kind].what + ' of ' + deck.name;
    try {
      const made = await Jobs.ask(kind, { deck, saveAs, title: titleBlock(), lines }, 'Making ' + what.toLowerCase());
      if (!made.file) {
        showMessages(made.messages);
        setStatus(what + ' was not written: see the messages.', true);
        return null;
      }
      return { bytes: made.file, name: saveAs };
    } catch (e) {
      if (e instanceof Cancelled) setStatus('Cancelled: ' + what.toLowerCase() + ' was not saved.');
      else setStatus(what + ' could not be made: ' + e.message + '. The deck is unchanged.', true);
      return null;
    }
  }

  async function save(kind) {
    const made = await make(kind);
    if (made) download(made.bytes, made.name);
  }

  // The sheet's tab is opened at the click, while the click still allows a
  // new window (a browser blocks one opened after seconds of work), and is
  // shown the sheet once it is made. Only the latest sheet is kept for its
  // tab: a sheet can be tens of megabytes, and a tab that has loaded its
  // sheet keeps it when the address is released.
  let sheetUrl = null;
  async function openSheet() {
    const shown = window.open('', '_blank');
    if (!shown) {
      setStatus('The browser opened no new tab: allow this page pop-ups, or save the calculation sheet.', true);
      return;
    }
    shown.opener = null;
    const made = await make('sheet');
    if (!made) {
      shown.close();
      return;
    }
    if (sheetUrl) URL.revokeObjectURL(sheetUrl);
    sheetUrl = URL.createObjectURL(new Blob([made.bytes], { type: 'text/html' }));
    shown.location.replace(sheetUrl);
  }

  function wire() {
    byId('save-deck').addEventListener('click', () => save('deck'));
    byId('save-report').addEventListener('click', () => save('report'));
    byId('save-rekeyed').addEventListener('click', () => save('rekey'));
    byId('save-csv').addEventListener('click', () => save('csv'));
    byId('save-sheet').addEventListener('click', () => save('sheet'));
    byId('open-sheet').addEventListener('click', openSheet);
  }

  return { wire };
})();
