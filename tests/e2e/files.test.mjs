// Opening and saving documents: a page with the editor context, in Debian's
// Chromium, reaches the real native file commands through the test build's
// loopback bridge, which the shared bridged page set-up hands each call on
// to; the suite notes the `write_tsrl` requests on the way.
import { test, before, after } from "./limits.mjs";
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBridgedPage } from './bridged-page.mjs';

let opened;
let bridge;
let origin;
let page;
let work;
const writes = [];

const PIC1 = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==';
const PIC2 = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';

// A document file as the editor writes one, with one paragraph of `text`.
function tsrl(text, more = []) {
  const content = [{ type: 'paragraph', content: text ? [{ type: 'text', text }] : [] }, ...more];
  return JSON.stringify({ tessarel: 1, doc: { type: 'doc', content }, versions: [], blobs: {} }, null, 2);
}

async function freshPage() {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.tessarelTest?.ops?.view != null);
}

const ops = (fn, arg) => page.evaluate(fn, arg);

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'tessarel-files-'));
  opened = await openBridgedPage('files-page', {
    timeout: 30000,
    onCall: (command, body) => {
      if (command === 'write_tsrl') writes.push(JSON.parse(body.toString('utf8')));
    },
  });
  ({ origin, page, bridge } = opened);
  await freshPage();
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

test('typed text and pictures are saved, the second save sends only the new picture, and they open again', async () => {
  const path = join(work, 'paper.tsrl');
  writeFileSync(path, tsrl(''));
  // Opened as the user opens it, through the file dialog.
  await bridge.choose(path);
  assert.equal(await ops((p) => window.tessarelTest.ops.openFile(p), path), true);
  await page.click('#editor .ProseMirror');
  await page.keyboard.type('Hello from the page');
  await page.waitForFunction(() => window.tessarelTest.ops.dirty === true);
  await ops((pic) => window.tessarelTest.insertPicture(pic, 'one.png'), PIC1);
  assert.equal(await ops(() => window.tessarelTest.ops.save()), true);
  await ops((pic) => window.tessarelTest.insertPicture(pic, 'two.png'), PIC2);
  assert.equal(await ops(() => window.tessarelTest.ops.save()), true);

  assert.equal(writes.length, 2);
  assert.deepEqual(Object.values(writes[0].blobs), [PIC1]);
  assert.deepEqual(Object.values(writes[1].blobs), [PIC2]);
  assert.equal(writes[1].order.length, 2);
  assert.equal(writes[1].path, path);
  const onDisk = readFileSync(path, 'utf8');
  assert.ok(onDisk.includes(PIC1) && onDisk.includes(PIC2), 'both pictures are in the file');
  const saved = await ops(() => window.tessarelTest.notices.filter((n) => n.text.startsWith('Saved')).map((n) => n.text));
  assert.deepEqual(saved, ['Saved paper.tsrl', 'Saved paper.tsrl']);
  assert.equal(await ops(() => window.tessarelTest.ops.dirty), false);

  await freshPage();
  assert.equal(await ops((p) => window.tessarelTest.ops.openFile(p), path), true);
  const back = await ops(() => {
    const { ops } = window.tessarelTest;
    const srcs = [];
    ops.core.state.doc.descendants((n) => { if (n.type.name === 'figure') srcs.push(n.attrs.src); });
    return { text: ops.core.state.doc.textContent, srcs, dirty: ops.dirty, name: ops.fileName };
  });
  assert.equal(back.text, 'Hello from the page');
  assert.deepEqual(back.srcs, [PIC1, PIC2]);
  assert.equal(back.dirty, false);
  assert.equal(back.name, 'paper.tsrl');
  assert.equal(await page.textContent('#editor .ProseMirror p'), 'Hello from the page');
});

test('a chapter whose file is gone reads missing, with one notice naming it', async () => {
  await freshPage();
  mkdirSync(join(work, 'thesis', 'ch'), { recursive: true });
  writeFileSync(join(work, 'thesis', 'ch', 'one.tsrl'), tsrl('The first chapter'));
  const child = (p) => ({ type: 'child', attrs: { path: p, title: '' } });
  writeFileSync(join(work, 'thesis', 'main.tsrl'), tsrl('Master', [child('ch/one.tsrl'), child('ch/gone.tsrl')]));
  assert.equal(await ops((p) => window.tessarelTest.ops.openFile(p), join(work, 'thesis', 'main.tsrl')), true);
  const states = await page.$$eval('#editor div.doc-child', (els) => els.map((e) => [e.dataset.path, e.dataset.state, e.textContent]));
  assert.deepEqual(states, [['ch/one.tsrl', 'read', 'The first chapter'], ['ch/gone.tsrl', 'missing', '']]);
  assert.deepEqual(await ops(() => window.tessarelTest.notices), [
    { kind: 'info', text: 'Chapters that could not be read (1): ch/gone.tsrl' },
  ]);
});

test('a file that is not UTF-8 gives its message', async () => {
  await freshPage();
  const path = join(work, 'latin.tsrl');
  writeFileSync(path, Buffer.from([0x7b, 0x22, 0x63, 0x61, 0x66, 0xe9, 0x22, 0x7d]));
  assert.equal(await ops((p) => window.tessarelTest.ops.openFile(p), path), false);
  assert.deepEqual(await page.$$eval('#notices li', (els) => els.map((e) => [e.dataset.kind, e.textContent])), [
    ['error', 'Could not open latin.tsrl — latin.tsrl is not saved as UTF-8 text, so it cannot be read.'],
  ]);
});

test('opening twenty-one files leaves the first out of the recent list', async () => {
  await freshPage();
  await ops(() => window.tessarelTest.ops.forgetRecent());
  const paths = [];
  for (let i = 1; i <= 21; i++) {
    const path = join(work, `many-${i}.tsrl`);
    writeFileSync(path, tsrl(`File ${i}`));
    paths.push(path);
  }
  for (const path of paths) assert.equal(await ops((p) => window.tessarelTest.ops.openFile(p), path), true);
  const stored = await ops(() => JSON.parse(localStorage.getItem('tessarel.recent')));
  assert.equal(stored.length, 20);
  assert.deepEqual(stored.map((e) => e.path), paths.slice(1).reverse());
  assert.equal(stored[0].name, 'many-21.tsrl');
  assert.deepEqual(await ops(() => window.tessarelTest.ops.recent.map((e) => e.path)), stored.map((e) => e.path));
});
