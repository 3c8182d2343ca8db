// The Node forms against the native programs where a run meets a fault of
// its surroundings, case by case as the native fault suites meet them:
// standard input from a file, a deck named as its own output (by name, link
// or stream), a full device, a missing deck, file names that are not UTF-8,
// named pipes, the signals that end a run, and those the parent ignored,
// through the launchers beside the scripts. Each case runs in a folder
// of its own for each form; the statuses (or the ending signals), both
// outputs and every file the folder holds afterwards must be the same.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const webBuild = process.env.SIGNFOUND_WEB_BUILD;
const nativeBuild = process.env.SIGNFOUND_NATIVE_BUILD;
const sourceDir = process.env.SIGNFOUND_SOURCE_DIR;
const deckBytes = fs.readFileSync(path.join(sourceDir, 'examples', 'route-9.dat'));
const kTable = 'problem,title,friction_angle,cohesion,unit_weight,safety_factor,area,height,start_depth,intensity,k,target_base\n' +
               '0007,OVERHEAD,30,0,120,2,100,20,5,30,3,0\n';
const kEndless = "printf '*K710007ENDLESS\\n   30.0      0.0   120.0   2.0\\n'; yes '  100  20.00   5.00   30.00   3.0   0.00'";
const bytes = (text) => Buffer.from(text, 'latin1');

// A program's command: native, its Node form's script, or ('launched') the
// launcher beside that script.
function command(form, program) {
  if (form === 'native') return [path.join(nativeBuild, program)];
  const script = program === 'signfound-report' ? path.join(webBuild, 'web', 'signfound-report')
                                                : path.join(webBuild, program);
  return form === 'launched' ? [script] : [process.execPath, script + '.js'];
}

// A folder with a deck (d.dat), a link to it, a table and an earlier output.
function makeFolder() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'signfound-faults-'));
  fs.writeFileSync(path.join(dir, 'd.dat'), deckBytes);
  fs.symlinkSync('d.dat', path.join(dir, 'link.dat'));
  fs.writeFileSync(path.join(dir, 'good.csv'), kTable);
  fs.writeFileSync(path.join(dir, 'o.dat'), 'keep\n');
  fs.writeFileSync(Buffer.concat([Buffer.from(dir + '/'), bytes('\xe9t\xe9.dat')]), deckBytes);
  return dir;
}

// Every file of the folder, by its name's bytes: its content, or where a link points.
function filesOf(dir) {
  const files = {};
  for (const name of fs.readdirSync(dir, { encoding: 'buffer' })) {
    const at = Buffer.concat([Buffer.from(dir + '/'), name]);
    const info = fs.lstatSync(at);
    files[name.toString('latin1')] = info.isSymbolicLink() ? '-> ' + fs.readlinkSync(at)
                                   : info.isFile() ? fs.readFileSync(at).toString('latin1') : '(not a file)';
  }
  return files;
}

// Node reports a child ended by a signal it has no name for (a real-time
// one) as status 0. A run sent such a signal is started by this parent
// instead, which writes the child's pid beside its report of how the child
// ended: "<exit status or -1> <signal number or 0>".
const kWaiter = [
  'import os, signal, sys',
  'pid = os.fork()',
  'if pid == 0:',
  '    for name in ("SIGPIPE", "SIGXFSZ"):',
  '        signal.signal(getattr(signal, name), signal.SIG_DFL)',
  '    os.execvp(sys.argv[2], sys.argv[2:])',
  'open(sys.argv[1] + ".pid", "w").write(str(pid))',
  '_, status = os.waitpid(pid, 0)',
  'ended = (os.WEXITSTATUS(status), 0) if os.WIFEXITED(status) else (-1, os.WTERMSIG(status))',
  'open(sys.argv[1], "w").write("%d %d" % ended)',
].join('\n');
const signalName = (number) => Object.keys(os.constants.signals).find((n) => os.constants.signals[n] === number) ?? number;

// Runs `script` under bash in a new folder, "$@" being the program;
// `ready(dir, out)`, when given, tells when to send `signal`; `then`, when
// given, is a second signal, sent when `ready` holds again after the first.
function runCase(form, c) {
  const dir = makeFolder();
  if (c.setUp) c.setUp(dir);
  const signals = c.signal ? [c.signal, ...(c.then ? [c.then] : [])] : [];
  const bash = ['bash', '-c', c.script, 'bash', ...command(form, c.program)];
  const waited = signals.some((s) => typeof s === 'number');
  const report = waited ? path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'signfound-waiter-')), 'ended') : null;
  const child = spawn(waited ? 'python3' : bash[0], waited ? ['-c', kWaiter, report, ...bash] : bash.slice(1),
                      { cwd: dir, env: { ...process.env, TMPDIR: dir }, stdio: ['ignore', 'pipe', 'pipe'] });
  const target = () => (waited ? (fs.existsSync(report + '.pid') ? Number(fs.readFileSync(report + '.pid', 'latin1')) : 0)
                               : child.pid);
  const out = [], err = [];
  let sent = 0;
  const poll = c.signal ? setInterval(() => {
    if (sent < signals.length && target() > 0 && c.ready(dir, Buffer.concat(out))) process.kill(target(), signals[sent++]);
  }, 20) : null;
  child.stdout.on('data', (d) => out.push(d));
  child.stderr.on('data', (d) => err.push(d));
  return new Promise((resolve) => child.on('close', (status, signal) => {
    if (poll) clearInterval(poll);
    if (waited) {
      const [exit, number] = fs.readFileSync(report, 'latin1').split(' ').map(Number);
      [status, signal] = number ? [null, signalName(number)] : [exit, null];
      fs.rmSync(path.dirname(report), { recursive: true, force: true });
    }
    const files = filesOf(dir);
    fs.rmSync(dir, { recursive: true, force: true });
    resolve({ status, signal, stdout: Buffer.concat(out).toString('latin1'), stderr: Buffer.concat(err).toString('latin1'), files });
  }));
}

const kWhen = /\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d [+-]\d{4})?/g;

async function assertSameRun(c) {
  const [native, web] = await Promise.all([runCase('native', c), runCase(c.launched ? 'launched' : 'web', c)]);
  // How far a run had come when the signal came is the clock's: not compared.
  if (c.signal) {
    for (const run of [native, web]) run.stdout = run.stdout.startsWith('deck,line,problem,') ? '(rows)' : run.stdout;
  }
  if (c.stamped) {
    for (const run of [native, web]) run.stdout = run.stdout.replace(kWhen, '(when)');
  }
  assert.deepEqual(web, native, `${c.program}: ${c.script}`);
  if (c.expect) c.expect(native);
}

const check = (script, more = {}) => ({ program: 'signfound-check', script, ...more });
const deck = (script, more = {}) => ({ program: 'signfound-deck', script, ...more });
// A real-time signal, which Node does not name, is given by its number.
const endedBy = (run, signal, what) => assert.deepEqual([run.status, run.signal], [null, signal], what);
const keptDeck = (run) => assert.equal(run.files['d.dat'], deckBytes.toString('latin1'));

test('standard input from a file, a pipe or at an offset is read whole, and can be read twice', async () => {
  for (const c of [
    deck('exec "$@" --rekey --keep-warnings -o o.dat - < d.dat'),
    deck('exec "$@" --rekey --keep-warnings - < d.dat'),
    deck('cat d.dat | exec "$@" --rekey --keep-warnings -o o.dat -'),
    check('exec "$@" --format=html - < d.dat', { stamped: true }),
    check('exec "$@" --format=csv /dev/stdin < d.dat'),
    check('cat d.dat | exec "$@" --format=csv /dev/stdin'),
    // The shell has read the first card: the run starts where the file stands.
    check('{ read first; exec "$@" --format=json -; } < d.dat'),
    deck('{ read first; exec "$@" --rekey --keep-warnings -o o.dat -; } < d.dat'),
    // ... and leaves it where it stopped reading, for what reads after it.
    check('{ "$@" --format=csv -; echo after:; cat; } < d.dat'),
    deck('{ "$@" --rekey --keep-warnings -; echo after:; cat; } < d.dat'),
  ]) await assertSameRun(c);
});

test('a deck is never its own output, and each fault ends with the native status', async () => {
  for (const c of [
    check('exec "$@" -o d.dat - < d.dat', { expect: keptDeck }),
    check('exec "$@" -o /dev/stdin d.dat < d.dat', { expect: keptDeck }),
    check('exec "$@" -o link.dat d.dat', { expect: keptDeck }),
    check('exec "$@" -o d.dat link.dat', { expect: keptDeck }),
    check('exec "$@" --cards d.dat >> d.dat', { expect: keptDeck }),
    deck('exec "$@" --rekey --keep-warnings -o link.dat d.dat', { expect: keptDeck }),
    check('exec "$@" --cards -o /dev/full d.dat'),
    check('exec "$@" --cards d.dat > /dev/full'),
    deck('exec "$@" good.csv -o /dev/full'),
    check('exec "$@" -o o.dat nosuch.dat'),
    deck('exec "$@" --rekey -o o.dat nosuch.dat'),
    check('exec "$@" --format=csv -o o.dat d.dat 2>&-'),
    check('exec "$@" --format=csv d.dat >&-'),
    check('exec "$@" --format=csv - <&-'),
    check('exec "$@" --format=csv - < /dev/null'),
    deck('exec "$@" --rekey - <&-'),
  ]) await assertSameRun(c);
});

test('file names are bytes, on input and on -o', async () => {
  for (const c of [
    check('exec "$@" --format=csv -o "$(printf "o\\351.csv")" "$(printf "\\351t\\351.dat")"'),
    deck('exec "$@" --rekey --keep-warnings -o "$(printf "\\351.dat")" "$(printf "\\351t\\351.dat")"'),
    check('exec "$@" "$(printf "no\\377such.dat")"'),
    check('exec "$@" "$(printf "%0300d" 0)"'),
  ]) await assertSameRun(c);
});

test('named pipes: one written to is read, one nobody reads is given up', async () => {
  for (const c of [
    check('mkfifo p && { cat d.dat > p & exec "$@" --format=csv p; }'),
    deck('mkfifo p && { cat p > got.dat & exec "$@" --rekey --keep-warnings -o p d.dat; }'),
    // No reader: the program's own bound (10 s) ends the run; one case only.
    deck('mkfifo p && exec "$@" good.csv -o p'),
  ]) await assertSameRun(c);
});

test('signfound-report refuses the deck as its report and ends as signfound does', async () => {
  const cases = [['d.dat', 'd.dat'], ['d.dat', 'link.dat'], ['d.dat', '/dev/full'], ['nosuch.dat', 'x.rpt'], ['d.dat', 'r.rpt']];
  for (const [deckName, report] of cases) {
    const web = await runCase('web', { program: 'signfound-report', script: `exec "$@" ${deckName} ${report} > /dev/null` });
    const native = await runCase('native', { program: 'signfound', script: `printf '${deckName}\\n${report}\\nY\\n' | "$@" > /dev/null 2>&1` });
    assert.equal(web.status, native.status, `signfound-report ${deckName} ${report}`);
    assert.equal(web.files['d.dat'], native.files['d.dat'], `${deckName} ${report}: the deck`);
  }
});

test('an ending signal leaves the output as it was, says so, and ends the run by that signal', async () => {
  const temporaryBeside = (dir) => fs.readdirSync(dir).some((n) => n.startsWith('.o.dat.'));
  // 34 and 64: the first and last real-time signals, which Node does not name.
  for (const signal of ['SIGINT', 'SIGTERM', 'SIGQUIT', 'SIGHUP', 'SIGALRM', 'SIGUSR1', 'SIGUSR2', 'SIGPIPE', 'SIGXCPU',
                        'SIGVTALRM', 'SIGPROF', 'SIGIO', 'SIGPWR', 'SIGSYS', 34, 64]) {
    for (const [toFile, ready] of [[true, temporaryBeside], [false, (dir, out) => out.includes('deck,line,problem,')]]) {
      const output = toFile ? '-o o.dat' : '';
      await assertSameRun(check(`ulimit -c 0; exec "$@" --format=csv ${output} - < <(${kEndless})`, {
        signal, ready, expect: (run) => endedBy(run, signal) }));
    }
  }
});

// Node resets a signal its parent ignored; the launcher hands the ignored
// ones on, so that the run goes on past one as the native run does, and the
// second signal, not ignored, ends it. Without the launcher's word (the
// script run by node itself) the ignored signal ends the run: the case that
// shows what the launcher mends.
test('a signal the parent ignored is ignored through the launcher', async () => {
  const temporaryBeside = (dir) => fs.readdirSync(dir).some((n) => n.startsWith('.o.dat.'));
  const endless = `--format=csv -o o.dat - < <(${kEndless})`;
  for (const [script, signal] of [[`trap '' HUP; exec "$@" ${endless}`, 'SIGHUP'],
                                  [`exec nohup "$@" ${endless}`, 'SIGHUP'],
                                  [`trap '' INT QUIT; exec "$@" ${endless}`, 'SIGINT'],
                                  [`trap '' INT QUIT; exec "$@" ${endless}`, 'SIGQUIT'],
                                  [`trap '' 34; exec "$@" ${endless}`, 34]]) {
    const c = check(`ulimit -c 0; ${script}`, { signal, then: 'SIGTERM', ready: temporaryBeside, launched: true,
                                               expect: (run) => assert.equal(run.signal, 'SIGTERM', script) });
    await assertSameRun(c);
    const bare = await runCase('web', c);
    endedBy(bare, signal, `node itself: ${script}`);
  }
  // Through the launcher, a signal nobody ignored still ends the run.
  await assertSameRun(check(`ulimit -c 0; exec "$@" ${endless}`, { signal: 'SIGHUP', ready: temporaryBeside, launched: true,
                                                                  expect: (run) => assert.equal(run.signal, 'SIGHUP') }));
  // Each launcher runs its own program, with its arguments as they are.
  await assertSameRun(deck('exec "$@" --rekey --keep-warnings -o "$(printf "\\351.dat")" d.dat', { launched: true }));
  const report = await runCase('launched', { program: 'signfound-report', script: 'exec "$@" d.dat "r 1.rpt"' });
  assert.equal(report.status, 0, report.stderr);
  assert.equal(report.stdout, 'r 1.rpt 0\n');
  assert.ok(report.files['r 1.rpt'].length > 0);
});
