// The page, in Debian's Chromium, calls real native commands through the
// test build's loopback bridge and hears a native event.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { chromium } from 'playwright-core';
import { lineMatching } from './lines.mjs';

const build = process.env.TESSAREL_BUILD_DIR ?? 'build';
const bridgeBinary = join(build, 'bin', 'tessarel-loopback-bridge');

let bridge;
let bridgeLines;
let pageUrl;
let browserProcess;
let browser;
let page;
let profile;

before(async () => {
  bridge = spawn(bridgeBinary, ['--launch', '/documents/Thesis.tsrl'], { stdio: ['pipe', 'pipe', 'inherit'] });
  bridgeLines = createInterface({ input: bridge.stdout });
  pageUrl = await lineMatching(bridgeLines, (l) => l.startsWith('ready ') && l.slice(6), 'bridge address');

  profile = mkdtempSync(join(tmpdir(), 'tessarel-chromium-'));
  // The browser gets a process group of its own: it leaves children behind
  // when it exits, and the whole group is ended after the tests.
  browserProcess = spawn(
    '/usr/bin/chromium',
    [
      '--headless', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run',
      `--user-data-dir=${profile}`, '--remote-debugging-port=0', 'about:blank',
    ],
    { detached: true, stdio: ['ignore', 'ignore', 'pipe'] },
  );
  const browserLines = createInterface({ input: browserProcess.stderr });
  const endpoint = await lineMatching(
    browserLines, (l) => l.match(/DevTools listening on (ws:\/\/\S+)/)?.[1], 'DevTools address');
  browser = await chromium.connectOverCDP(endpoint);
  const context = browser.contexts()[0];
  page = context.pages()[0] ?? (await context.newPage());
  await page.goto(pageUrl);
  await page.evaluate(() => window.tessarelBridge.ready);
});

after(async () => {
  await browser?.close().catch(() => {});
  if (browserProcess?.pid) {
    try { process.kill(-browserProcess.pid, 'SIGKILL'); } catch { /* already gone */ }
  }
  if (bridge) {
    bridge.stdin.end('quit\n');
    await new Promise((resolve) => bridge.once('exit', resolve));
  }
  if (profile) rmSync(profile, { recursive: true, force: true });
});

test('the page calls native commands and gets their answers', async () => {
  const answers = await page.evaluate(async () => {
    const { invoke } = window.tessarelBridge;
    const failure = (p) => p.then(() => 'no failure', (e) => e.message);
    return {
      platform: await invoke('host_platform'),
      launch: await invoke('launch_files'),
      launchAgain: await invoke('launch_files'),
      missing: await failure(invoke('set_unsaved', {})),
      wrongType: await failure(invoke('set_unsaved', { unsaved: 'yes' })),
      unknown: await failure(invoke('Host_Platform')),
      later: await failure(invoke('check_tex', { source: '\\relax' })),
      picture: await invoke('render_tikz', { code: '\\begin{tikzpicture}\\draw (0,0) -- (1,1);\\end{tikzpicture}', preamble: null }),
      bytes: await failure(invoke('read_text_file', new Uint8Array([1, 2, 3]))),
      codes: await Promise.all([invoke('Host_Platform'), invoke('set_unsaved', {}), invoke('check_tex', { source: '' })]
        .map((p) => p.then(() => 'no failure', (e) => e.code))),
    };
  });
  assert.equal(answers.platform, 'linux');
  assert.deepEqual(answers.launch, ['/documents/Thesis.tsrl']);
  assert.deepEqual(answers.launchAgain, []);
  assert.equal(answers.missing,
    'invalid args `unsaved` for command `set_unsaved`: command set_unsaved missing required key unsaved');
  assert.equal(answers.wrongType,
    'invalid args `unsaved` for command `set_unsaved`: invalid type: string "yes", expected a boolean');
  assert.equal(answers.unknown, 'Command Host_Platform not found');
  assert.equal(answers.later, 'Checking LaTeX with chktex is not available yet in this version of Tessarel.');
  // Each failure carries its kind next to its sentence.
  assert.deepEqual(answers.codes, ['unknown_command', 'invalid_args', 'not_built_yet']);
  assert.match(answers.picture.svg, /^data:image\/svg\+xml;base64,/);
  assert.ok(answers.picture.width_pt > 0 && answers.picture.height_pt > 0);
  assert.equal(answers.bytes, 'invalid args `path` for command `read_text_file`: command read_text_file '
    + 'expected a value for key path but the IPC call used a bytes payload');
});

test('a native event reaches the page', async () => {
  const heard = page.evaluate(() => new Promise((resolve) => {
    const stop = window.tessarelBridge.listen('tessarel://open-files', (paths) => { stop(); resolve(paths); });
  }));
  // Registering the listener is synchronous inside evaluate; a short pause
  // lets it land before the event is sent.
  await page.waitForTimeout(100);
  bridge.stdin.write('emit tessarel://open-files ["/documents/Notes.tsrl","/documents/Book.tsrlbook"]\n');
  assert.equal(await lineMatching(bridgeLines, (l) => l.startsWith('sent ') && l, 'send'), 'sent tessarel://open-files');
  assert.deepEqual(await heard, ['/documents/Notes.tsrl', '/documents/Book.tsrlbook']);
});

test('calls without the token are refused', async () => {
  const origin = new URL(pageUrl).origin;
  const answer = await fetch(`${origin}/invoke/host_platform`, { method: 'POST', body: '{}' });
  assert.equal(answer.status, 403);
  const events = await fetch(`${origin}/events?token=wrong`);
  assert.equal(events.status, 403);
});
