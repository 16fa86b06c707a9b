// Open documents as tabs: the whole page, in Debian's Chromium, reaches the
// real native commands through the test build's loopback bridge, which the
// shared bridged page set-up hands each call on to; the suite keeps a log of
// the calls the tabs make (`hold_files`, `set_unsaved`).
import { test, before, after, beforeEach } from "./limits.mjs";
import assert from 'node:assert/strict';
import { chmodSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { openBridgedPage } from './bridged-page.mjs';
import { lineMatching } from './lines.mjs';

let opened;
let bridge;
let origin;
let page;
let work;
let dataHome;
const log = [];

const logged = new Set(['hold_files', 'set_unsaved']);

function tsrl(text) {
  const content = [{ type: 'paragraph', content: text ? [{ type: 'text', text }] : [] }];
  return JSON.stringify({ tessarel: 1, doc: { type: 'doc', content }, versions: [], blobs: {} }, null, 2);
}

/** A document file in the work folder holding `text`; answers its path. */
function file(name, text = name) {
  const path = join(work, name);
  writeFileSync(path, tsrl(text));
  return path;
}

/** What the window shows: the tabs (label, shown, pair side), and the names and texts of the visible documents. */
const state = () => page.evaluate(() => ({
  tabs: Array.from(document.querySelectorAll('.document-tab-slot'), (s) => ({
    label: s.querySelector('.document-tab').textContent,
    shown: s.querySelector('.document-tab').getAttribute('aria-pressed') === 'true',
    side: s.dataset.paired ?? null,
  })),
  // The documents' own text: the page sheets and gaps the editor draws inside
  // the text (page numbers among them) are widgets that are not editable.
  visible: Array.from(document.querySelectorAll('.document:not([hidden])'), (d) => {
    const text = d.querySelector('.ProseMirror');
    if (!text) return null;
    const copy = text.cloneNode(true);
    copy.querySelectorAll('[contenteditable="false"]').forEach((w) => w.remove());
    return copy.textContent;
  }),
}));

/** Loads the page afresh with `session` stored (none when null) and waits for its first document. */
async function startWith(session) {
  // The storage is set from a page of the same origin that is not the
  // editor, so no editor writes its own session over it meanwhile.
  await page.goto(`${origin}/blank`);
  await page.evaluate((s) => {
    localStorage.clear();
    if (s) localStorage.setItem('tessarel.session', JSON.stringify(s));
  }, session);
  log.length = 0;
  await page.goto(`${origin}/`);
  await page.waitForSelector('.document:not([hidden]) .ProseMirror');
}

/** Waits until the page's state satisfies `check`; fails with the last state seen. */
async function until(check, what, ms = 10000) {
  const deadline = Date.now() + ms;
  let last;
  for (;;) {
    last = await state();
    if (check(last)) return last;
    if (Date.now() > deadline) assert.fail(`${what}; last seen: ${JSON.stringify(last)}`);
    await page.waitForTimeout(50);
  }
}

/** Waits until the calls of `hold_files` are `calls` and the list the native side published is the last of them. */
async function heldUntil(calls, what, ms = 10000) {
  const deadline = Date.now() + ms;
  for (;;) {
    const held = log.filter((e) => e.command === 'hold_files').map((e) => e.args.paths);
    let published = null;
    try {
      published = JSON.parse(readFileSync(join(dataHome, 'tessarel', 'held.json'), 'utf8'));
    } catch {
      // Not written yet.
    }
    if (JSON.stringify(held) === JSON.stringify(calls) && published && JSON.stringify(published.paths) === JSON.stringify(calls.at(-1))) return published;
    if (Date.now() > deadline) assert.fail(`${what}; calls ${JSON.stringify(held)}, published ${JSON.stringify(published)}`);
    await page.waitForTimeout(50);
  }
}

/** Sends the native event that asks the page to open `paths`, as a second launch does. */
async function openFromOutside(paths) {
  bridge.child.stdin.write(`emit tessarel://open-files ${JSON.stringify(paths)}\n`);
  await lineMatching(bridge.lines, (l) => l === 'sent tessarel://open-files', 'the open-files event to be sent');
}

const storedSession = () => page.evaluate(() => JSON.parse(localStorage.getItem('tessarel.session')));

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'tessarel-tabs-'));
  dataHome = join(work, 'data');
  mkdirSync(dataHome, { mode: 0o700 });
  // The bridge keeps its data (the held files, copies of unsaved work) here, not in the user's folder.
  process.env.XDG_DATA_HOME = dataHome;
  opened = await openBridgedPage('tabs-page', {
    viewport: { width: 1400, height: 900 },
    chromiumArgs: ['--window-size=1400,900'],
    timeout: 30000,
    onCall: (command, body) => {
      if (logged.has(command)) log.push({ command, args: JSON.parse(body.toString('utf8')) });
    },
    // A page of the editor's origin that is not the editor, for setting its storage.
    route: (req, res, url) => {
      if (url.pathname !== '/blank') return false;
      res.writeHead(200, { 'content-type': 'text/html' }).end('<!doctype html><title>blank</title>');
      return true;
    },
  });
  ({ origin, page, bridge } = opened);
});
after(async () => {
  await opened?.close();
  if (work) {
    chmodSync(work, 0o700);
    rmSync(work, { recursive: true, force: true });
  }
});


beforeEach(() => {
  log.length = 0;
});

test('a session of three files, the second shown and the first and third paired, comes back the same', async () => {
  const [a, b, c] = [file('A.tsrl', 'alpha'), file('B.tsrl', 'beta'), file('C.tsrl', 'gamma')];
  await startWith({ paths: [a, b, c], active: 1, pair: [0, 2] });
  // The pair's right side stands just after its left; the second file is shown alone.
  const expected = {
    tabs: [
      { label: 'A.tsrl', shown: false, side: 'left' },
      { label: 'C.tsrl', shown: false, side: 'right' },
      { label: 'B.tsrl', shown: true, side: null },
    ],
    visible: ['beta'],
  };
  assert.deepEqual(await until((s) => s.visible[0] === 'beta' && s.tabs.length === 3, 'three tabs, the second file shown'), expected);
  const written = await storedSession();
  assert.deepEqual(written, { paths: [a, c, b], active: 2, pair: [0, 1] });

  // Showing one of the pair shows both, side by side, left then right.
  await page.click('.document-tab-slot:nth-child(1) .document-tab');
  await until((s) => s.visible.join() === 'alpha,gamma', 'the pair side by side');
  const [left, right] = await page.$$eval('.document:not([hidden])', (ds) => ds.map((d) => d.getBoundingClientRect().left));
  assert.ok(left < right, 'the left side is drawn on the left');
  await page.click('.document-tab-slot:nth-child(3) .document-tab');
  await until((s) => s.visible.join() === 'beta', 'the second file shown again');

  // Loaded again, the page opens the same files the same way.
  await page.reload();
  assert.deepEqual(await until((s) => s.visible[0] === 'beta' && s.tabs.length === 3, 'the session again'), expected);
  assert.deepEqual(await storedSession(), written);
});

test('a stored pair of one file with itself is ignored', async () => {
  const [a, b] = [file('P.tsrl', 'pea'), file('Q.tsrl', 'queue')];
  await startWith({ paths: [a, b], active: 1, pair: [1, 1] });
  assert.deepEqual(await until((s) => s.tabs.length === 2 && s.visible[0] === 'queue', 'two tabs'), {
    tabs: [{ label: 'P.tsrl', shown: false, side: null }, { label: 'Q.tsrl', shown: true, side: null }],
    visible: ['queue'],
  });
  assert.deepEqual(await storedSession(), { paths: [a, b], active: 1 });
});

// A clicked tab once kept the keyboard, so the keys typed next went to the
// tab strip and the document never saw them.
test('after a click on a tab, typed keys go to that tab\'s document, also when it was already shown', async () => {
  const [a, b] = [file('K.tsrl', 'kilo'), file('L.tsrl', 'lima')];
  await startWith({ paths: [a, b], active: 1 });
  await until((s) => s.tabs.length === 2 && s.visible[0] === 'lima', 'two tabs, the second shown');
  await page.click('.document-tab-slot:nth-child(1) .document-tab');
  await until((s) => s.visible[0] === 'kilo', 'the first file shown');
  await page.keyboard.type('X');
  await until((s) => s.visible[0].includes('X') && s.visible[0].replace('X', '') === 'kilo', 'the key typed into the first file');
  await page.click('.document-tab-slot:nth-child(1) .document-tab');
  await page.keyboard.type('Y');
  await until((s) => s.visible[0].includes('Y') && s.visible[0].replace('X', '').replace('Y', '') === 'kilo', 'the key typed into the same file again');
  assert.equal(await page.evaluate(() => document.activeElement?.closest('.documents') === null), true);
});

test('a file opens beside the tour, into an untouched untitled tab, and opening an open file shows its tab', async () => {
  const [one, two, three] = [file('One.tsrl', 'first file'), file('Two.tsrl', 'second file'), file('Three.tsrl', 'third file')];
  await startWith(null);
  await openFromOutside([one]);
  await until((s) => s.visible[0] === 'first file', 'the file in a tab of its own');
  assert.equal(await page.locator('.document').count(), 2);
  await openFromOutside([two]);
  await until((s) => s.tabs.length === 3 && s.visible[0] === 'second file', 'a third tab');
  await openFromOutside([one]);
  assert.deepEqual(await until((s) => s.visible[0] === 'first file', 'the tab of the first file shown again'), {
    tabs: [
      { label: 'Untitled', shown: false, side: null },
      { label: 'One.tsrl', shown: true, side: null },
      { label: 'Two.tsrl', shown: false, side: null },
    ],
    visible: ['first file'],
  });

  // The native side heard each change of the set of open files, once, and published it.
  const published = await heldUntil([[one], [one, two]], 'each set of open files held once');
  assert.deepEqual(Object.keys(published), ['pid', 'at', 'paths']);

  // Closing one tells it again.
  await page.click('.document-tab-slot:nth-child(3) .document-tab-close');
  await until((s) => s.tabs.length === 2 && s.tabs[1].label === 'One.tsrl' && s.visible[0] === 'first file', 'one file left');
  await heldUntil([[one], [one, two], [one]], 'the smaller set held');

  // A new untitled tab, untouched, takes the next file in its place.
  await page.click('.document:not([hidden]) .ProseMirror p');
  await page.keyboard.press('Control+n');
  await until((s) => s.tabs.length === 3 && s.tabs[2].shown, 'a new untitled tab');
  await openFromOutside([three]);
  const opened = await until((s) => s.visible[0] === 'third file', 'the file in the new tab');
  assert.deepEqual(opened.tabs.map((t) => t.label), ['Untitled', 'One.tsrl', 'Three.tsrl']);
});

test('a tab dragged between the two of a pair lands outside it', async () => {
  const paths = ['W', 'X', 'Y', 'Z'].map((n) => file(`${n}.tsrl`));
  await startWith({ paths, active: 0, pair: [1, 2] });
  await until((s) => s.tabs.length === 4 && s.visible.join() === 'W.tsrl', 'four tabs');
  const labels = async () => (await state()).tabs.map((t) => t.label[0]).join('');
  assert.equal(await labels(), 'WXYZ');

  const boxOf = (n) => page.locator('.document-tab-slot').nth(n).boundingBox();
  const drag = async (from, x) => {
    const box = await boxOf(from);
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + box.width / 2, y);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width / 2 + Math.sign(x - box.x) * 10, y);
    await page.mouse.move(x, y, { steps: 5 });
    await page.mouse.up();
  };
  // Z, let go at the border between X and Y, goes before the pair.
  const y = await boxOf(2);
  await drag(3, y.x);
  await until((s) => s.tabs.map((t) => t.label[0]).join('') === 'WZXY', 'Z before the pair');
  // W, let go at the border between X and Y, goes after the pair.
  const y2 = await boxOf(3);
  await drag(0, y2.x);
  const after = await until((s) => s.tabs.map((t) => t.label[0]).join('') === 'ZXYW', 'W after the pair');
  assert.deepEqual(after.tabs.map((t) => t.side), [null, 'left', 'right', null]);
  assert.deepEqual((await storedSession()).paths.map((p) => p.slice(-6, -5)), ['Z', 'X', 'Y', 'W']);
});

test('a carried tab follows the pointer while the tabs it passes slide aside, and a closed tab narrows away', async () => {
  const paths = ['P', 'Q', 'R'].map((n) => file(`${n}.tsrl`));
  await startWith({ paths, active: 0 });
  await until((s) => s.tabs.length === 3 && s.visible.join() === 'P.tsrl', 'three tabs');
  const boxes = () => page.evaluate(() =>
    Array.from(document.querySelectorAll('.document-tab-slot'), (s) => {
      const r = s.getBoundingClientRect();
      const shift = /^translateX\((-?[\d.]+)px\)$/.exec(s.style.transform);
      return { label: s.textContent[0], x: r.x, width: r.width, shift: s.style.transform ? shift && Math.round(Number(shift[1]) * 10) / 10 : 0, carried: s.classList.contains('carried'), lift: getComputedStyle(s).boxShadow };
    }));
  const [p, q, r] = await boxes();
  const y = (await page.locator('.document-tab-slot').first().boundingBox()).y + 10;

  // P carried past Q's middle: it is drawn exactly where the pointer took
  // it, lifted, and Q has slid by P's width and the gap into P's place; R stays.
  await page.mouse.move(p.x + 10, y);
  await page.mouse.down();
  await page.mouse.move(p.x + 20, y);
  await page.mouse.move(q.x + q.width * 0.75, y, { steps: 4 });
  const moved = q.x + q.width * 0.75 - (p.x + 10);
  const carrying = await boxes();
  const tenth = (n) => Math.round(n * 10) / 10;
  assert.deepEqual(carrying.map((b) => [b.label, b.shift, b.carried]), [
    ['P', tenth(moved), true],
    ['Q', tenth(p.x - q.x), false],
    ['R', 0, false],
  ]);
  assert.notEqual(carrying[0].lift, 'none');
  await page.mouse.up();
  const after = await until((s) => s.tabs.map((t) => t.label[0]).join('') === 'QPR', 'P after Q');
  assert.equal(after.visible.join(), 'P.tsrl');
  // Let go, the slides are over and every tab stands in its place.
  const placed = await boxes();
  assert.deepEqual(placed.map((b) => [b.label, b.shift, b.carried]), [['Q', 0, false], ['P', 0, false], ['R', 0, false]]);
  assert.equal(placed[0].x, p.x);

  // Closing Q: it stays a moment, narrowing from its width to nothing, so
  // the tabs after it move up as it goes; then it is gone.
  await page.evaluate(() => {
    // Each animation that starts is held at its middle, to be measured there.
    const seen = (window.__tabOut = []);
    new MutationObserver(() => {
      for (const a of document.getAnimations()) {
        if (a.animationName === 'tab-out' && !seen.includes(a)) {
          a.pause();
          a.currentTime = a.effect.getComputedTiming().duration / 2;
          seen.push(a);
        }
      }
    }).observe(document.querySelector('.tab-bar'), { childList: true, subtree: true });
  });
  await page.click('.document-tab-slot:nth-child(1) .document-tab-close');
  await page.waitForFunction(() => window.__tabOut.length === 1);
  const halfway = await page.evaluate(() => {
    const leaving = document.querySelector('.document-tab-slot.closing');
    return {
      leaving: [leaving.textContent, leaving.getAttribute('aria-hidden'), leaving.querySelectorAll('button').length],
      width: leaving.getBoundingClientRect().width,
      next: document.querySelector('.document-tab-slot:not(.closing)').getBoundingClientRect().x,
      open: Array.from(document.querySelectorAll('button.document-tab'), (b) => b.textContent),
    };
  });
  assert.deepEqual(halfway.leaving, ['Q.tsrl', 'true', 0]);
  assert.deepEqual(halfway.open, ['P.tsrl', 'R.tsrl']);
  assert.ok(halfway.width > 2 && halfway.width < q.width - 2, `halfway it is narrower: ${halfway.width} of ${q.width}`);
  assert.ok(halfway.next > p.x && halfway.next < p.x + q.width, `the next tab has moved up part of the way: ${halfway.next}`);
  await page.evaluate(() => window.__tabOut[0].finish());
  const closed = await until((s) => s.tabs.length === 2, 'the closed tab gone');
  assert.deepEqual(closed.tabs.map((t) => t.label), ['P.tsrl', 'R.tsrl']);
  assert.equal((await boxes())[0].x, p.x);
});

test('a tab whose Save fails is kept', async () => {
  const folder = join(work, 'gone-later');
  mkdirSync(folder);
  const path = join(folder, 'Draft.tsrl');
  writeFileSync(path, tsrl('draft'));
  await startWith({ paths: [file('Other.tsrl', 'other'), path], active: 1 });
  await until((s) => s.tabs.length === 2 && s.visible[0] === 'draft', 'the draft shown');
  await page.click('.document:not([hidden]) .ProseMirror');
  await page.keyboard.press('End');
  await page.keyboard.type(' changed');
  await until((s) => s.tabs[1].label === 'Draft.tsrl •', 'the draft unsaved');
  // Its folder is gone, so it cannot be written.
  rmSync(folder, { recursive: true, force: true });

  await page.click('.document-tab-slot:nth-child(2) .document-tab-close');
  await page.waitForSelector('.modal-card .modal-title');
  assert.equal(await page.textContent('.modal-card .modal-msg'), '“Draft.tsrl” has changes that haven’t been saved. Save them before closing?');
  await page.click('.modal-card button:text-is("Save")');
  await page.waitForSelector('.modal-card', { state: 'detached' });
  const kept = await until((s) => s.tabs.length === 2, 'the draft still open');
  assert.deepEqual(kept, {
    tabs: [{ label: 'Other.tsrl', shown: false, side: null }, { label: 'Draft.tsrl •', shown: true, side: null }],
    visible: ['draft changed'],
  });
});

test('two untitled tabs show their name alone, and an unsaved tab that is not shown counts as unsaved', async () => {
  await startWith(null);
  // From the tour the page starts on, a new document.
  await page.click('.document:not([hidden]) .ProseMirror h2');
  await page.keyboard.press('Control+n');
  await until((s) => s.tabs.length === 2, 'a second tab');
  await page.click('.document:not([hidden]) .ProseMirror');
  await page.keyboard.type('Notes on the spectral theorem and its proof');
  await page.keyboard.press('Control+n');
  await until((s) => s.tabs.length === 3, 'a third tab');
  await page.click('.document:not([hidden]) .ProseMirror');
  await page.keyboard.type('שלום');
  const shown = await until((s) => s.tabs.length === 3 && s.visible[0] === 'שלום' && s.tabs[2].label.endsWith('•'), 'the third tab unsaved');
  // Documents of one name are told apart in menus, not in their tabs.
  assert.deepEqual(shown.tabs.map((t) => t.label), ['Untitled', 'Untitled •', 'Untitled •']);

  // Only the second, not shown, stays unsaved: the native side still holds a quit.
  await page.keyboard.press('Control+w');
  await page.waitForSelector('.modal-card');
  await page.click('.modal-card button:text-is("Discard")');
  await until((s) => s.tabs.length === 2 && s.visible[0] === 'Notes on the spectral theorem and its proof', 'the notes shown');
  await page.keyboard.press('Control+n');
  await until((s) => s.tabs.length === 3 && s.tabs[2].shown, 'a new tab shown');
  const unsaved = log.filter((e) => e.command === 'set_unsaved').map((e) => e.args.unsaved);
  // Clean at start; unsaved from the first typing on, through the close of the other tab and the new one.
  assert.deepEqual(unsaved, [false, true], `set_unsaved was sent as ${unsaved}`);
});
