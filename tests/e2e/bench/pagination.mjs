#!/usr/bin/env node
// Benchmark of pagination in Debian's Chromium (prints figures; not a test).
//
//   node tests/e2e/bench/pagination.mjs [ROUNDS]
//
// The document is the sheet test's kind: a title, then paragraphs of three
// short lines (English and Hebrew in turn), ten to a page. Figures, as the
// median of ROUNDS (default 5):
// - cold: from replacing the document to the last change of the sheets,
//   gaps and page height, for 100 and 300 pages;
// - a key typed on page 1 of 100 pages (a letter, which keeps the block's
//   height, and Enter, which moves every later page), the first after the
//   document is loaded and one while typing (after three of the same, each
//   once the pages settled):
//   - its work: the page's own time for the typed page, from the key's
//     event to the end of the key's handling, plus the frame that draws
//     it, from its start to the end of its drawing (the waits for the
//     display's next frame left out), which is what has to fit in a frame;
//   - its frame: from the key's event to the end of the frame that shows
//     the typed page (the start of the frame after it), waits included, so
//     never less than about a frame even for no work;
//   - every page right: to the last change of the pages (sheets, gaps, the
//     page's height);
//   and the letter in free writing, where no pages are laid out, for the
//   editor's own share;
// - the same keys in a bare editing view of the same document (the schema
//   with undo and the base keys only, no pages), the floor that the browser
//   and the view alone set on this machine.
import { mkdtempSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { build as viteBuild } from "vite";
import { startChromium } from "../processes.mjs";
import { repoRoot } from "../window-harness.mjs";

const rounds = Number(process.argv[2] ?? 5);
const work = mkdtempSync(join(tmpdir(), "tessarel-bench-"));
const out = join(work, "page");
const bareOut = join(work, "bare");
await viteBuild({ configFile: false, logLevel: "error", root: join(repoRoot, "tests/e2e/sheet-page"), base: "./", build: { outDir: out, emptyOutDir: true } });
await viteBuild({ configFile: false, logLevel: "error", root: join(repoRoot, "tests/e2e/bench/bare-page"), base: "./", build: { outDir: bareOut, emptyOutDir: true } });
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, "http://localhost");
  let body;
  try {
    const bare = url.pathname.startsWith("/bare/");
    const rest = bare ? url.pathname.slice("/bare".length) : url.pathname;
    body = await readFile(join(bare ? bareOut : out, rest === "/" ? "index.html" : normalize(rest)));
  } catch {
    return res.writeHead(404).end();
  }
  res.writeHead(200, { "content-type": types[extname(url.pathname)] ?? "text/html" }).end(body);
});
await new Promise((r) => server.listen(0, "127.0.0.1", r));
const chromium = await startChromium();
const page = chromium.page;

const fixture = (pages) => {
  const para = (i) => {
    const he = i % 2 === 1;
    const line = (k) => ({ type: "text", text: he ? `שורה ${k} של פסקה ${i}` : `Line ${k} of paragraph ${i}` });
    return { type: "paragraph", attrs: he ? { dir: "rtl" } : {}, content: [line(1), { type: "hard_break" }, line(2), { type: "hard_break" }, line(3)] };
  };
  return [{ type: "paragraph", attrs: { layout: "Title" }, content: [{ type: "text", text: "Bench" }] }, ...Array.from({ length: pages * 10 - 1 }, (_, i) => para(i))];
};

// In the page: watches the page element for changes of the pages (sheets,
// gaps, its height) and resolves with the time of the last one once 500 ms
// pass without another.
const watchPages = `window.lastPagesChange = () => new Promise((resolve) => {
  const el = document.querySelector('.page-frame > .page');
  let last = performance.now();
  const seen = (records) => {
    for (const r of records) {
      const t = r.target;
      const ours = r.type === 'attributes' ? t === el : [...r.addedNodes, ...r.removedNodes].some((n) => n.classList && (n.classList.contains('page-sheets') || n.classList.contains('page-gap')));
      if (ours) last = performance.now();
    }
  };
  const mo = new MutationObserver(seen);
  mo.observe(el, { childList: true, subtree: true, attributes: true, attributeFilter: ['style'] });
  const check = () => {
    if (performance.now() - last > 500) { mo.disconnect(); resolve(last); } else setTimeout(check, 50);
  };
  setTimeout(check, 50);
});`;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function fresh(free = false) {
  await page.goto(`${origin()}/`);
  // The page stores its own zoom once its view is up; the settings for the next load come after.
  await page.waitForFunction(() => window.sheetTest?.ops?.view && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.evaluate((f) => {
    localStorage.setItem("tessarel.zoom", "1");
    if (f) localStorage.setItem("tessarel.view.free", "1");
    else localStorage.removeItem("tessarel.view.free");
  }, free);
  await page.reload();
  await page.waitForFunction(() => window.sheetTest?.ops?.view);
  await page.evaluate(watchPages);
}
const origin = () => `http://127.0.0.1:${server.address().port}`;

async function cold(pages) {
  const times = [];
  for (let r = 0; r < rounds; r++) {
    await fresh();
    const ms = await page.evaluate(async (content) => {
      const done = window.lastPagesChange();
      const start = performance.now();
      window.sheetTest.load(content);
      return (await done) - start;
    }, fixture(pages));
    const count = await page.evaluate(() => document.querySelectorAll(".page-sheet").length);
    if (count !== pages) throw new Error(`${count} pages drawn for ${pages}`);
    times.push(ms);
  }
  return median(times);
}

// In the page: times the next key from its keydown. A message posted in
// the handler runs once the key's handling ends (or after the frame, when
// the frame came first: then the wait before the frame counts as work); a
// message posted in the frame's first callback runs once that frame is drawn.
const timeNextKey = `window.keyTimes = null;
window.addEventListener("keydown", () => {
  const t0 = performance.now();
  const done = window.lastPagesChange();
  let handled = null;
  const after = (f) => { const c = new MessageChannel(); c.port1.onmessage = f; c.port2.postMessage(0); };
  after(() => { handled ??= performance.now(); });
  // This frame's callback runs before the pass's, asked for later; the
  // one it asks for runs first in the next frame, once this one is drawn.
  requestAnimationFrame(() => {
    const start = performance.now();
    handled ??= start;
    let drawn = null;
    after(() => { drawn = performance.now(); });
    requestAnimationFrame(async () => {
      const framed = performance.now();
      drawn ??= framed;
      window.keyTimes = { work: handled - t0 + (drawn - start), frame: framed - t0, settled: Math.max(framed, await done) - t0 };
    });
  });
}, { capture: true, once: true });`;

async function timedKey(key) {
  await page.evaluate(timeNextKey);
  await page.keyboard.press(key);
  await page.waitForFunction(() => window.keyTimes !== null, null, { timeout: 30000 });
  return page.evaluate(() => window.keyTimes);
}

async function keyOnPageOne(key, free = false) {
  const first = [];
  const typing = [];
  for (let r = 0; r < rounds; r++) {
    await fresh(free);
    await page.evaluate(async (content) => {
      const done = window.lastPagesChange();
      window.sheetTest.load(content);
      await done;
    }, fixture(100));
    await page.evaluate(watchPages);
    // The caret at the end of the first paragraph's first line.
    await page.evaluate(() => {
      const { ops } = window.sheetTest;
      ops.revealRange(ops.core.state.doc.child(0).nodeSize + 10, ops.core.state.doc.child(0).nodeSize + 10);
    });
    first.push(await timedKey(key));
    let last;
    for (let k = 0; k < 3; k++) last = await timedKey(key);
    typing.push(last);
  }
  const of = (list) => ({ work: median(list.map((t) => t.work)), frame: median(list.map((t) => t.frame)), settled: median(list.map((t) => t.settled)) });
  return { first: of(first), typing: of(typing) };
}

// The same keys in the bare view: nothing there changes pages, so the wait
// for the last change of the pages ends at once.
async function bareKey(key) {
  const first = [];
  const typing = [];
  for (let r = 0; r < rounds; r++) {
    await page.goto(`${origin()}/bare/`);
    await page.waitForFunction(() => window.bareView);
    await page.evaluate((content) => {
      window.lastPagesChange = () => Promise.resolve(performance.now());
      window.bareView.load(content);
      window.bareView.caretAt(window.bareView.firstBlockSize() + 10);
    }, fixture(100));
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    first.push(await timedKey(key));
    let last;
    for (let k = 0; k < 3; k++) last = await timedKey(key);
    typing.push(last);
  }
  const of = (list) => ({ work: median(list.map((t) => t.work)), frame: median(list.map((t) => t.frame)) });
  return { first: of(first), typing: of(typing) };
}

try {
  await page.setViewportSize({ width: 1200, height: 900 });
  const fmt = (n) => `${n.toFixed(0)} ms`;
  console.log(`pagination, median of ${rounds} (Chromium ${await chromium.browser.version()})`);
  console.log(`cold, 100 pages: ${fmt(await cold(100))}`);
  console.log(`cold, 300 pages: ${fmt(await cold(300))}`);
  const show = (what, t, pages = true) =>
    console.log(`${what}: its work ${fmt(t.work)}, its frame ${fmt(t.frame)}${pages ? `, every page right after ${fmt(t.settled)}` : ""}`);
  const letter = await keyOnPageOne("x");
  show("a letter typed on page 1 of 100, the first after loading", letter.first);
  show("a letter typed on page 1 of 100, while typing", letter.typing);
  const plain = await keyOnPageOne("x", true);
  show("the same letter without pages (free writing), the first", plain.first, false);
  show("the same letter without pages (free writing), while typing", plain.typing, false);
  const enter = await keyOnPageOne("Enter");
  show("Enter on page 1 of 100, the first after loading", enter.first);
  show("Enter on page 1 of 100, while typing", enter.typing);
  const bareLetter = await bareKey("x");
  show("the same letter in a bare editing view of the same document, while typing", bareLetter.typing, false);
  const bareEnter = await bareKey("Enter");
  show("Enter in a bare editing view of the same document, while typing", bareEnter.typing, false);
} finally {
  await chromium.end();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
