// Columns and two-sided pages in Debian's Chromium, with real layout: the
// pieces of the one drawn flow are moved into their columns and onto their
// pages, a split paragraph shows its first lines at the foot of one column
// and the rest at the head of the next, clicks and drags follow the
// moved text, a right-to-left document starts in the right column, the last page
// is balanced, a two-sided document shifts its left-hand pages, a framed
// program torn by a page break or a column's foot has a frame per piece, and
// a table row taller than a page breaks with its short cell pushed on,
// the table's buttons counting its rows past a page break between them.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let page;

before(async () => {
  // Tall enough to show a whole sheet at true size: a drag goes from one column's foot to the next one's head.
  site = await openBuiltPage("sheet-page", { viewport: { width: 1200, height: 1300 } });
  ({ origin, page } = site);
});

after(async () => {
  await site?.close();
});

async function fresh() {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  // At true size: the page's own pixels are the screen's.
  await page.evaluate(() => {
    localStorage.clear();
    localStorage.setItem("tessarel.zoom", "1");
  });
  await page.reload();
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
}

const words = {
  en: "the quick brown fox jumps over a lazy dog while seven wise owls count stars above quiet hills".split(" "),
  he: "השועל החום המהיר קופץ מעל הכלב העצל בזמן ששבעה ינשופים חכמים סופרים כוכבים מעל גבעות שקטות".split(" "),
};
// Paragraph i: n words of the language, numbered so that each is told apart.
const para = (i, n, lang = "en") => ({
  type: "paragraph",
  attrs: lang === "he" ? { dir: "rtl" } : {},
  content: [{ type: "text", text: `${lang === "he" ? "פסקה" : "Para"}${i} ` + Array.from({ length: n }, (_, k) => words[lang][(i + k) % words[lang].length]).join(" ") }],
});
const paras = (count, n, lang) => Array.from({ length: count }, (_, i) => para(i + 1, n, lang));

// Waits until the pages settle: sheets, moves and the page's height the same over five frames.
const settled = () =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const look = () =>
          [...document.querySelectorAll(".page-sheet, .page-gap, .flow-run")].map((e) => `${e.className}:${e.style.cssText}`).join("|") +
          document.querySelector(".page-frame > .page").style.height;
        let last = look();
        let same = 0;
        const tick = () => {
          const now = look();
          same = now === last ? same + 1 : 0;
          last = now;
          if (same >= 5) resolve();
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
  );

async function load(content, attrs) {
  await page.evaluate(([c, a]) => window.sheetTest.load(c, a), [content, attrs]);
  await settled();
}

// The drawn text of the page, line by line as the browser draws it: each
// rectangle of text with the page it stands on, its column (0 the left one)
// and the areas' bounds, in the page's own pixels from its top-left.
const drawn = () =>
  page.evaluate(() => {
    const el = document.querySelector(".page-frame > .page");
    const box = el.getBoundingClientRect();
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
        const x = r.left - box.left;
        const y = r.top - box.top;
        const sheet = Math.floor(y / step);
        const column = Math.min(columns - 1, Math.max(0, Math.floor((x - left + 6.6) / (colW + 13.333))));
        rects.push({ x, y, right: r.right - box.left, bottom: r.bottom - box.top, sheet, column, text: n.textContent.slice(0, 12) });
      }
    }
    return { rects, left, colW, height, margin, step, columns, pages: document.querySelectorAll(".page-sheet").length, pageHeight: el.offsetHeight };
  });

// The text rectangles that stand outside every column's area (1 px of slack, a line's slack below).
function outside(d) {
  return d.rects.filter((r) => {
    const top = r.sheet * d.step + d.margin;
    const bottom = r.sheet * d.step + d.height - d.margin;
    const colLeft = d.left + r.column * (d.colW + 13.333);
    return r.x < colLeft - 1 || r.right > colLeft + d.colW + 1 || r.y < top - 12 || r.bottom > bottom + 12;
  });
}

// The split paragraph: its element, the moved text's range and rectangles,
// and the rectangles of the text before it.
const splitParagraph = () =>
  page.evaluate(() => {
    const view = window.sheetTest.ops.view;
    const box = view.dom.getBoundingClientRect();
    const first = view.dom.querySelector("p > .flow-run");
    if (!first) return null;
    const p = first.parentElement;
    // The last piece is the rest; the text before it is the first part (which may be moved too).
    const span = [...p.querySelectorAll(":scope > .flow-run")].pop();
    const range = document.createRange();
    range.setStart(p, 0);
    range.setEndBefore(span);
    const rel = (r) => ({ x: r.left - box.left, y: r.top - box.top, right: r.right - box.left, bottom: r.bottom - box.top });
    const before = [...range.getClientRects()].filter((r) => r.width > 0).map(rel);
    range.selectNodeContents(span);
    const moved = [...range.getClientRects()].filter((r) => r.width > 0).map(rel);
    return { from: view.posAtDOM(span, 0), to: view.posAtDOM(span, span.childNodes.length), before, moved, text: span.textContent };
  });

describe("two columns", { timeout: 60000 }, () => {
  before(fresh);

  it("a paragraph split between the columns: first lines at the left column's foot, the rest at the right one's head, and every line inside its column", async () => {
    await load(paras(14, 40), { columns: 2 });
    const d = await drawn();
    assert.equal(d.columns, 2);
    assert.deepEqual(outside(d), [], "text drawn outside the columns");
    // The page is as tall as its sheets.
    assert.equal(d.pageHeight, d.pages * d.height + (d.pages - 1) * 28);
    const split = await splitParagraph();
    assert.ok(split, "no paragraph split between columns");
    const bottom = d.height - d.margin;
    const lastBefore = split.before[split.before.length - 1];
    assert.ok(lastBefore.right <= d.left + d.colW + 1, `first part not in the left column: ${JSON.stringify(lastBefore)}`);
    assert.ok(bottom - lastBefore.bottom < 40, `first part ends ${bottom - lastBefore.bottom} px above the column's foot`);
    const first = split.moved[0];
    assert.ok(first.x >= d.left + d.colW + 13, `rest not in the right column: ${JSON.stringify(first)}`);
    assert.ok(first.y - d.margin < 20 && first.y >= d.margin - 12, `rest starts ${first.y - d.margin} px below the column's head`);
    // Both columns of the first page hold text, and the second page goes on in its left column.
    assert.ok(d.rects.some((r) => r.sheet === 1 && r.column === 0));
  });

  it("a click in the moved half puts the caret there, and a drag across the split selects the text between", async () => {
    await load(paras(14, 40), { columns: 2 });
    const split = await splitParagraph();
    const origin = await page.evaluate(() => {
      const b = window.sheetTest.ops.view.dom.getBoundingClientRect();
      return { x: b.left, y: b.top };
    });
    const at = (r, fx) => ({ x: origin.x + r.x + (r.right - r.x) * fx, y: origin.y + (r.y + r.bottom) / 2 });
    const target = at(split.moved[0], 0.5);
    await page.mouse.click(target.x, target.y);
    const caret = await page.evaluate(() => {
      const view = window.sheetTest.ops.view;
      const head = view.state.selection.head;
      const c = view.coordsAtPos(head);
      return { head, x: c.left, y: (c.top + c.bottom) / 2 };
    });
    assert.ok(caret.head > split.from && caret.head < split.to, `caret at ${caret.head}, the moved text is ${split.from}…${split.to}`);
    assert.ok(Math.abs(caret.x - target.x) < 20 && Math.abs(caret.y - target.y) < 10, `caret drawn at ${caret.x},${caret.y}, clicked at ${target.x},${target.y}`);
    // Well after the click, so that the drag's press is a first press of its own:
    // from the middle of the left column's last line of it to the middle of the right column's first.
    await page.waitForTimeout(700);
    const start = at(split.before[split.before.length - 1], 0.5);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move((start.x + target.x) / 2, (start.y + target.y) / 2, { steps: 4 });
    await page.mouse.move(target.x, target.y, { steps: 4 });
    await page.mouse.up();
    const sel = await page.evaluate(() => {
      const view = window.sheetTest.ops.view;
      const { from, to } = view.state.selection;
      const b = view.coordsAtPos(to);
      return { from, to, text: view.state.doc.textBetween(from, to), shown: window.getSelection().toString(), end: { x: b.left, y: (b.top + b.bottom) / 2 } };
    });
    assert.ok(sel.from < split.from && sel.to > split.from, `selection ${sel.from}…${sel.to} does not cross the split at ${split.from}`);
    assert.equal(sel.shown.replace(/\s+/g, " "), sel.text.replace(/\s+/g, " "));
    assert.ok(Math.abs(sel.end.x - target.x) < 20 && Math.abs(sel.end.y - target.y) < 10, `the selection ends at ${sel.end.x},${sel.end.y}, the drag at ${target.x},${target.y}`);
  });

  it("typing in the left column of page 1 moves the split text on and keeps the caret where it was typed", async () => {
    await load(paras(14, 40), { columns: 2 });
    const before = await splitParagraph();
    await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const { TextSelection } = window.sheetTest.pm;
      view.focus();
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 8)));
    });
    await page.keyboard.type("more words here and there to fill a whole new line of this narrow column ");
    await settled();
    const after = await splitParagraph();
    const d = await drawn();
    assert.deepEqual(outside(d), [], "text drawn outside the columns after typing");
    assert.notEqual(after.text.slice(0, 30), before.text.slice(0, 30), "the right column starts with the same words");
    const caret = await page.evaluate(() => {
      const view = window.sheetTest.ops.view;
      const b = view.dom.getBoundingClientRect();
      const c = view.coordsAtPos(view.state.selection.head);
      return { head: view.state.selection.head, x: c.left - b.left, y: c.top - b.top, before: view.state.doc.textBetween(8, view.state.selection.head) };
    });
    assert.equal(caret.before, "more words here and there to fill a whole new line of this narrow column ");
    assert.ok(caret.x <= d.left + d.colW + 1 && caret.y < d.height / 2, `caret drawn at ${caret.x},${caret.y}, not in page 1's left column`);
  });

  it("the last page's columns are balanced", async () => {
    await load(paras(8, 30), { columns: 2 });
    const d = await drawn();
    assert.equal(d.pages, 1);
    const foot = (c) => Math.max(...d.rects.filter((r) => r.column === c).map((r) => r.bottom));
    const line = d.rects[1].y - d.rects[0].y || 30;
    assert.ok(d.rects.some((r) => r.column === 1), "nothing in the right column");
    assert.ok(Math.abs(foot(0) - foot(1)) <= 2.5 * Math.abs(line), `columns end at ${foot(0)} and ${foot(1)}`);
    assert.ok(foot(0) < d.height - d.margin - 200, "the left column was filled instead of balanced");
  });

  it("a branch, drawn with its bar, goes whole into the next column rather than torn at the column's foot", async () => {
    // The window's sheet draws a branch with a bar at its start; this page lacks the insets' sheet.
    await page.addStyleTag({ content: ".page .inset-branch { padding-inline-start: 8px; border-inline-start: 3px solid #99a; }" });
    const branch = { type: "branch", attrs: { name: "Draft" }, content: paras(6, 30) };
    await load([...paras(5, 40), branch, ...paras(6, 40)], { columns: 2 });
    const d = await drawn();
    const box = await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const b = el.getBoundingClientRect();
      const r = document.querySelector(".page .inset-branch").getBoundingClientRect();
      return { x: r.left - b.left, right: r.right - b.left, y: r.top - b.top, bottom: r.bottom - b.top };
    });
    // Inside one column of one sheet, its bar and all.
    const sheet = Math.floor(box.y / d.step);
    const column = Math.round((box.x - d.left) / (d.colW + 13.333));
    const colLeft = d.left + column * (d.colW + 13.333);
    assert.ok(box.x >= colLeft - 1 && box.right <= colLeft + d.colW + 1, `the branch stands at ${box.x}…${box.right}, across the columns`);
    assert.ok(box.y >= sheet * d.step + d.margin - 1 && box.bottom <= sheet * d.step + d.height - d.margin + 1, `the branch runs from ${box.y} to ${box.bottom}, past its column's foot`);
    // The text after it goes on in the column and sheet after its end.
    assert.ok(d.rects.some((r) => r.sheet === sheet && r.column === 1 - column), "the other column of its sheet is empty");
    assert.deepEqual(outside(d), [], "text drawn outside the columns");
  });

  it("a right-to-left document starts in the right column and goes on in the left", async () => {
    await load(paras(14, 40, "he"), { columns: 2, docLanguage: "he" });
    const d = await drawn();
    assert.deepEqual(outside(d), [], "text drawn outside the columns");
    const first = d.rects[0];
    assert.equal(first.sheet, 0);
    assert.equal(first.column, 1, `the first line stands in column ${first.column}`);
    const split = await splitParagraph();
    assert.ok(split.moved[0].right <= d.left + d.colW + 1, "the rest of the split paragraph is not in the left column");
  });

  it("presses on the blank of the columns land on the nearest line of the column under the pointer", async () => {
    // Page 1: a short left column and, after the page break, an empty right one.
    await load([...paras(3, 40), { type: "pagebreak" }, ...paras(14, 40).map((p, i) => para(i + 10, 40))], { columns: 2, docLanguage: "auto" });
    const d = await drawn();
    // The drawn lines of a column of a sheet, top to bottom, each by its middle.
    const lines = (sheet, column) => {
      const mids = [];
      for (const r of d.rects.filter((q) => q.sheet === sheet && q.column === column).sort((a, b) => a.y - b.y)) {
        const mid = (r.y + r.bottom) / 2;
        if (!mids.some((m) => Math.abs(m.mid - mid) < 4)) mids.push({ mid, left: r.x, right: r.right });
        else {
          const m = mids.find((q) => Math.abs(q.mid - mid) < 4);
          m.left = Math.min(m.left, r.x);
          m.right = Math.max(m.right, r.right);
        }
      }
      return mids;
    };
    const left1 = lines(0, 0);
    assert.equal(lines(0, 1).length, 0, `page 1's right column holds text: ${JSON.stringify(d.rects.filter((r) => r.sheet === 0 && r.column === 1).slice(0, 3))} of ${d.pages} pages`);
    const right2 = lines(1, 1);
    const gapX = d.left + d.colW + 13.333 / 2;
    const cases = [
      { name: "below the short left column", x: d.left + d.colW / 2, y: left1[left1.length - 1].mid + 200, line: left1[left1.length - 1] },
      { name: "in the empty right column, beside the left one's second line", x: d.left + d.colW * 1.5 + 13.333, y: left1[1].mid, line: left1[1] },
      { name: "in the gap between the columns of page 2, nearer the right one", x: gapX + 3, y: right2[4].mid, line: right2[4] },
    ];
    for (const c of cases) {
      await page.waitForTimeout(700);
      // The pointed place brought into the window's middle.
      const at = await page.evaluate((y) => {
        const view = window.sheetTest.ops.view;
        const wrap = view.dom.closest(".editor-wrap");
        const box = () => view.dom.getBoundingClientRect();
        wrap.scrollTop += box().top + y - innerHeight / 2;
        return { x: box().left, y: box().top };
      }, c.y);
      await page.mouse.click(at.x + c.x, at.y + c.y);
      const caret = await page.evaluate(() => {
        const view = window.sheetTest.ops.view;
        const box = view.dom.getBoundingClientRect();
        const at = view.coordsAtPos(view.state.selection.head);
        return { x: at.left - box.left, y: (at.top + at.bottom) / 2 - box.top, empty: view.state.selection.empty };
      });
      assert.ok(caret.empty, `${c.name}: a selection, not a caret`);
      assert.ok(Math.abs(caret.y - c.line.mid) < 6, `${c.name}: caret on the line at ${caret.y}, the line's middle is at ${c.line.mid}`);
      // At the pointer's x, or at the line's end nearest it.
      const x = Math.min(c.line.right, Math.max(c.line.left, c.x));
      assert.ok(Math.abs(caret.x - x) < 12, `${c.name}: caret at x ${caret.x}, expected about ${x}`);
    }
  });

  it("back to one column: nothing stays moved, the text fills the width", async () => {
    await load(paras(14, 40), { columns: 2 });
    await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      view.dispatch(view.state.tr.setDocAttribute("columns", 1));
    });
    await settled();
    const d = await drawn();
    const state = await page.evaluate(() => ({ moved: document.querySelectorAll(".flow-run, .flow-split").length, cols: document.querySelector(".page").dataset.columns ?? null }));
    assert.deepEqual(state, { moved: 0, cols: null });
    assert.deepEqual(outside(d), [], "text drawn outside the page's text area");
    // One column spans the whole text width.
    assert.ok(Math.max(...d.rects.map((r) => r.right)) > d.left + 0.9 * d.colW);
  });
});

// A framed program of 70 numbered lines, taller than a page or a column:
// the pages must tear it.
const program = { type: "code_block", attrs: { lang: "python" }, content: [{ type: "text", text: Array.from({ length: 70 }, (_, i) => `line_${i + 1} = ${i + 1}`).join("\n") }] };

describe("a framed box torn by the pages", { timeout: 60000 }, () => {
  before(fresh);

  for (const c of [
    { name: "across a page break, in one column", attrs: {}, apart: (a, b) => b.sheet === a.sheet + 1 && Math.abs(b.x - a.x) < 1 },
    { name: "across the columns' foot, in two columns", attrs: { columns: 2 }, apart: (a, b, d) => b.sheet === a.sheet && b.column === 1 && a.column === 0 && Math.abs(b.x - a.x - d.colW - 13.333) < 2 },
  ]) {
    it(`${c.name}: two frames, the upper one without its bottom border and the lower one without its top border`, async () => {
      await load([...paras(2, 40), program, ...paras(2, 40)], c.attrs);
      const d = await drawn();
      const seen = await page.evaluate((step) => {
        const el = document.querySelector(".page-frame > .page");
        const box = el.getBoundingClientRect();
        const pre = document.querySelector(".page pre.doc-code");
        const own = getComputedStyle(pre);
        const lines = [...pre.querySelectorAll("code, code *")].flatMap((e) => [...e.childNodes]).filter((n) => n.nodeType === 3);
        const range = document.createRange();
        const tops = [];
        for (const n of lines) {
          range.selectNodeContents(n);
          for (const r of range.getClientRects()) if (r.width > 0) tops.push({ y: r.top - box.top, bottom: r.bottom - box.top, x: r.left - box.left });
        }
        const skins = [...document.querySelectorAll(".page-sheets > .flow-skin")].map((s) => {
          const cs = getComputedStyle(s);
          const r = s.getBoundingClientRect();
          const y = r.top - box.top;
          return {
            x: r.left - box.left, y, bottom: r.bottom - box.top, sheet: Math.floor(y / step),
            top: parseFloat(cs.borderTopWidth), under: parseFloat(cs.borderBottomWidth), sides: [parseFloat(cs.borderLeftWidth), parseFloat(cs.borderRightWidth)],
            background: cs.backgroundColor,
          };
        });
        return { skins, lines: tops, own: { top: own.borderTopColor, background: own.backgroundColor, shown: pre.getBoundingClientRect().height > 0 } };
      }, d.step);
      for (const s of seen.skins) s.column = Math.round((s.x - d.left) / (d.colW + 13.333));
      assert.equal(seen.skins.length, 2, `skins: ${JSON.stringify(seen.skins)}`);
      const [upper, lower] = seen.skins;
      assert.ok(c.apart(upper, lower, d), `the frames stand at ${JSON.stringify(seen.skins)}`);
      assert.ok(upper.top > 0 && upper.under === 0, `the upper frame's borders: top ${upper.top}, bottom ${upper.under}`);
      assert.ok(lower.top === 0 && lower.under > 0, `the lower frame's borders: top ${lower.top}, bottom ${lower.under}`);
      for (const s of seen.skins) assert.ok(s.sides.every((w) => w > 0) && s.background !== "rgba(0, 0, 0, 0)", `a frame without its sides or shade: ${JSON.stringify(s)}`);
      // The program's own box is not drawn over the desk or down the long column.
      assert.equal(seen.own.top, "rgba(0, 0, 0, 0)");
      assert.equal(seen.own.background, "rgba(0, 0, 0, 0)");
      // Every line of the program stands inside one of the frames.
      const within = (l) => seen.skins.some((s) => l.y >= s.y - 1 && l.bottom <= s.bottom + 1 && l.x >= s.x && l.x < s.x + d.colW);
      assert.deepEqual(seen.lines.filter((l) => !within(l)), [], "program lines outside its frames");
      assert.ok(seen.lines.length >= 70);
      // Every line of the program stands inside the text area of its sheet, its foot too.
      const out = seen.lines.filter((l) => {
        const sheet = Math.floor(l.y / d.step);
        return l.y < sheet * d.step + d.margin - 1 || l.bottom > sheet * d.step + d.height - d.margin + 1;
      });
      assert.deepEqual(out, [], "program lines outside the text areas");
    });
  }

  it("a box that the pages leave whole keeps its own frame", async () => {
    await load([...paras(2, 20), { ...program, content: [{ type: "text", text: "x = 1\ny = 2" }] }], {});
    const seen = await page.evaluate(() => ({ skins: document.querySelectorAll(".flow-skin").length, top: getComputedStyle(document.querySelector(".page pre.doc-code")).borderTopColor }));
    assert.equal(seen.skins, 0);
    assert.notEqual(seen.top, "rgba(0, 0, 0, 0)");
  });
});

describe("a table row taller than a page", { timeout: 60000 }, () => {
  before(fresh);

  // Page 1 half full, then one row: a long cell of 30 paragraphs beside a
  // short one of 8, which reaches past page 1's foot; a short row above it
  // and `after` below it, which stay whole.
  const cell = (from, count) => ({ type: "table_cell", content: Array.from({ length: count }, (_, i) => para(from + i, 25)) });
  const tallTable = (after) => ({ type: "table", content: [{ type: "table_row", content: [cell(90, 1), cell(95, 1)] }, { type: "table_row", content: [cell(100, 30), cell(200, 8)] }, ...Array.from({ length: after }, (_, i) => ({ type: "table_row", content: [cell(400 + i, 1), cell(500 + i, 1)] }))] });

  for (const c of [
    { name: "a page break inside the row pushes the shorter cell's text on with it: no cell runs across the desk", after: 1 },
    { name: "the short rows after it that run on over the next page break move to the page after, row by row", after: 40 },
  ]) it(c.name, async () => {
    await load([...paras(4, 40), tallTable(c.after), para(300, 20)], {});
    const d = await drawn();
    assert.ok(d.pages >= 2, `${d.pages} pages`);
    assert.deepEqual(outside(d), [], "text drawn outside the pages' text areas");
    const seen = await page.evaluate((step) => {
      const box = document.querySelector(".page-frame > .page").getBoundingClientRect();
      const cells = [...document.querySelectorAll(".page .doc-table tr:nth-child(2) > td")];
      const sheets = (el) => [...new Set([...el.querySelectorAll("p")].map((p) => Math.floor((p.getBoundingClientRect().top - box.top) / step)))];
      const pushed = [...document.querySelectorAll(".page-split-beside")].map((p) => ({ inShort: cells[1].contains(p), margin: parseFloat(getComputedStyle(p).getPropertyValue("--beside-margin")) }));
      return { long: sheets(cells[0]), short: sheets(cells[1]), pushed, rowGaps: document.querySelectorAll(".page .doc-table tr.page-gap").length };
    }, d.step);
    assert.ok(seen.long.length >= 2, `the long cell stands on sheets ${seen.long}`);
    assert.deepEqual(seen.short, [0, 1], "the short cell goes on on the next sheet");
    assert.equal(seen.pushed.length, 1, JSON.stringify(seen.pushed));
    assert.ok(seen.pushed[0].inShort && seen.pushed[0].margin > 0);
    // The many short rows reach a page break of their own, drawn as a row between rows.
    if (c.after > 1) assert.ok(seen.rowGaps >= 1, "no page break between the short rows");
    // A page break between two paragraphs of a cell adds its own height to
    // the room between them and takes nothing away: the text after it stands
    // where the pages were laid out, and the page is as tall as its sheets.
    const spacing = await page.evaluate(() => {
      const out = [];
      for (const cell of document.querySelectorAll(".page .doc-table :is(td, th)")) {
        const kids = [...cell.children];
        for (let i = 1; i < kids.length; i++) {
          const gap = kids[i].classList.contains("page-gap") ? kids[i] : null;
          const [a, b] = gap ? [kids[i - 1], kids[i + 1]] : [kids[i - 1], kids[i]];
          // A pushed paragraph and one with a break of its own inside stand apart by more.
          if (a?.tagName !== "P" || b?.tagName !== "P" || b.classList.contains("page-split-beside") || a.querySelector(".page-gap")) continue;
          const room = b.getBoundingClientRect().top - a.getBoundingClientRect().bottom - (gap ? gap.getBoundingClientRect().height : 0);
          out.push({ gap: gap !== null, room: Math.round(room * 10) / 10 });
        }
      }
      return out;
    });
    assert.ok(spacing.some((s) => s.gap), "no page break between two paragraphs of a cell");
    assert.deepEqual([...new Set(spacing.map((s) => s.room))], [6], JSON.stringify(spacing.filter((s) => s.room !== 6)));
    assert.equal(d.pageHeight, d.pages * d.step - 28, `${d.pages} sheets on a page ${d.pageHeight}px tall`);
  });

  it("\"Add a row here\" at the foot of a row just below a page break between rows adds the row under that row", async () => {
    await load([...paras(4, 40), tallTable(40), para(300, 20)], {});
    // The row under the page break: scrolled into sight, its cell's bottom edge and its first word.
    const row = await page.evaluate(() => {
      const gap = document.querySelector(".page .doc-table tr.page-gap");
      const tr = gap?.nextElementSibling;
      if (!tr) return null;
      tr.scrollIntoView({ block: "center" });
      const r = tr.firstElementChild.getBoundingClientRect();
      return { right: r.right, bottom: r.bottom, text: tr.textContent.split(" ")[0] };
    });
    assert.ok(row, "no row under a page break between rows");
    await page.mouse.move(row.right - 5, row.bottom - 3);
    const button = page.locator("button.table-add-row");
    await button.waitFor({ state: "visible" });
    const bb = await button.boundingBox();
    await page.mouse.click(bb.x + bb.width / 2, bb.y + bb.height / 2);
    // The first word of each row's first cell, in the document.
    const rows = await page.evaluate(() => {
      const out = [];
      window.sheetTest.ops.view.state.doc.descendants((n) => {
        if (n.type.name !== "table_row") return true;
        out.push(n.firstChild.textContent.split(" ")[0]);
        return false;
      });
      return out;
    });
    assert.equal(rows.length, 43);
    const at = rows.indexOf(row.text);
    assert.ok(at > 1, `${row.text} is not a row of ${JSON.stringify(rows)}`);
    assert.equal(rows[at + 1], "", `the rows around the one pressed: ${JSON.stringify(rows.slice(at - 1, at + 3))}`);
  });
});

describe("two-sided pages", { timeout: 60000 }, () => {
  before(fresh);

  it("page 2 is shifted by the difference of the inner and outer margins, pages 1 and 3 are not", async () => {
    const margins = { top: 25, bottom: 25, left: 20, right: 40 };
    await load(paras(40, 40), { twoSided: true, margins });
    const d = await drawn();
    assert.ok(d.pages >= 3, `${d.pages} pages`);
    const shift = Math.round((40 * 96) / 25.4) - Math.round((20 * 96) / 25.4);
    const leftOf = (sheet) => Math.min(...d.rects.filter((r) => r.sheet === sheet).map((r) => r.x));
    for (const [sheet, want] of [[0, d.left], [1, d.left + shift], [2, d.left]]) {
      assert.ok(Math.abs(leftOf(sheet) - want) < 1.5, `page ${sheet + 1}'s text starts at ${leftOf(sheet)}, not ${want}`);
    }
  });
});
