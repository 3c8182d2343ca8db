// The signals that end a run, met as the native programs meet them: the
// temporary file beside an -o output is removed, a line says what is left,
// and the process ends by the signal. A Node script that runs from start to
// end in one call never returns to the event loop where Node delivers
// signals, and SIGUSR1 would open Node's inspector. So the script's main
// thread only starts the run in a worker thread of the same script and
// waits: a signal reaches its listener there, while the run goes on.
//
// What a handler needs is in memory both threads see: the temporary file's
// name and the line to write (set by the run's EndingSignals through
// Module.nodeSignals), and a gate. The run holds the gate while it creates,
// renames or removes a file, writes to a regular file, or holds its signals
// (around the rename that puts the output in place); the listener takes the
// gate for good before it acts, so that nothing is made after it looked.
//
// Node resets every signal its parent ignored before any script runs, where
// a native program inherits it ignored and keeps it so (nohup's SIGHUP, a
// background job's SIGINT). The launcher beside the script (node_launcher.sh)
// reads what its shell inherited and names it in SIGNFOUND_IGNORED_SIGNALS
// (the hexadecimal mask of /proc's SigIgn); those signals are ignored here.

var kNodeTemporaryAt = 16, kNodeTemporaryRoom = 4097;
var kNodeMessageAt = kNodeTemporaryAt + kNodeTemporaryRoom, kNodeMessageRoom = 4096 * 4 + 128;
// Int32 0: the gate (0 free, 1 held by the run, 2 taken by a listener);
// 1: the temporary name's length; 2: the line's length.
var nodeSignalState = null, nodeSignalBytes = null;
// Whether the parent ignored SIGPIPE: a write to a closed pipe then fails
// with EPIPE as a native program's does.
var nodePipeIgnored = false;

// The numbers of the signals the launcher found ignored, from its mask.
function nodeIgnoredSignals(mask) {
  var ignored = new Set();
  if (typeof mask !== 'string' || !/^[0-9a-fA-F]{1,16}$/.test(mask)) return ignored;
  var bits = BigInt('0x' + mask);
  for (var number = 1; number <= 64; ++number) {
    if (((bits >> BigInt(number - 1)) & BigInt(1)) === BigInt(1)) ignored.add(number);
  }
  return ignored;
}

// Node names no real-time signal, yet each ends a native run as SIGTERM
// does; its signal binding takes them by number. The binding is
// deprecated, so the warning for reaching it is held back; without it
// these signals end the run as they would any process.
function nodeRealTimeSignals() {
  if (process.platform !== 'linux') return [];
  var binding = null, quiet = process.noDeprecation;
  process.noDeprecation = true;
  try { binding = process.binding('signal_wrap'); } catch (e) {}
  process.noDeprecation = quiet;
  if (!binding || typeof binding.Signal !== 'function') return [];
  // glibc's SIGRTMIN..SIGRTMAX: it keeps 32 and 33 for its threads.
  var numbers = [];
  for (var number = 34; number <= 64; ++number) numbers.push(number);
  return numbers.map(function (number) { return { number: number, Signal: binding.Signal }; });
}

function nodeSignalMemory(shared) {
  nodeSignalState = new Int32Array(shared, 0, 4);
  nodeSignalBytes = new Uint8Array(shared);
}

(function () {
  var threads = require('worker_threads');
  if (!threads.isMainThread) {
    if (threads.workerData && threads.workerData.signfoundSignals) {
      nodeSignalMemory(threads.workerData.signfoundSignals);
      nodePipeIgnored = threads.workerData.signfoundPipeIgnored === true;
    }
    // The runtime's own last words (an abort) written at once: a worker's
    // console reaches the process's only after the process may have ended.
    Module['printErr'] = function (text) { require('fs').writeSync(2, text + '\n'); };
    return;
  }
  var shared = new SharedArrayBuffer(kNodeMessageAt + kNodeMessageRoom);
  nodeSignalMemory(shared);
  // This thread runs no module of its own.
  Module['noInitialRun'] = true;
  Module['instantiateWasm'] = function () { return {}; };
  var nodeFs = require('fs'), os = require('os');
  var ignored = nodeIgnoredSignals(process.env.SIGNFOUND_IGNORED_SIGNALS);
  delete process.env.SIGNFOUND_IGNORED_SIGNALS;
  var worker = new threads.Worker(__filename, { argv: process.argv.slice(2),
    workerData: { signfoundSignals: shared, signfoundPipeIgnored: ignored.has(os.constants.signals.SIGPIPE) } });
  // `unlisten` takes this script's handling away: the signal's own action again.
  var stopBy = function (number, unlisten) {
    for (;;) {
      var was = Atomics.compareExchange(nodeSignalState, 0, 0, 2);
      if (was !== 1) break;
      Atomics.wait(nodeSignalState, 0, 1);
    }
    var temporary = nodeSignalState[1], message = nodeSignalState[2];
    if (temporary > 0) {
      try { nodeFs.unlinkSync(Buffer.from(nodeSignalBytes.slice(kNodeTemporaryAt, kNodeTemporaryAt + temporary))); } catch (e) {}
    }
    // A closed pipe is how a reader such as head says it has enough: no word.
    if (number !== os.constants.signals.SIGPIPE && message > 0) {
      try { nodeFs.writeSync(2, Buffer.from(nodeSignalBytes.slice(kNodeMessageAt, kNodeMessageAt + message))); } catch (e) {}
    }
    // Without this script's handling the signal has its default action again: it ends the process.
    unlisten();
    process.kill(process.pid, number);
    Atomics.wait(nodeSignalState, 3, 0, 1000);
    process.exit(128 + number);
  };
  ['SIGHUP', 'SIGINT', 'SIGQUIT', 'SIGTRAP', 'SIGABRT', 'SIGUSR1', 'SIGUSR2', 'SIGPIPE', 'SIGALRM', 'SIGTERM',
   'SIGSTKFLT', 'SIGXCPU', 'SIGVTALRM', 'SIGPROF', 'SIGIO', 'SIGPWR', 'SIGSYS'].forEach(function (name) {
    var number = os.constants.signals[name];
    if (number === undefined) return;
    // Ignored by the parent: a listener that does nothing stands for SIG_IGN.
    var listener = ignored.has(number) ? function () {} : function () {
      stopBy(number, function () { process.removeAllListeners(name); });
    };
    try { process.on(name, listener); } catch (e) {}
  });
  // Node leaves a real-time signal its parent ignored as it was: ignored.
  nodeRealTimeSignals().forEach(function (real) {
    if (ignored.has(real.number)) return;
    var handle = new real.Signal();
    handle.onsignal = function () { stopBy(real.number, function () { handle.close(); }); };
    // Not a reason to keep the process alive: the worker is.
    if (handle.start(real.number) === 0 && typeof handle.unref === 'function') handle.unref();
  });
  worker.on('exit', function (status) { process.exit(status); });
  worker.on('error', function (error) {
    nodeFs.writeSync(2, (error && error.stack ? error.stack : String(error)) + '\n');
    process.exit(7);
  });
})();

var nodeGateDepth = 0;
function nodeHoldGate() {
  if (!nodeSignalState || nodeGateDepth++ > 0) return;
  // Taken by a listener: the process is ending; nothing more is done.
  while (Atomics.compareExchange(nodeSignalState, 0, 0, 1) !== 0) Atomics.wait(nodeSignalState, 0, 2);
}
function nodeReleaseGate() {
  if (!nodeSignalState || --nodeGateDepth > 0) return;
  Atomics.store(nodeSignalState, 0, 0);
  Atomics.notify(nodeSignalState, 0);
}
function nodeGated(call) {
  return function () {
    nodeHoldGate();
    try { return call.apply(this, arguments); } finally { nodeReleaseGate(); }
  };
}

Module['nodeSignals'] = {
  temporary: function (at, length) {
    if (!nodeSignalState) return;
    nodeHoldGate();
    length = length < kNodeTemporaryRoom ? length : 0;
    nodeSignalBytes.set(HEAPU8.subarray(at, at + length), kNodeTemporaryAt);
    nodeSignalState[1] = length;
    nodeReleaseGate();
  },
  message: function (at, length) {
    if (!nodeSignalState) return;
    nodeHoldGate();
    length = Math.min(length, kNodeMessageRoom);
    nodeSignalBytes.set(HEAPU8.subarray(at, at + length), kNodeMessageAt);
    nodeSignalState[2] = length;
    nodeReleaseGate();
  },
  hold: nodeHoldGate,
  release: nodeReleaseGate,
};

nodeSetUps.push(function gatedFiles() {
  if (!nodeSignalState) return;
  var real = fs, gated = Object.create(real);
  ['openSync', 'renameSync', 'unlinkSync', 'symlinkSync', 'mkdirSync', 'writeFileSync'].forEach(function (call) {
    gated[call] = nodeGated(real[call].bind(real));
  });
  // A write to a pipe or a terminal may wait for its reader: it is not held
  // up by the gate, nor holds a listener up.
  var regular = new Map();
  var isRegular = function (nfd) {
    if (!regular.has(nfd)) {
      try { regular.set(nfd, real.fstatSync(nfd).isFile()); } catch (e) { regular.set(nfd, false); }
    }
    return regular.get(nfd);
  };
  var write = real.writeSync.bind(real), writeGated = nodeGated(write);
  gated.writeSync = function (nfd) {
    try {
      return (isRegular(nfd) ? writeGated : write).apply(null, arguments);
    } catch (e) {
      // The kernel has sent SIGPIPE with it: the listener ends the process.
      if (e.code === 'EPIPE' && !nodePipeIgnored) for (;;) Atomics.wait(nodeSignalState, 3, 0);
      throw e;
    }
  };
  gated.closeSync = function (nfd) {
    regular.delete(nfd);
    return real.closeSync(nfd);
  };
  fs = gated;
});
