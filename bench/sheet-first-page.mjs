// Opens a calculation sheet in headless Chromium, as a reviewer opens it, and
// prints the seconds from the start of the navigation to the first paint of
// its first page (first contentful paint) and to the end of its loading.
//
// Usage: node --experimental-websocket bench/sheet-first-page.mjs SHEET.html [FIRST_SCREEN.png]
// CHROMIUM names the browser (default: chromium). The browser runs with a
// fresh profile and no network, and talks to this script over its DevTools
// protocol on a local port.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const sheet = process.argv[2];
if (!sheet) {
  console.error('usage: sheet-first-page.mjs SHEET.html');
  process.exit(2);
}
const profile = mkdtempSync(join(tmpdir(), 'sheet-first-page-'));
const browser = spawn(process.env.CHROMIUM || 'chromium', [
  '--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--disable-extensions', '--disable-dev-shm-usage',
  '--host-resolver-rules=MAP * ~NOTFOUND', '--window-size=1000,1400', '--remote-debugging-port=0',
  `--user-data-dir=${profile}`, 'about:blank',
], { stdio: 'ignore' });

try {
  // The browser writes its port once it listens.
  let port = '';
  for (let i = 0; i < 600 && !port; ++i) {
    try {
      port = readFileSync(join(profile, 'DevToolsActivePort'), 'utf8').split('\n')[0];
    } catch {
      await sleep(50);
    }
  }
  if (!port) throw new Error('the browser gave no DevTools port');
  const pages = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
  const page = pages.find((target) => target.type === 'page');
  const socket = new WebSocket(page.webSocketDebuggerUrl);
  await new Promise((ready, fail) => { socket.onopen = ready; socket.onerror = fail; });
  let id = 0;
  const replies = new Map();
  const events = [];
  socket.onmessage = (message) => {
    const data = JSON.parse(message.data);
    if (data.id !== undefined) replies.get(data.id)?.(data.result);
    else if (data.method === 'Page.lifecycleEvent') events.push({ ...data.params, at: performance.now() });
  };
  const send = (method, params = {}) =>
    new Promise((reply) => { replies.set(++id, reply); socket.send(JSON.stringify({ id, method, params })); });
  await send('Page.enable');
  await send('Page.setLifecycleEventsEnabled', { enabled: true });
  const start = performance.now();
  const { loaderId } = await send('Page.navigate', { url: 'file://' + resolve(sheet) });
  const seen = (name) => events.find((event) => event.loaderId === loaderId && event.name === name);
  // The first screen as shown once the first paint is in: taken while the
  // rest still loads, and saved to look at.
  while (!seen('firstContentfulPaint') && !seen('load')) await sleep(10);
  const shot = await send('Page.captureScreenshot', { format: 'png' });
  const shown = ((performance.now() - start) / 1000).toFixed(2);
  if (process.argv[3]) writeFileSync(process.argv[3], Buffer.from(shot.data, 'base64'));
  while (!seen('load')) await sleep(20);
  const seconds = (name) => (seen(name) ? ((seen(name).at - start) / 1000).toFixed(2) : 'none');
  console.log(`first paint ${seconds('firstContentfulPaint')} s, first screen captured ${shown} s, ` +
              `first meaningful paint ${seconds('firstMeaningfulPaint')} s, loaded ${seconds('load')} s`);
  socket.close();
} finally {
  browser.kill();
  await new Promise((done) => browser.once('exit', done));
  // The browser's helpers may still be writing their last files.
  for (let i = 0; i < 20; ++i) {
    try {
      rmSync(profile, { recursive: true, force: true });
      break;
    } catch {
      await sleep(100);
    }
  }
}
