#!/usr/bin/env node
// Benchmark of typing in a table (prints figures; not a test), in Debian's
// Chromium: one document holding a paragraph and a table of 50 rows by 20
// columns. A key typed in a cell of the table is timed beside a key typed
// in the paragraph: from the key's press, as the page hears it, to the end
// of the frame after it drew the letter. The median and the slowest of
// ROUNDS keys (default 40) are printed for each.
//
//   node tests/e2e/bench/tables.mjs [ROUNDS]
import { openBuiltPage } from "../built-page.mjs";

const rounds = Number(process.argv[2] ?? 40);
const text = (t) => ({ type: "text", text: t });
const para = (t) => ({ type: "paragraph", content: [text(t)] });
const rows = Array.from({ length: 50 }, (_, r) => ({
  type: "table_row",
  content: Array.from({ length: 20 }, (_, c) => ({ type: "table_cell", content: [para(`r${r}c${c}`)] })),
}));
const content = [para("A paragraph before the table."), { type: "table", content: rows }, para("A paragraph after it.")];

const opened = await openBuiltPage("sheet-page", { timeout: 60000 });
try {
  const { page } = opened;
  await page.goto(`${opened.origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate((c) => window.sheetTest.load(c), content);
  await page.evaluate(() => window.sheetTest.settled(20000));
  await page.evaluate(() => {
    window.__keyTimes = [];
    document.addEventListener("keydown", () => {
      const start = performance.now();
      requestAnimationFrame(() => requestAnimationFrame(() => window.__keyTimes.push(performance.now() - start)));
    }, true);
  });
  const place = (where) => page.evaluate((where) => {
    const view = window.sheetTest.ops.view;
    let pos = null;
    const want = where === "cell" ? "r25c10" : "A paragraph after it.";
    view.state.doc.descendants((n, p) => {
      if (pos === null && n.isTextblock && n.textContent.startsWith(want)) pos = p + 1 + n.content.size;
      return pos === null;
    });
    view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, pos)));
    view.focus();
  }, where);
  const time = async (where) => {
    await place(where);
    await page.evaluate(() => (window.__keyTimes = []));
    for (let i = 0; i < rounds; i++) {
      await page.keyboard.press("a");
      await page.waitForFunction((n) => window.__keyTimes.length >= n, i + 1);
    }
    const xs = await page.evaluate(() => window.__keyTimes.slice());
    xs.sort((a, b) => a - b);
    return { median: xs[Math.floor(xs.length / 2)], slowest: xs[xs.length - 1] };
  };
  await time("paragraph");
  await time("cell");
  const paragraph = await time("paragraph");
  const cell = await time("cell");
  console.log(`a document of a paragraph and a 50 × 20 table, ${rounds} keys each, ms from the key's press to the end of the frame after it`);
  console.log(`  in the paragraph: median ${paragraph.median.toFixed(1)} ms, slowest ${paragraph.slowest.toFixed(1)} ms`);
  console.log(`  in a cell:        median ${cell.median.toFixed(1)} ms, slowest ${cell.slowest.toFixed(1)} ms`);
} finally {
  await opened.close();
}
