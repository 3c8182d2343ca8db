// The page's worker: reads the files the page is given, makes tables into
// decks, checks the deck the page holds and writes its report, and runs the
// checker and signfound-deck for the files the page saves, on files in the
// module's own memory. The page's thread does none of this, so a long line
// or a long run never blocks it. Nothing here reaches the network; fetch is
// taken away so that the module reads itself from the script it is in.
'use strict';
self.fetch = undefined;
let modulePromise = null;
let printed = [];
let complained = [];

// Bytes: a larger file is refused, so memory stays bounded.
const kLargest = 64 * 1024 * 1024;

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

// A fault inside the module, said in words; the module is started afresh
// for the next job, as one that failed midway may hold anything.
class ModuleFault extends Error {}

function faulted(m) {
  modulePromise = null;
  return new ModuleFault(m.UTF8ToString(m._signfoundPageFault()));
}
// Whether the module's last call ended in a fault: it then says which.
const hasFault = (m) => m.HEAPU8[m._signfoundPageFault()] !== 0;

function cStrings(m, texts) {
  return texts.map((t) => {
    const size = m.lengthBytesUTF8(t) + 1;
    const at = m._malloc(size);
    m.stringToUTF8(t, at, size);
    return at;
  });
}

// Runs one of the programs with `args` (argv[0] first) and returns what it
// said; a fault is thrown. Whether it wrote its output is told by the file.
function runProgram(m, entry, args) {
  printed = [];
  complained = [];
  const pointers = cStrings(m, args);
  const argv = m._malloc(4 * (pointers.length + 1));
  pointers.forEach((p, i) => { m.HEAPU32[(argv >> 2) + i] = p; });
  m.HEAPU32[(argv >> 2) + pointers.length] = 0;
  try {
    entry(pointers.length, argv);
  } finally {
    pointers.forEach((p) => m._free(p));
    m._free(argv);
  }
  if (hasFault(m)) throw faulted(m);
  return complained.slice();
}

// The file a run wrote, or null: the programs write their output whole or
// not at all.
function takeFile(m, path) {
  try {
    const bytes = m.FS.readFile(path);
    m.FS.unlink(path);
    return bytes.buffer;
  } catch (e) {
    return null;
  }
}

function removeFile(m, path) {
  try { m.FS.unlink(path); } catch (e) { /* none there */ }
}

// The deck's lines (one char a byte) and endings as its bytes.
function deckBytes(deck) {
  let size = 0;
  for (let i = 0; i < deck.lines.length; ++i) size += deck.lines[i].length + deck.endings[i].length;
  const bytes = new Uint8Array(size);
  let at = 0;
  const put = (text) => {
    for (let j = 0; j < text.length; ++j) bytes[at++] = text.charCodeAt(j);
  };
  for (let i = 0; i < deck.lines.length; ++i) {
    put(deck.lines[i]);
    put(deck.endings[i]);
  }
  return bytes;
}

function bytesToText(bytes) {
  let text = '';
  for (let i = 0; i < bytes.length; i += 8192) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 8192));
  return text;
}

// The deck written as a file of the module's, its time of last change the
// deck's (the file's as opened, or the last edit's), as the checker tells it.
function writeDeck(m, path, deck) {
  m.FS.writeFile(path, deckBytes(deck));
  if (deck.modified) m.FS.utime(path, deck.modified, deck.modified);
}

// The deck's bytes cut into lines, each with its own ending.
function cutLines(bytes) {
  const text = bytesToText(bytes);
  const lines = [];
  const endings = [];
  const pattern = /\r\n|\n/g;
  let from = 0;
  let m;
  while ((m = pattern.exec(text)) !== null) {
    lines.push(text.slice(from, m.index));
    endings.push(m[0]);
    from = m.index + m[0].length;
  }
  if (from < text.length) {
    lines.push(text.slice(from));
    endings.push('');
  }
  return { lines, endings };
}

function looksBinary(bytes) {
  const n = Math.min(bytes.length, 65536);
  let odd = 0;
  for (let i = 0; i < n; ++i) {
    const b = bytes[i];
    if (b === 0) return true;
    if (b < 9 || (b > 13 && b < 32 && b !== 26)) ++odd;
  }
  return n > 0 && odd * 20 > n;
}

// The one rule for which files are tables, and of which form.
function tableForm(name) {
  const m = /\.(csv|json|jsonl|ndjson)$/i.exec(name);
  if (!m) return null;
  return m[1].toLowerCase() === 'csv' ? 'csv' : 'json';
}

const stem = (name) => name.replace(/\.[^.]*$/, '') || 'deck';

// The deck is written under the user's name, alone in a folder of its own,
// and named after "--" so that no name is read as an option; the outputs
// are written beside it under the names the page saves them as, so that
// every message names a file of the user's.
function inFolder(m, name, bytes, run, modified) {
  try { m.FS.mkdir('/w/named'); } catch (e) { /* made by an earlier run */ }
  m.FS.chdir('/w/named');
  const safe = name === '.' || name === '..' || name === '' || /[/\0]/.test(name) ? 'deck.dat' : name;
  m.FS.writeFile(safe, bytes);
  if (modified) m.FS.utime(safe, modified, modified);
  try {
    return run(safe);
  } finally {
    removeFile(m, safe);
    m.FS.chdir('/w');
  }
}

function refused(text, messages) {
  return { refused: text, messages: messages || [] };
}

// A file the user opened: a deck as it is, a table made into a deck; or
// refused with why, changing nothing.
async function openFile(m, msg) {
  const file = msg.file;
  const quotedName = '"' + file.name + '"';
  if (file.size > kLargest) {
    return refused(quotedName + ' is ' + Math.round(file.size / 1048576) +
                   ' MB: larger than any deck or table of signs this page opens (64 MB).');
  }
  let bytes = new Uint8Array(await file.arrayBuffer());
  if (looksBinary(bytes)) {
    return refused(quotedName + ' is not a deck or a table of signs: it holds bytes that no card or table row ' +
                   'holds (it may be a spreadsheet or a document; save it as CSV first).');
  }
  let name = file.name;
  const form = tableForm(file.name);
  if (form) {
    const made = stem(file.name) + '.dat';
    const messages = inFolder(m, file.name, bytes, (input) => {
      removeFile(m, made);
      return runProgram(m, m._signfoundDeck, ['signfound-deck', '--from=' + form, '-o', made, '--', input]);
    });
    const deck = takeFile(m, '/w/named/' + made);
    if (!deck) return refused(quotedName + ' could not be made into a deck:', messages);
    bytes = new Uint8Array(deck);
    name = made;
  }
  return Object.assign({ name, fromTable: form !== null, modified: file.lastModified }, cutLines(bytes));
}

// One walk of the checker: the document of page_check.h, as its JSON text.
function check(m, msg) {
  writeDeck(m, '/w/deck.dat', msg.deck);
  const w = msg.window;
  const texts = cStrings(m, ['/w/deck.dat', msg.deck.name]);
  m._signfoundPageCheck(texts[0], texts[1], w.firstLine, w.lastLine, w.rowsKept, w.findingsKept);
  texts.forEach((p) => m._free(p));
  removeFile(m, '/w/deck.dat');
  if (hasFault(m)) throw faulted(m);
  const at = m._signfoundPageDocument();
  // Handed over as text: a string crosses to the page at once, where an
  // object of thousands of members would be copied member by member.
  return { text: new TextDecoder().decode(m.HEAPU8.subarray(at, at + m._signfoundPageDocumentSize())) };
}

// A card's text (one character a byte) as a C string, its bytes as they are.
function latin1String(m, text) {
  const at = m._malloc(text.length + 1);
  for (let i = 0; i < text.length; ++i) m.HEAPU8[at + i] = text.charCodeAt(i);
  m.HEAPU8[at + text.length] = 0;
  return at;
}

// A value typed in the form keyed into its card's field, as signfound-deck
// keys one.
function key(m, msg) {
  const texts = [latin1String(m, msg.card)].concat(cStrings(m, [msg.role, msg.typed]));
  m._signfoundPageKey(texts[0], texts[1], msg.field, texts[2]);
  texts.forEach((p) => m._free(p));
  if (hasFault(m)) throw faulted(m);
  const at = m._signfoundPageDocument();
  const keyed = JSON.parse(new TextDecoder().decode(m.HEAPU8.subarray(at, at + m._signfoundPageDocumentSize())));
  // `then`: the card's problem alone, checked here with the card as keyed.
  // A check that fails leaves the keying as it is: the page's own check
  // follows and says what failed.
  if (msg.then && !keyed.refused && keyed.card !== msg.card) {
    const lines = msg.then.deck.lines.slice();
    lines[msg.then.line - 1] = keyed.card;
    try {
      keyed.checked = check(m, { deck: Object.assign({}, msg.then.deck, { lines }), window: msg.then.window });
    } catch (e) {
      faultWords(e);  // a module stopped by it is started afresh for the next job
    }
  }
  return keyed;
}

// An earlier revision of the deck (a deck or a table, opened as any file is)
// compared with the deck open, by the library's comparison.
const kChangesKept = 2000;
async function compare(m, msg) {
  const older = await openFile(m, { file: msg.file });
  if (older.refused) return older;
  m.FS.writeFile('/w/older.dat', deckBytes(older));
  m.FS.writeFile('/w/deck.dat', deckBytes(msg.deck));
  const texts = cStrings(m, ['/w/older.dat', older.name, '/w/deck.dat', msg.deck.name]);
  m._signfoundPageCompare(texts[0], texts[1], texts[2], texts[3], kChangesKept);
  texts.forEach((p) => m._free(p));
  removeFile(m, '/w/older.dat');
  removeFile(m, '/w/deck.dat');
  if (hasFault(m)) throw faulted(m);
  const at = m._signfoundPageDocument();
  const done = JSON.parse(new TextDecoder().decode(m.HEAPU8.subarray(at, at + m._signfoundPageDocumentSize())));
  done.olderName = older.name;
  return done;
}

function stamp() {
  const d = new Date();
  const months = ['JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
  const two = (n) => String(n).padStart(2, '0');
  return [two(d.getDate()) + '-' + months[d.getMonth()] + '-' + two(d.getFullYear() % 100),
          two(d.getHours()) + ':' + two(d.getMinutes()) + ':' + two(d.getSeconds())];
}

// signfound's report, from the report layer.
function report(m, msg) {
  m.FS.writeFile('/w/deck.dat', deckBytes(msg.deck));
  const [date, time] = stamp();
  const names = cStrings(m, ['/w/deck.dat', '/w/deck.rpt', date, time]);
  removeFile(m, '/w/deck.rpt');
  m._signfoundReport(names[0], names[1], names[2], names[3]);
  names.forEach((p) => m._free(p));
  if (hasFault(m)) throw faulted(m);
  return { file: takeFile(m, '/w/deck.rpt'), messages: [] };
}

// The files saved by running a program on the deck: its output, or its
// messages where it wrote none.
const kTitleKeys = ['agency', 'project', 'structure', 'prepared-by', 'checked-by', 'revision'];
function programRun(m, msg) {
  const deck = msg.deck;
  const output = msg.saveAs;
  let entry = m._signfoundCheck;
  let args;
  if (msg.kind === 'csv') {
    args = ['signfound-check', '--format=csv', '-o', output];
  } else if (msg.kind === 'sheet') {
    args = ['signfound-check', '--format=html', '-o', output];
    const title = msg.title || {};
    for (const key of kTitleKeys) if (title[key]) args.push('--' + key + '=' + title[key]);
    if (typeof msg.lines === 'string' && /^\d+-\d+$/.test(msg.lines)) args.push('--lines=' + msg.lines);
  } else {
    entry = m._signfoundDeck;
    args = ['signfound-deck', '--rekey', '-o', output];
  }
  const messages = inFolder(m, deck.name, deckBytes(deck), (input) => {
    removeFile(m, output);
    return runProgram(m, entry, args.concat(['--', input]));
  }, deck.modified);
  return { file: takeFile(m, '/w/named/' + output), messages };
}

const handlers = {
  ready: () => ({}),
  open: openFile,
  check,
  key,
  compare,
  report,
  deck: (m, msg) => ({ file: deckBytes(msg.deck).buffer, messages: [] }),
  csv: programRun,
  sheet: programRun,
  rekey: programRun,
};

function post(message, transfer) {
  self.postMessage(message, transfer || []);
}

// A fault inside the module in words. One that is no C++ exception (a trap,
// an abort) leaves the module as it stopped: it is started afresh.
function faultWords(e) {
  if (e instanceof ModuleFault) return e.message;
  modulePromise = null;
  return "the page's module stopped" + (e && e.message ? ' (' + e.message + ')' : '');
}

self.onmessage = async (event) => {
  const msg = event.data;
  try {
    const m = await loadModule();
    const started = performance.now();
    const done = await handlers[msg.kind](m, msg);
    done.workMs = performance.now() - started;
    post({ id: msg.id, done }, done.file ? [done.file] : []);
  } catch (e) {
    post({ id: msg.id, fault: faultWords(e) });
  }
};
