// signfound's report, hundreds of kilobytes for a large deck, made and laid
// out only when its section comes into view, and when it is saved.
/* global byId, Jobs, Deck, Cancelled, setStatus */
/* exported ReportView */

const ReportView = (function () {
  let inView = false;
  let drawnFor = -1;  // the deck version drawn
  let asked = false;

  const bytesToText = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
    return text;
  };

  // In view now: the observer's word may be a frame late, as after the
  // first cards of a deck are laid out below an empty page.
  const nearView = () => inView && byId('report').getBoundingClientRect().top < window.innerHeight + 200;

  async function draw() {
    if (!nearView() || asked || !Deck.state.open || drawnFor === Deck.state.version) return;
    asked = true;
    const deck = Deck.snapshot();
    try {
      const made = await Jobs.ask('report', { deck }, 'Writing the report of ' + deck.name);
      // The report of a deck edited meanwhile is not shown: it is asked again.
      if (deck.version === Deck.state.version && made.file) {
        drawnFor = deck.version;
        byId('report').textContent = bytesToText(new Uint8Array(made.file)).replace(/\r/g, '');
      }
    } catch (e) {
      if (!(e instanceof Cancelled)) setStatus('The report of ' + deck.name + ' could not be written: ' + e.message + '. The deck is unchanged.', true);
    } finally {
      asked = false;
    }
    if (deck.version !== Deck.state.version) draw();
  }

  function watch() {
    new IntersectionObserver((seen) => {
      inView = seen.some((entry) => entry.isIntersecting);
      draw();
    }, { rootMargin: '200px' }).observe(byId('report'));
  }

  function forget() {
    drawnFor = -1;
    byId('report').textContent = '';
  }

  return { draw, watch, forget };
})();
