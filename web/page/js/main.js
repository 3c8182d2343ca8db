// The page started: its controls wired, the worker started and asked to
// load the module, and the title block kept between visits.
/* global byId, setStatus, Jobs, Opening, Editing, Saves, Checking, FindingList, ReportView, Results, FormView, Views,
   Conversions, Revisions */

(function () {
  const kTitleKey = 'signfound.titleBlock';

  function wireOpening() {
    const opened = (file) => Opening.open(file).catch((e) => setStatus(e.message, true));
    byId('file').addEventListener('change', () => opened(byId('file').files[0]));
    const drop = byId('drop');
    drop.addEventListener('dragover', (e) => { e.preventDefault(); drop.classList.add('over'); });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (e) => {
      e.preventDefault();
      drop.classList.remove('over');
      opened(e.dataTransfer.files[0]);
    });
  }

  function wireTitleBlock() {
    let kept = {};
    try { kept = JSON.parse(localStorage.getItem(kTitleKey) || '{}'); } catch (e) { kept = {}; }
    const inputs = document.querySelectorAll('#title-block input');
    const keep = () => {
      const block = {};
      for (const input of inputs) block[input.dataset.key] = input.value;
      try { localStorage.setItem(kTitleKey, JSON.stringify(block)); } catch (e) { /* storage off */ }
    };
    for (const input of inputs) {
      input.value = typeof kept[input.dataset.key] === 'string' ? kept[input.dataset.key] : '';
      input.addEventListener('input', keep);
    }
  }

  wireOpening();
  Editing.wire();
  FormView.wire();
  Conversions.wire();
  Revisions.wire();
  Views.wire();
  Saves.wire();
  wireTitleBlock();
  ReportView.watch();
  byId('cancel').addEventListener('click', Jobs.cancel);
  Jobs.whenCancelled(() => {
    if (Checking.cancelled()) setStatus('Cancelled: the deck is not checked. Edit a card, or open the deck again, to check it.');
  });
  byId('list-all').addEventListener('click', () => { FindingList.listAll(); Checking.run(); });
  byId('sheet-part').addEventListener('change', () => Results.chooseLines(byId('sheet-part').value));
  Jobs.start();
  Jobs.ask('ready', {}, 'Loading').then(() => {
    setStatus('Ready: open a deck or a table.');
    document.body.dataset.ready = 'true';
    document.body.dataset.readyMs = performance.now().toFixed(1);
  }, (e) => setStatus('The module did not start: ' + e.message, true));
})();
