#!/usr/bin/env node
// Benchmark of footnotes at the foot of the page (prints figures; not a
// test), in Debian's Chromium over the real native commands:
//
//   node tests/e2e/bench/footnotes.mjs [ROUNDS]
//
// A document of about 100 pages with 200 footnotes, once with footnotes at
// the foot and once at the end, in the same run. For each, as the median of
// ROUNDS (default 5) letters typed on page 1 (each once the pages settled):
// - key: from the key's event to the end of the frame after it (what the
//   typist waits for);
// - settled: from the key's event until the pages settle (every page right,
//   the notes placed).
// The ratio foot ÷ end is printed beside each.
import { openBridgedPage } from "../bridged-page.mjs";

const rounds = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 5);
const opened = await openBridgedPage("pdf-page", { viewport: { width: 1200, height: 900 }, timeout: 60000 });
const { origin, page } = opened;

const text = (t) => [{ type: "text", text: t }];
const content = [];
for (let i = 0; i < 1400; i++) {
  const words = `Paragraph ${i} of the benchmark's text runs on for two lines or so, as ordinary prose does in a long report of many pages.`;
  content.push({ type: "paragraph", attrs: { layout: "Standard" }, content: i % 7 === 2 ? [...text(words), { type: "footnote", content: text(`Note ${i}: a remark on it.`) }] : text(words) });
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

async function measure(footnotes) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate(([c, f]) => window.pdfTest.load(c, { footnotes: f }), [content, footnotes]);
  const pages = await page.evaluate(() => window.pdfTest.settled());
  const notes = await page.evaluate(() => document.querySelectorAll(".page-notes .page-note").length);
  await page.evaluate(() => {
    const view = window.pdfTest.ops.view;
    view.focus();
    view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.create(view.state.doc, 5)));
  });
  const keys = [];
  const settles = [];
  for (let r = 0; r < rounds; r++) {
    await page.evaluate(() => {
      window.__typed = new Promise((resolve) => {
        window.addEventListener("keydown", (e) => {
          const start = e.timeStamp;
          requestAnimationFrame(() => requestAnimationFrame(() => {
            const key = performance.now() - start;
            window.pdfTest.settled().then(() => resolve({ key, settled: performance.now() - start }));
          }));
        }, { once: true, capture: true });
      });
    });
    await page.keyboard.press("a");
    const { key, settled } = await page.evaluate(() => window.__typed);
    keys.push(key);
    settles.push(settled);
    await page.evaluate(() => window.pdfTest.settled());
  }
  return { pages, notes, key: median(keys), settled: median(settles) };
}

try {
  const foot = await measure("foot");
  const end = await measure("end");
  const f = (x) => `${x.toFixed(1)} ms`;
  console.log(`${foot.pages} pages, 200 footnotes (${foot.notes} at the feet); median of ${rounds} letters on page 1`);
  console.log(`foot: key ${f(foot.key)}, settled ${f(foot.settled)}`);
  console.log(`end:  key ${f(end.key)}, settled ${f(end.settled)} (${end.pages} pages)`);
  console.log(`ratio foot ÷ end: key ${(foot.key / end.key).toFixed(2)}, settled ${(foot.settled / end.settled).toFixed(2)}`);
} finally {
  await opened.close();
}
