// The Node forms of the programs against the native ones over generated
// decks and tables: the same bytes on standard output and standard error,
// the same files and the same exit status. Reports are compared apart from
// the run stamp (the date and time in each problem's heading).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { randomOf, deckText, tableText } from './decks.mjs';

const webBuild = process.env.SIGNFOUND_WEB_BUILD;
const nativeBuild = process.env.SIGNFOUND_NATIVE_BUILD;
const sourceDir = process.env.SIGNFOUND_SOURCE_DIR;
const deckCount = Number(process.env.SIGNFOUND_SAME_BITS_DECKS || 1200);
const tableCount = Number(process.env.SIGNFOUND_SAME_BITS_TABLES || 800);
const seed = Number(process.env.SIGNFOUND_SAME_BITS_SEED || 29);
let dir;
let spool;  // TMPDIR of every run: a program leaves no temporary file there
const decks = [];
const tables = [];

const nativeProgram = (name) => path.join(nativeBuild, name);
const webProgram = (name) => path.join(webBuild, name === 'signfound-report' ? 'web' : '', name + '.js');

function run(command, args, input) {
  const result = spawnSync(command, args, { cwd: dir, input, maxBuffer: 1 << 30, timeout: 120000,
                                            env: { ...process.env, TMPDIR: spool } });
  if (result.error) throw result.error;
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}
const runNative = (name, args, input) => run(nativeProgram(name), args, input);
const runWeb = (name, args, input) => run(process.execPath, [webProgram(name), ...args], input);

// The first line where two outputs part, for the message of a failure.
function firstDifference(a, b) {
  const x = a.toString('latin1').split('\n'), y = b.toString('latin1').split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) {
    if (x[i] !== y[i]) return `line ${i + 1}:\n  native: ${JSON.stringify(x[i])}\n  web:    ${JSON.stringify(y[i])}`;
  }
  return 'no line differs';
}

// The sheet says when it was made: the same instant for both.
const kWhen = /\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d [+-]\d{4})?/g;
const unstamped = (bytes) => Buffer.from(bytes.toString('latin1').replace(kWhen, '(when)'), 'latin1');

function assertSame(what, native, web) {
  if (what.includes('--format=html')) {
    native = { ...native, stdout: unstamped(native.stdout) };
    web = { ...web, stdout: unstamped(web.stdout) };
  }
  assert.deepEqual(fs.readdirSync(spool), [], `${what}: a temporary file is left behind`);
  assert.equal(web.status, native.status, `${what}: exit status`);
  assert.ok(native.stdout.equals(web.stdout), `${what}: standard output differs at ${firstDifference(native.stdout, web.stdout)}`);
  assert.ok(native.stderr.equals(web.stderr), `${what}: standard error differs at ${firstDifference(native.stderr, web.stderr)}`);
}

function batches(list, size) {
  const out = [];
  for (let i = 0; i < list.length; i += size) out.push(list.slice(i, i + size));
  return out;
}

before(() => {
  for (const [what, file] of [['native', nativeProgram('signfound-check')], ['web', webProgram('signfound-check')]]) {
    if (!fs.existsSync(file)) throw new Error(`the ${what} build lacks ${file}: build it first`);
  }
  dir = fs.mkdtempSync(path.join(os.tmpdir(), 'signfound-same-bits-'));
  spool = fs.mkdtempSync(path.join(os.tmpdir(), 'signfound-same-bits-spool-'));
  const r = randomOf(seed);
  for (const name of fs.readdirSync(path.join(sourceDir, 'examples')).filter((n) => n.endsWith('.dat')).sort()) {
    fs.copyFileSync(path.join(sourceDir, 'examples', name), path.join(dir, name));
    decks.push(name);
  }
  for (let i = 0; i < deckCount; ++i) {
    const name = `deck-${String(i).padStart(5, '0')}.dat`;
    fs.writeFileSync(path.join(dir, name), Buffer.from(deckText(r), 'latin1'));
    decks.push(name);
  }
  for (let i = 0; i < tableCount; ++i) {
    const name = `table-${String(i).padStart(5, '0')}.csv`;
    fs.writeFileSync(path.join(dir, name), tableText(r));
    tables.push(name);
  }
});

after(() => {
  if (dir && !process.env.SIGNFOUND_KEEP_FILES) fs.rmSync(dir, { recursive: true, force: true });
  if (spool) fs.rmSync(spool, { recursive: true, force: true });
});

test('the checker writes the same bytes in every format', () => {
  for (const format of [['--format=json'], ['--format=csv'], ['--format=text'], ['--cards'], ['--format=html', '--project=<b>x</b>']]) {
    for (const batch of batches(decks, 250)) {
      assertSame(`signfound-check ${format.join(' ')} ${batch[0]}..`, runNative('signfound-check', [...format, ...batch]),
                 runWeb('signfound-check', [...format, ...batch]));
    }
  }
});

test('the checker ends each deck with the same status, from a file and from standard input', () => {
  for (const deck of decks.slice(0, 40)) {
    assertSame(`signfound-check ${deck}`, runNative('signfound-check', [deck]), runWeb('signfound-check', [deck]));
  }
  const input = fs.readFileSync(path.join(dir, decks[decks.length - 1]));
  assertSame('signfound-check --format=json -', runNative('signfound-check', ['--format=json', '-'], input),
             runWeb('signfound-check', ['--format=json', '-'], input));
  for (const args of [['--format=xml', decks[0]], ['-o'], ['no-such-deck.dat'], ['--help'], ['--version']]) {
    assertSame(`signfound-check ${args.join(' ')}`, runNative('signfound-check', args), runWeb('signfound-check', args));
  }
});

test('the report has the same bytes apart from the run stamp, and signfound the same status', () => {
  const webArgs = ['--stamp', '01-JAN-00', '00:00:00'];
  // signfound itself runs once a deck (a stop with its stack trace costs it
  // a good part of a second): a share of the decks.
  const some = decks.slice(0, Number(process.env.SIGNFOUND_SAME_BITS_REPORTS || 200));
  for (const deck of some) webArgs.push(deck, deck + '.web.rpt');
  const web = runWeb('signfound-report', webArgs);
  const lines = web.stdout.toString().trim().split('\n').map((l) => l.split(' '));
  const webStatus = new Map(lines);
  // Its own status is the first deck's that did not run to its end.
  const firstFailed = lines.map(([, status]) => Number(status)).find((status) => status !== 0) || 0;
  assert.equal(web.status, firstFailed, web.stderr.toString());
  let compared = 0;
  for (const deck of some) {
    const native = runNative('signfound', [], `${deck}\n${deck}.native.rpt\nY\n`);
    const status = Number(webStatus.get(deck + '.web.rpt'));
    assert.equal(status, native.status, `${deck}: signfound's exit status`);
    const nativeReport = path.join(dir, deck + '.native.rpt');
    if (!fs.existsSync(nativeReport)) continue;
    // The stamp: the first date and time of the native report stand for all.
    let nativeText = fs.readFileSync(nativeReport).toString('latin1');
    const date = /\d\d-[A-Z]{3}-\d\d/.exec(nativeText), time = /\d\d:\d\d:\d\d/.exec(nativeText);
    if (date) nativeText = nativeText.split(date[0]).join('01-JAN-00');
    if (time) nativeText = nativeText.split(time[0]).join('00:00:00');
    const webText = fs.readFileSync(path.join(dir, deck + '.web.rpt')).toString('latin1');
    assert.ok(webText === nativeText, `${deck}: the report differs at ${firstDifference(Buffer.from(nativeText, 'latin1'), Buffer.from(webText, 'latin1'))}`);
    ++compared;
  }
  assert.ok(compared >= some.length / 2, `only ${compared} reports were written`);
});

test('signfound-deck writes the same decks from tables, and re-keys decks alike', () => {
  // Tables generated, and the checker's own CSV and JSON rows of the decks.
  const made = [...tables];
  for (const [index, deck] of decks.slice(0, 200).entries()) {
    const format = index % 2 ? 'json' : 'csv';
    const table = `${deck}.${format}`;
    const rows = runNative('signfound-check', [`--format=${format}`, '-o', table, deck]);
    if (rows.status < 3 && fs.existsSync(path.join(dir, table))) made.push(table);
  }
  for (const batch of batches(made, 25)) {
    for (const options of [[], ['--round']]) {
      assertSame(`signfound-deck ${options.join(' ')} ${batch.join(' ')}`, runNative('signfound-deck', [...options, ...batch]),
                 runWeb('signfound-deck', [...options, ...batch]));
    }
  }
  for (const deck of decks.slice(0, 25)) {
    assertSame(`signfound-deck --rekey ${deck}`, runNative('signfound-deck', ['--rekey', deck]), runWeb('signfound-deck', ['--rekey', deck]));
  }
});

test('an output file is written alike, with the same permissions', () => {
  const deck = decks[0];
  const native = runNative('signfound-check', ['--format=csv', '-o', 'native.csv', deck]);
  const web = runWeb('signfound-check', ['--format=csv', '-o', 'web.csv', deck]);
  assert.equal(web.status, native.status);
  assert.ok(fs.readFileSync(path.join(dir, 'native.csv')).equals(fs.readFileSync(path.join(dir, 'web.csv'))));
  assert.equal(fs.statSync(path.join(dir, 'web.csv')).mode & 0o777, fs.statSync(path.join(dir, 'native.csv')).mode & 0o777);
});
