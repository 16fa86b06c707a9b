// The real window: Document › Columns: 2 sets an open document in two
// columns. The sheets then hold the text in both columns, every line inside
// its column and on a sheet, and a press on the
// text moved into the right column puts the caret in that text. A table
// row taller than a page breaks across the sheets, its short cell's text
// going on on the next sheet, each cell framed once per sheet, and a
// framed program after it breaks with every line inside a sheet's text area.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const words = "the quick brown fox jumps over a lazy dog while seven wise owls count stars above quiet hills".split(" ");
const paragraphs = Array.from({ length: 30 }, (_, i) => ({
  type: "paragraph",
  content: [{ type: "text", text: `Para${i + 1} ` + Array.from({ length: 40 }, (_, k) => words[(i + k) % words.length]).join(" ") }],
}));
const fileText = JSON.stringify({ tessarel: 1, doc: { type: "doc", content: paragraphs }, versions: [], blobs: {} }, null, 2);

// The shown page's sheets and its text, line by line, in the page's own
// pixels: each rectangle with its sheet and column (read by the page's
// areas: its left padding, the text width, the gutter of 10 pt).
const readPage = `
  const el = document.querySelector(".document:not([hidden]) .page-frame > .page");
  if (!el) return null;
  const box = el.getBoundingClientRect();
  const zoom = box.width / el.offsetWidth;
  const cs = getComputedStyle(el);
  const columns = Number(el.dataset.columns ?? 1);
  const left = parseFloat(cs.paddingLeft);
  const width = el.offsetWidth - left - parseFloat(cs.getPropertyValue("--page-pad-r"));
  const colW = (width - 13.333 * (columns - 1)) / columns;
  const height = parseFloat(cs.getPropertyValue("--page-h"));
  const margin = parseFloat(cs.paddingTop);
  const step = height + 28;
  const rects = [];
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (n.parentElement.closest(".page-sheets, .page-cover, [contenteditable=false]") || !n.textContent.trim()) continue;
    range.selectNodeContents(n);
    for (const r of range.getClientRects()) {
      if (r.width === 0) continue;
      const x = (r.left - box.left) / zoom, y = (r.top - box.top) / zoom;
      const sheet = Math.floor(y / step);
      const column = Math.min(columns - 1, Math.max(0, Math.floor((x - left + 6.6) / (colW + 13.333))));
      rects.push({ x, y, right: (r.right - box.left) / zoom, bottom: (r.bottom - box.top) / zoom, sheet, column });
    }
  }
  return { rects, left, colW, height, margin, step, columns, sheets: document.querySelectorAll(".document:not([hidden]) .page-sheet:not(.leaving)").length };`;

const outside = (d) =>
  d.rects.filter((r) => {
    const top = r.sheet * d.step + d.margin;
    const bottom = r.sheet * d.step + d.height - d.margin;
    const colLeft = d.left + r.column * (d.colW + 13.333);
    return r.x < colLeft - 1 || r.right > colLeft + d.colW + 1 || r.y < top - 12 || r.bottom > bottom + 12;
  });

describe("columns in the window", { timeout: 150000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-columns-")));
    home = sessionHome();
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  it("Document › Columns: 2 sets the text in two columns; a press in the right column lands in its text", async () => {
    const file = path.join(dir, "Columns.tsrl");
    writeFileSync(file, fileText);
    app = await startApp({ args: [file], home });
    const { driver } = app;
    // Settled: the same sheets and moves over two seconds.
    const settled = async (what, check) => {
      let last = "";
      let since = Date.now();
      return waitFor(what, async () => {
        const d = await driver.executeScript(readPage);
        const key = JSON.stringify(d && [d.sheets, d.columns, d.rects.length, d.rects[d.rects.length - 1]]);
        if (key !== last) [last, since] = [key, Date.now()];
        return d && check(d) && Date.now() - since >= 2000 && d;
      }, 60000);
    };
    const one = await settled("the document in one column", (d) => d.columns === 1 && d.sheets > 1);

    await driver.executeScript(`document.querySelector('.toolbar [data-menu="document"]').click()`);
    await waitFor("the Document menu", async () => driver.executeScript(`return document.querySelector('.tb-dropdown-menu [data-id="doc.columns.2"]') !== null`), 5000);
    await driver.executeScript(`document.querySelector('.tb-dropdown-menu [data-id="doc.columns.2"]').click()`);
    // The page is cut again for the columns by a later pass, which a busy
    // machine can hold back past two still seconds: the lines are waited
    // for inside their columns (and then still for two seconds).
    const two = await settled("the document in two columns, its lines inside them", (d) => d.columns === 2 && outside(d).length === 0);

    assert.deepEqual(outside(two), [], "text drawn outside the columns");
    assert.ok(two.rects.some((r) => r.sheet === 0 && r.column === 1), "nothing in the first sheet's right column");
    // Every sheet holds text in both its columns; the text does not run on past the last sheet.
    for (let sheet = 0; sheet < two.sheets; sheet++) {
      for (const column of [0, 1]) assert.ok(two.rects.some((r) => r.sheet === sheet && r.column === column), `sheet ${sheet + 1}, column ${column + 1} is empty`);
    }
    assert.ok(two.rects.every((r) => r.sheet < two.sheets), "text below the last sheet");
    assert.ok(one.rects.every((r) => r.column === 0));

    // A press on a word of the right column's first line.
    const target = await driver.executeScript(`
      const span = [...document.querySelectorAll(".document:not([hidden]) .ProseMirror p > .flow-run")][0];
      const el = span.parentElement.closest(".ProseMirror");
      span.scrollIntoView({ block: "center" });
      const r = span.getClientRects()[0];
      return { x: Math.round(r.left + Math.min(40, r.width / 2)), y: Math.round((r.top + r.bottom) / 2) };`);
    await driver.actions().move({ x: target.x, y: target.y, origin: "viewport" }).click().perform();
    const caret = await waitFor("the caret in the moved text", async () => driver.executeScript(`
      const span = [...document.querySelectorAll(".document:not([hidden]) .ProseMirror p > .flow-run")][0];
      const sel = getSelection();
      return sel.rangeCount > 0 && span.contains(sel.anchorNode) && { x: sel.getRangeAt(0).getClientRects()[0]?.left ?? null };`), 5000);
    assert.ok(caret.x === null || Math.abs(caret.x - target.x) < 20, `the caret at ${caret.x}, the press at ${target.x}`);
  });

  it("a table row taller than a page breaks across the sheets: the row's short cell goes on on the next sheet, and each cell has a frame per sheet; a program after it breaks with a frame per piece, every line on a sheet", async () => {
    const cell = (from, count) => ({ type: "table_cell", content: paragraphs.slice(from, from + count).map((p) => ({ ...p, content: [{ type: "text", text: p.content[0].text.split(" ").slice(0, 26).join(" ") }] })) });
    const row = { type: "table_row", content: [cell(0, 30), cell(0, 8)] };
    // A framed program of 70 numbered lines, taller than a page.
    const program = { type: "code_block", attrs: { lang: "python" }, content: [{ type: "text", text: Array.from({ length: 70 }, (_, i) => `line_${i + 1} = ${i + 1}`).join("\n") }] };
    const file = path.join(dir, "Tall.tsrl");
    writeFileSync(file, JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [...paragraphs.slice(0, 4), { type: "table", content: [row] }, program, paragraphs[5]] }, versions: [], blobs: {} }));
    app = await startApp({ args: [file], home });
    const { driver } = app;
    let last = "";
    let since = Date.now();
    const d = await waitFor("the pages to settle", async () => {
      const now = await driver.executeScript(`${readPage.replace("return {", "const skins = [...document.querySelectorAll('.document:not([hidden]) .page-sheets > .flow-skin')].map((s) => [parseFloat(getComputedStyle(s).borderTopWidth), parseFloat(getComputedStyle(s).borderBottomWidth), s.getBoundingClientRect().width / zoom]); const pushed = document.querySelectorAll('.document:not([hidden]) .doc-table td:last-child .page-split-beside').length; return { skins, pushed,")}`);
      const key = JSON.stringify(now && [now.sheets, now.skins, now.pushed, now.rects.length, now.rects[now.rects.length - 1]]);
      if (key !== last) [last, since] = [key, Date.now()];
      return now && now.sheets > 2 && Date.now() - since >= 2000 && now;
    }, 60000);
    assert.deepEqual(outside(d), [], `text drawn outside the sheets' text areas (${d.sheets} sheets)`);
    assert.equal(d.pushed, 1, "the short cell's text is not pushed on");
    // The cells' frames are narrower than the column; the program's is as wide as it.
    const cells = d.skins.filter(([, , width]) => width < d.colW * 0.75);
    const programs = d.skins.filter(([, , width]) => width >= d.colW * 0.9);
    assert.equal(cells.length + programs.length, d.skins.length, JSON.stringify(d.skins));
    // Each of the two cells in as many pieces as the row has sheets: the first without its bottom border, the last without its top one.
    assert.ok(cells.length >= 4 && cells.length % 2 === 0, JSON.stringify(cells));
    assert.equal(cells.filter(([top, bottom]) => top > 0 && bottom === 0).length, 2, JSON.stringify(cells));
    assert.equal(cells.filter(([top, bottom]) => top === 0 && bottom > 0).length, 2, JSON.stringify(cells));
    assert.equal(cells.filter(([top, bottom]) => top > 0 && bottom > 0).length, 0, JSON.stringify(cells));
    // The program in a frame per piece, the upper without its bottom border, the lower without its top one.
    assert.ok(programs.length >= 2, JSON.stringify(programs));
    assert.ok(programs[0][0] > 0 && programs[0][1] === 0 && programs[programs.length - 1][0] === 0 && programs[programs.length - 1][1] > 0, JSON.stringify(programs));
    // Every line of the program on a sheet, inside its text area to the pixel.
    const lines = await driver.executeScript(`
      const el = document.querySelector(".document:not([hidden]) .page-frame > .page");
      const box = el.getBoundingClientRect();
      const zoom = box.width / el.offsetWidth;
      const range = document.createRange();
      const out = [];
      for (const n of [...el.querySelectorAll("pre.doc-code code")].flatMap((c) => [...c.childNodes]).filter((n) => n.nodeType === 3)) {
        range.selectNodeContents(n);
        for (const r of range.getClientRects()) if (r.width > 0) out.push({ y: (r.top - box.top) / zoom, bottom: (r.bottom - box.top) / zoom });
      }
      return out;`);
    assert.ok(lines.length >= 70, `${lines.length} program lines drawn`);
    const off = lines.filter((l) => {
      const sheet = Math.floor(l.y / d.step);
      return l.y < sheet * d.step + d.margin - 1 || l.bottom > sheet * d.step + d.height - d.margin + 1;
    });
    assert.deepEqual(off, [], "program lines outside the sheets' text areas");
  });
});
