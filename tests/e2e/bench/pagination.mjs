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
//   height, and Enter, which moves every later page): from the key's event
//   to the end of the frame that shows the typed page (the start of the
//   frame after it), and to the last change of the pages (sheets, gaps, the
//   page's height), when every page is right again; and the letter in free
//   writing, where no pages are laid out, for the editor's own share.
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
await viteBuild({ configFile: false, logLevel: "error", root: join(repoRoot, "tests/e2e/sheet-page"), base: "./", build: { outDir: out, emptyOutDir: true } });
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
const server = http.createServer(async (req, res) => {
  const url = new URL(req.url, "http://localhost");
  let body;
  try {
    body = await readFile(join(out, url.pathname === "/" ? "index.html" : normalize(url.pathname)));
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

async function keyOnPageOne(key, free = false) {
  const frame = [];
  const settle = [];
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
      window.keyTimes = null;
      window.addEventListener("keydown", () => {
        const t0 = performance.now();
        const done = window.lastPagesChange();
        // This frame's callback runs before the pass's, asked for later; the
        // one it asks for runs first in the next frame, once this one is drawn.
        requestAnimationFrame(() => requestAnimationFrame(async () => {
          const framed = performance.now();
          window.keyTimes = { frame: framed - t0, settled: Math.max(framed, await done) - t0 };
        }));
      }, { capture: true, once: true });
    });
    await page.keyboard.press(key);
    await page.waitForFunction(() => window.keyTimes !== null, null, { timeout: 30000 });
    const t = await page.evaluate(() => window.keyTimes);
    frame.push(t.frame);
    settle.push(t.settled);
  }
  return { frame: median(frame), settled: median(settle) };
}

try {
  await page.setViewportSize({ width: 1200, height: 900 });
  const fmt = (n) => `${n.toFixed(0)} ms`;
  console.log(`pagination, median of ${rounds} (Chromium ${await chromium.browser.version()})`);
  console.log(`cold, 100 pages: ${fmt(await cold(100))}`);
  console.log(`cold, 300 pages: ${fmt(await cold(300))}`);
  const letter = await keyOnPageOne("x");
  console.log(`a letter typed on page 1 of 100: its frame ${fmt(letter.frame)}, every page right after ${fmt(letter.settled)}`);
  const plain = await keyOnPageOne("x", true);
  console.log(`the same letter without pages (free writing), for comparison: its frame ${fmt(plain.frame)}`);
  const enter = await keyOnPageOne("Enter");
  console.log(`Enter on page 1 of 100: its frame ${fmt(enter.frame)}, every page right after ${fmt(enter.settled)}`);
} finally {
  await chromium.end();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
