// The page's worker: checks the deck the page hands it and writes its report,
// and runs the checker and signfound-deck for the files the page saves, on
// files in the module's own memory, and answers with what they made. Nothing
// here reaches the network; fetch is taken away so that the module reads
// itself from the script it is in.
'use strict';
self.fetch = undefined;
let modulePromise = null;
let printed = [];
let complained = [];

function loadModule() {
  if (!modulePromise) {
    modulePromise = createSignfoundModule({
      print: (line) => printed.push(line),
      printErr: (line) => complained.push(line),
    }).then((m) => {
      m.FS.mkdir('/w');
      m.FS.chdir('/w');
      return m;
    });
  }
  return modulePromise;
}

// Runs one of the programs with `args` (argv[0] first) and returns its
// status with what it printed.
function runProgram(m, entry, args) {
  printed = [];
  complained = [];
  const pointers = args.map((arg) => {
    const size = m.lengthBytesUTF8(arg) + 1;
    const at = m._malloc(size);
    m.stringToUTF8(arg, at, size);
    return at;
  });
  const argv = m._malloc(4 * (pointers.length + 1));
  pointers.forEach((p, i) => m.HEAPU32[(argv >> 2) + i] = p);
  m.HEAPU32[(argv >> 2) + pointers.length] = 0;
  let status;
  try {
    status = entry(pointers.length, argv);
  } finally {
    pointers.forEach((p) => m._free(p));
    m._free(argv);
  }
  return { status, out: printed.join('\n'), err: complained.slice() };
}

function readFile(m, path) {
  try {
    return m.FS.readFile(path);
  } catch (e) {
    return new Uint8Array(0);
  }
}

function cStrings(m, texts) {
  return texts.map((t) => {
    const size = m.lengthBytesUTF8(t) + 1;
    const at = m._malloc(size);
    m.stringToUTF8(t, at, size);
    return at;
  });
}

function stamp() {
  const d = new Date();
  const months = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
  const two = (n) => String(n).padStart(2, '0');
  return [two(d.getDate()) + '-' + months[d.getMonth()] + '-' + two(d.getFullYear() % 100),
          two(d.getHours()) + ':' + two(d.getMinutes()) + ':' + two(d.getSeconds())];
}

// The saved table and sheet, and the messages of a re-keying or of a table
// made into a deck, name the file as the user's file is named: it is written
// under that name, alone in a folder of its own, and named after "--" so
// that no name is read as an option. A name that no file here can have
// becomes `fallback`. `run(name)` returns the run's answer.
function asNamedDeck(m, msg, run, fallback = 'deck.dat') {
  const name = typeof msg.name === 'string' && msg.name !== '.' && msg.name !== '..' &&
      /^[^\/\0]{1,200}$/.test(msg.name) ? msg.name : fallback;
  try { m.FS.mkdir('/w/named'); } catch (e) { /* made by an earlier run */ }
  m.FS.chdir('/w/named');
  m.FS.writeFile(name, new Uint8Array(msg.bytes));
  try {
    return run(name);
  } finally {
    m.FS.unlink(name);
    m.FS.chdir('/w');
  }
}

// An output of an earlier run is removed first, so that a run that writes
// none is not answered with it.
function removeOutput(m, path) {
  try { m.FS.unlink(path); } catch (e) { /* none yet */ }
}

const handlers = {
  // A table becomes a deck as signfound-deck writes it; its messages name
  // the table as the user's file is named.
  table(m, msg) {
    const json = /\.(json|jsonl|ndjson)$/i.test(msg.name);
    removeOutput(m, '/w/table-deck.dat');
    return asNamedDeck(m, msg, (name) => {
      const run = runProgram(m, m._signfoundDeck,
          ['signfound-deck', '--from=' + (json ? 'json' : 'csv'), '-o', '/w/table-deck.dat', '--', name]);
      return { status: run.status, messages: run.err, deck: readFile(m, '/w/table-deck.dat').buffer };
    }, json ? 'table.jsonl' : 'table.csv');
  },
  // One walk of the checker gives the findings, the cards' fields, the
  // first rows and the parts the sheet is printed in.
  check(m, msg) {
    m.FS.writeFile('deck.dat', new Uint8Array(msg.bytes));
    post({ id: msg.id, progress: 'checking' });
    const path = cStrings(m, ['deck.dat']);
    const status = m._signfoundPageCheck(path[0], msg.rowsKept || 0);
    m._free(path[0]);
    // Each part copied out of the module's memory and handed over, not cloned.
    const part = (n) => m.HEAPU8.slice(m._signfoundPagePart(n), m._signfoundPagePart(n) + m._signfoundPagePartSize(n)).buffer;
    return { status, findings: part(0), cards: part(1), rows: part(2), parts: part(3),
             rowCount: m._signfoundPageRowCount() };
  },
  // signfound's report, from the report layer: made when it is shown or saved.
  report(m, msg) {
    m.FS.writeFile('deck.dat', new Uint8Array(msg.bytes));
    const [date, time] = stamp();
    const names = cStrings(m, ['deck.dat', 'deck.rpt', date, time]);
    const status = m._signfoundReport(names[0], names[1], names[2], names[3]);
    names.forEach((p) => m._free(p));
    return { status, file: readFile(m, 'deck.rpt').buffer };
  },
  // The outputs only saved: made when asked for.
  csv(m, msg) {
    removeOutput(m, '/w/rows.csv');
    return asNamedDeck(m, msg, (name) => {
      const run = runProgram(m, m._signfoundCheck, ['signfound-check', '--format=csv', '-o', '/w/rows.csv', '--', name]);
      return { status: run.status, messages: run.err, file: readFile(m, '/w/rows.csv').buffer };
    });
  },
  // The whole sheet, or the part of the lines msg.lines names ("A-B").
  sheet(m, msg) {
    removeOutput(m, '/w/sheet.html');
    const title = msg.title || {};
    const args = ['signfound-check', '--format=html', '-o', '/w/sheet.html'];
    for (const key of ['agency', 'project', 'structure', 'prepared-by', 'checked-by', 'revision']) {
      if (title[key]) args.push('--' + key + '=' + title[key]);
    }
    if (typeof msg.lines === 'string' && /^\d+-\d+$/.test(msg.lines)) args.push('--lines=' + msg.lines);
    return asNamedDeck(m, msg, (name) => {
      const run = runProgram(m, m._signfoundCheck, args.concat(['--', name]));
      return { status: run.status, messages: run.err, file: readFile(m, '/w/sheet.html').buffer };
    });
  },
  rekey(m, msg) {
    removeOutput(m, '/w/rekeyed.dat');
    return asNamedDeck(m, msg, (name) => {
      const run = runProgram(m, m._signfoundDeck, ['signfound-deck', '--rekey', '-o', '/w/rekeyed.dat', '--', name]);
      return { status: run.status, messages: run.err, file: readFile(m, '/w/rekeyed.dat').buffer };
    });
  },
};

function post(message) {
  self.postMessage(message);
}

self.onmessage = async (event) => {
  const msg = event.data;
  try {
    const m = await loadModule();
    if (msg.kind === 'ready') {
      post({ id: msg.id, done: {} });
      return;
    }
    const started = performance.now();
    const done = handlers[msg.kind](m, msg);
    done.workMs = performance.now() - started;
    const transfer = ['deck', 'file', 'findings', 'cards', 'rows', 'parts'].filter((k) => done[k]).map((k) => done[k]);
    self.postMessage({ id: msg.id, done }, transfer);
  } catch (e) {
    post({ id: msg.id, failed: String(e && e.message ? e.message : e) });
  }
};
