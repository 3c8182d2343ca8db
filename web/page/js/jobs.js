// The worker and the jobs the page hands it, one at a time in order: each
// answers a promise. A job shows its progress and Cancel only once it has
// taken a while: a quick re-check as the user types would only make them
// flicker. Cancel stops the worker where it is and starts another.
/* global byId, setStatus */
/* exported Jobs, Cancelled, JobFault */

const Jobs = (function () {
  const kBusyAfterMs = 150;
  let worker = null;
  let nextId = 1;
  const waiting = new Map();
  let busyTimer = null;
  let progressText = '';
  let onCancel = () => {};

  // The status as it was before a job's progress took its place, given
  // back when the job ends and nothing else has been said meanwhile.
  let saidBefore = null;
  function showBusy(busy) {
    clearTimeout(busyTimer);
    busyTimer = null;
    byId('progress').hidden = !busy;
    byId('cancel').hidden = !busy;
    const status = byId('status');
    if (busy && progressText) {
      if (saidBefore === null) saidBefore = { text: status.textContent, className: status.className };
      setStatus(progressText);
    }
    if (!busy) {
      if (saidBefore !== null && status.textContent === progressText) {
        status.textContent = saidBefore.text;
        status.className = saidBefore.className;
      }
      saidBefore = null;
      progressText = '';
    }
  }

  function start() {
    const source = byId('worker-source').textContent;
    const url = URL.createObjectURL(new Blob([source], { type: 'text/javascript' }));
    worker = new Worker(url);
    URL.revokeObjectURL(url);
    worker.onmessage = (event) => {
      const msg = event.data;
      const job = waiting.get(msg.id);
      if (!job) return;
      waiting.delete(msg.id);
      if (waiting.size === 0) showBusy(false);
      if (msg.fault) job.reject(new JobFault(msg.fault));
      else job.resolve(msg.done);
    };
  }

  // `what` says the job in the status while it runs ("Checking route-9.dat").
  function ask(kind, fields, what) {
    const id = nextId++;
    return new Promise((resolve, reject) => {
      waiting.set(id, { resolve, reject, what: what || 'Working' });
      progressText = (what || 'Working') + '…';
      if (busyTimer === null && byId('progress').hidden) busyTimer = setTimeout(() => showBusy(true), kBusyAfterMs);
      worker.postMessage(Object.assign({ id, kind }, fields));
    });
  }

  function cancel() {
    worker.terminate();
    for (const job of waiting.values()) job.reject(new Cancelled());
    waiting.clear();
    showBusy(false);
    start();
    onCancel();
  }

  return { start, ask, cancel, whenCancelled: (f) => { onCancel = f; } };
})();

// A job stopped by Cancel; and a fault inside the module, in its words.
class Cancelled extends Error {}
class JobFault extends Error {}
