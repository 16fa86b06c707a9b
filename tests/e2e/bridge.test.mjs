// The page, in Debian's Chromium, calls real native commands through the
// test build's loopback bridge and hears a native event.
import { test, before, after } from "./limits.mjs";
import assert from 'node:assert/strict';
import { lineMatching } from './lines.mjs';
import { startChromium, startLoopbackBridge } from './processes.mjs';

let bridge;
let bridgeLines;
let pageUrl;
let chromium;
let page;

before(async () => {
  bridge = await startLoopbackBridge(['--launch', '/documents/Thesis.tsrl']);
  bridgeLines = bridge.lines;
  pageUrl = bridge.address;
  chromium = await startChromium();
  page = chromium.page;
  await page.goto(pageUrl);
  await page.evaluate(() => window.tessarelBridge.ready);
});

after(async () => {
  await chromium?.end();
  await bridge?.end();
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
  assert.equal(answers.unknown, 'This version of Tessarel has no command named Host_Platform.');
  assert.equal(answers.later, 'Checking LaTeX with chktex is not available yet in this version of Tessarel.');
  // Each failure carries its kind next to its sentence.
  assert.deepEqual(answers.codes, ['unknown_command', 'invalid_args', 'not_built_yet']);
  assert.match(answers.picture.svg, /^data:image\/svg\+xml;base64,/);
  assert.ok(answers.picture.width_pt > 0 && answers.picture.height_pt > 0);
  assert.equal(answers.bytes, 'invalid args `path` for command `read_text_file`: command read_text_file '
    + 'expected a value for key path but the IPC call used a bytes payload');
});

test('a native event reaches the page', async () => {
  // The listener is in place once this evaluate has answered.
  await page.evaluate(() => {
    window.heard = [];
    const stop = window.tessarelBridge.listen('tessarel://open-files', (paths) => { stop(); window.heard.push(paths); });
  });
  bridge.child.stdin.write('emit tessarel://open-files ["/documents/Notes.tsrl","/documents/Book.tsrlbook"]\n');
  assert.equal(await lineMatching(bridgeLines, (l) => l.startsWith('sent ') && l, 'send'), 'sent tessarel://open-files');
  await page.waitForFunction(() => window.heard.length > 0, null, { timeout: 10000 });
  assert.deepEqual(await page.evaluate(() => window.heard), [['/documents/Notes.tsrl', '/documents/Book.tsrlbook']]);
});

test('calls without the token are refused', async () => {
  const origin = new URL(pageUrl).origin;
  const answer = await fetch(`${origin}/invoke/host_platform`, { method: 'POST', body: '{}' });
  assert.equal(answer.status, 403);
  const events = await fetch(`${origin}/events?token=wrong`);
  assert.equal(events.status, 403);
});
