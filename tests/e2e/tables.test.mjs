// Tables on the page in Debian's Chromium with real layout: drawing by
// shares, dragging column borders with the pointer, placing on the line.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  ({ origin, page } = site);
});

after(async () => {
  await site?.close();
});

const text = (t) => ({ type: "text", text: t });
const para = (t) => ({ type: "paragraph", content: t ? [text(t)] : [] });
const cell = (t, attrs = {}) => ({ type: "table_cell", attrs, content: [para(t)] });
const table = (rows, attrs = {}) => ({ type: "table", attrs, content: rows.map((r) => ({ type: "table_row", content: r })) });

async function load(content) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => window.sheetTest.zoom.panes.setLevel(1));
  await page.evaluate((c) => window.sheetTest.load(c), content);
  await page.evaluate(() => window.sheetTest.settled(5000));
}

// The first table's cells: their boxes on screen and the stored widths.
const cells = () => page.evaluate(() => {
  const view = window.sheetTest.ops.view;
  const out = [];
  view.state.doc.descendants((n) => {
    if (n.type.spec.tableRole === "cell") out.push({ text: n.textContent, colwidth: n.attrs.colwidth });
    return true;
  });
  const els = [...view.dom.querySelectorAll("table.doc-table td, table.doc-table th")];
  return out.map((c, i) => {
    const r = els[i].getBoundingClientRect();
    return { ...c, left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width };
  });
});

// The width of the longest word drawn in cell `i` of the first table.
const wordWidth = (i, word) => page.evaluate(([i, word]) => {
  const el = document.querySelectorAll("table.doc-table td")[i];
  const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    const at = n.textContent.indexOf(word);
    if (at < 0) continue;
    const r = document.createRange();
    r.setStart(n, at);
    r.setEnd(n, at + word.length);
    return r.getBoundingClientRect().width;
  }
  return null;
}, [i, word]);

async function drag(x0, y, x1) {
  await page.mouse.move(x0 - 20, y);
  await page.mouse.move(x0, y);
  await page.mouse.down();
  for (let k = 1; k <= 8; k++) await page.mouse.move(x0 + ((x1 - x0) * k) / 8, y);
  await page.mouse.up();
}

const long = "Extraordinarily";

describe("tables in real layout", { timeout: 60000 }, () => {
  it("a border between two columns passes width across, never below the longest word, in one undo step", async () => {
    await load([para("Above"), table([[cell(`An ${long} word`, { colwidth: [300] }), cell("short", { colwidth: [300] })]]), para("Below")]);
    const before = await cells();
    assert.ok(await page.evaluate(() => document.querySelector("table.doc-table").classList.contains("by-shares")));
    const y = (before[0].top + before[0].bottom) / 2;
    await drag(before[0].right, y, before[0].left - 200);
    const after = await cells();
    const word = await wordWidth(0, long);
    // The stored width, not only the drawn one: drawing by shares would raise a column stored too narrow.
    assert.ok(after[0].colwidth[0] >= word && after[0].width >= word, `the first column (${after[0].colwidth[0]}, drawn ${after[0].width}) keeps its longest word (${word})`);
    assert.ok(after[0].width < before[0].width - 50, "the first column became narrower");
    assert.ok(Math.abs(after[0].width + after[1].width - (before[0].width + before[1].width)) <= 2, "the width passed to the other column");
    assert.ok(after[0].colwidth[0] < 300 && after[1].colwidth[0] > 300, `both widths written: ${JSON.stringify(after.map((c) => c.colwidth))}`);
    // One undo gives both widths back.
    await page.evaluate(() => window.sheetTest.ops.view.focus());
    await page.keyboard.press("Control+z");
    assert.deepEqual((await cells()).map((c) => c.colwidth), [[300], [300]]);
  });

  it("a release within 2 pixels is a click into the cell, and changes no width", async () => {
    await load([table([[cell("one", { colwidth: [200] }), cell("two", { colwidth: [200] })]])]);
    const before = await cells();
    const y = (before[0].top + before[0].bottom) / 2;
    await drag(before[0].right - 1, y, before[0].right);
    const after = await page.evaluate(() => window.sheetTest.ops.view.state.selection.$from.parent.textContent);
    assert.ok(["one", "two"].includes(after), `caret in a cell: ${after}`);
    assert.deepEqual((await cells()).map((c) => c.colwidth), [[200], [200]]);
  });

  it("a table lacking one width is laid out by the browser", async () => {
    await load([table([[cell("one", { colwidth: [200] }), cell("two")]])]);
    assert.equal(await page.evaluate(() => document.querySelector("table.doc-table").classList.contains("by-shares")), false);
  });

  it("a right-to-left table arms its outer left edge and widens into the free room only", async () => {
    await load([table([[cell("שלום", { colwidth: [150] }), cell("עולם", { colwidth: [150] })]])]);
    const box = await page.evaluate(() => {
      const t = document.querySelector("table.doc-table");
      const r = t.getBoundingClientRect();
      return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, dir: getComputedStyle(t).direction, room: t.parentElement.clientWidth };
    });
    assert.equal(box.dir, "rtl");
    const y = (box.top + box.bottom) / 2;
    const armed = () => page.evaluate(() => document.querySelector(".page.handle-at-start") !== null);
    await page.mouse.move(box.right + 1, y);
    assert.equal(await armed(), false, "the right edge is not the outer edge that is armed");
    await page.mouse.move(box.left + 1, y);
    assert.equal(await armed(), true);
    await drag(box.left + 1, y, box.left - 5000);
    const widths = (await cells()).map((c) => c.colwidth[0]);
    const total = widths.reduce((a, b) => a + b, 0);
    assert.ok(total > 300, `wider: ${widths}`);
    assert.ok(total <= box.room + 1, `within the free room: ${total} of ${box.room}`);
    assert.equal(widths[0], 150, "only the outer column grew");
  });

  it("placing a table that fills the line fits it to its contents, then centres it", async () => {
    await load([table([[cell("a"), cell("b")], [cell("c"), cell("d")]])]);
    await page.click("table.doc-table td");
    const filled = await page.evaluate(() => {
      const t = document.querySelector("table.doc-table");
      return t.getBoundingClientRect().width >= t.parentElement.clientWidth - 2;
    });
    assert.ok(filled, "the table fills the line at first");
    assert.equal(await page.evaluate(() => window.sheetTest.placeTable("center")), true);
    await page.evaluate(() => window.sheetTest.settled(3000));
    const s = await page.evaluate(() => {
      const t = document.querySelector("table.doc-table");
      const r = t.getBoundingClientRect(), w = t.parentElement.getBoundingClientRect();
      return { place: window.sheetTest.ops.view.state.doc.firstChild.attrs.place, gapLeft: r.left - w.left, gapRight: w.right - r.right };
    });
    assert.equal(s.place, "center");
    assert.ok(s.gapLeft > 50 && Math.abs(s.gapLeft - s.gapRight) <= 2, JSON.stringify(s));
    const widths = (await cells()).map((c) => c.colwidth[0]);
    assert.ok(widths.every((w) => w >= 48 && w < 200), `fitted: ${widths}`);
  });

  const refusals = [
    {
      name: "one whose words fill the line",
      content: () => [table([[cell(Array.from({ length: 40 }, (_, i) => `word${i}`).join(" ")), cell(Array.from({ length: 40 }, (_, i) => `more${i}`).join(" "))]])],
      notice: "This table's words fill the line. Drag its outer edge inward to make it narrower, and then it can be placed.",
    },
    {
      name: "one in a float with text beside it",
      content: () => [{ type: "table_float", attrs: { wrap: "l" }, content: [{ type: "caption", content: [text("Cap")] }, table([[cell("a"), cell("b")]])] }, para("Beside")],
      notice: "A table the text runs beside stands at its side. Put it on its own line first, and then it can be placed.",
    },
  ];
  for (const r of refusals) {
    it(`placing refuses ${r.name}, leaving the document unchanged`, async () => {
      await load(r.content());
      await page.click("table.doc-table td");
      const before = await page.evaluate(() => JSON.stringify(window.sheetTest.ops.view.state.doc.toJSON()));
      await page.evaluate(() => window.sheetTest.placeTable("end"));
      const after = await page.evaluate(() => JSON.stringify(window.sheetTest.ops.view.state.doc.toJSON()));
      assert.equal(after, before);
      assert.equal(await page.evaluate(() => window.sheetTest.notices.at(-1)), r.notice);
    });
  }

  const buttonCases = [
    { kind: "row", title: "Add a row here", want: [["a", "b"], ["", ""], ["c", "d"]], caretRow: 1, caretCol: 0 },
    { kind: "column", title: "Add a column here", want: [["a", "", "b"], ["c", "", "d"]], caretRow: 0, caretCol: 1 },
  ];
  for (const b of buttonCases) {
    it(`"${b.title}" appears at the nearest border, draws its guide, adds there and takes the caret`, async () => {
      await load([para("Above the table"), table([[cell("a"), cell("b")], [cell("c"), cell("d")]]), para("Below")]);
      const c = await cells();
      // Near the border below the first row, and near the border after the first column.
      await page.mouse.move(c[0].right - 5, c[0].bottom - 3);
      const button = page.locator(`button.table-add-${b.kind}`);
      await button.waitFor({ state: "visible" });
      assert.equal(await button.getAttribute("title"), b.title);
      const bb = await button.boundingBox();
      await page.mouse.move(bb.x + bb.width / 2, bb.y + bb.height / 2);
      const guide = await page.evaluate(() => {
        const g = document.querySelector(".table-add-guide");
        const r = g.getBoundingClientRect();
        return { shown: !g.hidden, w: r.width, h: r.height, x: r.left, y: r.top };
      });
      assert.ok(guide.shown);
      if (b.kind === "row") assert.ok(guide.h === 2 && Math.abs(guide.y + 1 - c[0].bottom) <= 2, JSON.stringify(guide));
      else assert.ok(guide.w === 2 && Math.abs(guide.x + 1 - c[0].right) <= 2, JSON.stringify(guide));
      await page.mouse.click(bb.x + bb.width / 2, bb.y + bb.height / 2);
      const s = await page.evaluate(() => {
        const st = window.sheetTest.ops.view.state;
        const rows = [];
        st.doc.descendants((n) => {
          if (n.type.name === "table_row") { const r = []; n.forEach((x) => r.push(x.textContent)); rows.push(r); return false; }
          return true;
        });
        const $f = st.selection.$from;
        let d = $f.depth;
        while (d > 0 && !$f.node(d).type.spec.tableRole?.includes("cell")) d--;
        return { rows, row: $f.index(d - 2), col: $f.index(d - 1) };
      });
      assert.deepEqual(s.rows, b.want);
      assert.deepEqual([s.row, s.col], [b.caretRow, b.caretCol]);
    });
  }

  it("the buttons hide 400 ms after the pointer leaves", async () => {
    await load([para("Above the table"), table([[cell("a"), cell("b")]]), para("Below"), ...Array.from({ length: 6 }, () => para("More"))]);
    const c = await cells();
    await page.mouse.move(c[0].right - 5, c[0].bottom - 3);
    await page.locator("button.table-add-row").waitFor({ state: "visible" });
    await page.mouse.move(c[0].left + 10, c[0].bottom + 200);
    const t0 = Date.now();
    await page.waitForTimeout(200);
    assert.equal(await page.locator("button.table-add-row").isVisible(), true, "still there 200 ms after leaving");
    await page.locator("button.table-add-row").waitFor({ state: "hidden", timeout: 2000 });
    assert.ok(Date.now() - t0 >= 380);
  });

  // Where the caret is: the cell's row and column and its text, or the block outside.
  const caret = () => page.evaluate(() => {
    const st = window.sheetTest.ops.view.state;
    const $f = st.selection.$from;
    let d = $f.depth;
    while (d > 0 && !$f.node(d).type.spec.tableRole?.includes("cell")) d--;
    if (d === 0) return { outside: $f.parent.textContent, index: $f.index(0), blocks: st.doc.childCount };
    return { row: $f.index(d - 2), col: $f.index(d - 1), text: $f.node(d).textContent };
  });
  const putCaret = (text, atEnd) => page.evaluate(([text, atEnd]) => {
    const view = window.sheetTest.ops.view;
    let pos = null;
    view.state.doc.descendants((n, p) => {
      if (pos === null && n.isTextblock && n.textContent === text) pos = atEnd ? p + 1 + n.content.size : p + 1;
      return pos === null;
    });
    view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, pos)));
    view.focus();
  }, [text, atEnd]);
  const floatOf = (rows) => ({ type: "table_float", content: [{ type: "caption", content: [text("Cap")] }, table(rows)] });

  it("Enter in an empty last paragraph of the last cell continues after the table's float", async () => {
    const last = { type: "table_cell", content: [para("z"), para("")] };
    await load([floatOf([[cell("a"), cell("b")], [cell("c"), last]]), para("Below")]);
    await page.evaluate(() => {
      const view = window.sheetTest.ops.view;
      let pos = null;
      view.state.doc.descendants((n, p) => {
        if (n.type.name === "paragraph" && n.content.size === 0) pos = p + 1;
        return true;
      });
      view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, pos)));
      view.focus();
    });
    await page.keyboard.press("Enter");
    const s = await page.evaluate(() => window.sheetTest.ops.view.state.doc.toJSON().content.map((n) => n.type));
    assert.deepEqual(s, ["table_float", "paragraph", "paragraph"]);
    assert.deepEqual(await caret(), { outside: "", index: 1, blocks: 3 });
    const lastCell = await page.evaluate(() => window.sheetTest.ops.view.state.doc.firstChild.lastChild.lastChild.lastChild.childCount);
    assert.equal(lastCell, 1, "the empty paragraph left the cell");
  });

  const arrowCases = [
    { name: "Right at a paragraph's end enters the next table's first cell", content: () => [para("Before"), table([[cell("a"), cell("b")]])], at: ["Before", true], key: "ArrowRight", want: { row: 0, col: 0, text: "a" } },
    { name: "in right-to-left text the forward key is Left", content: () => [para("שלום עולם"), table([[cell("א"), cell("ב")]])], at: ["שלום עולם", true], key: "ArrowLeft", want: { row: 0, col: 0, text: "א" } },
    { name: "Left at a paragraph's start enters the table before at its last cell", content: () => [table([[cell("a"), cell("b")], [cell("c"), cell("d")]]), para("After")], at: ["After", false], key: "ArrowLeft", want: { row: 1, col: 1, text: "d" } },
  ];
  for (const a of arrowCases) {
    it(a.name, async () => {
      await load(a.content());
      await putCaret(...a.at);
      await page.keyboard.press(a.key);
      assert.deepEqual(await caret(), a.want);
    });
  }

  it("Up and Down enter the cell nearest the caret's column", async () => {
    await load([para("x"), table([[cell("a"), cell("b"), cell("c")], [cell("d"), cell("e"), cell("f")]]), para("y " + Array.from({ length: 12 }, () => "m".repeat(10)).join(" "))]);
    const c = await cells();
    // The caret in the last paragraph, under the third column.
    const yBox = await page.evaluate(() => {
      const ps = window.sheetTest.ops.view.dom.querySelectorAll(":scope > p");
      const r = ps[ps.length - 1].getBoundingClientRect();
      return { top: r.top, bottom: r.bottom };
    });
    await page.mouse.click((c[2].left + c[2].right) / 2, yBox.top + 4);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const before = await caret();
    assert.ok(before.outside?.startsWith("y "), JSON.stringify(before));
    await page.keyboard.press("ArrowUp");
    assert.deepEqual(await caret(), { row: 1, col: 2, text: "f" });
    // A click at the end of "x" (a click forgets the column kept by Up and Down).
    const xEnd = await page.evaluate(() => {
      const p = window.sheetTest.ops.view.dom.querySelector(":scope > p");
      const r = document.createRange();
      r.selectNodeContents(p);
      const b = r.getBoundingClientRect();
      return { x: b.right - 1, y: (b.top + b.bottom) / 2 };
    });
    await page.mouse.click(xEnd.x, xEnd.y);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    assert.equal((await caret()).outside, "x");
    await page.keyboard.press("ArrowDown");
    assert.deepEqual(await caret(), { row: 0, col: 0, text: "a" });
  });

  const clickCases = [
    { name: "in a cell's padding goes into that cell", point: (c) => ({ x: c[3].left + 3, y: (c[3].top + c[3].bottom) / 2 }), want: { row: 1, col: 1, text: "d" } },
    { name: "just outside the table's side goes into the nearest cell", point: (c) => ({ x: c[1].right + 5, y: (c[1].top + c[1].bottom) / 2 }), want: { row: 0, col: 1, text: "b" } },
    { name: "above the first row goes before the table", point: (c) => ({ x: c[0].left + 20, y: c[0].top - 5 }), want: { outside: "Above", index: 0, blocks: 3 } },
    { name: "below the last row goes after the table", point: (c) => ({ x: c[2].left + 20, y: c[2].bottom + 5 }), want: { outside: "Below", index: 2, blocks: 3 } },
  ];
  for (const k of clickCases) {
    it(`a click within 8 pixels of the cells' edges ${k.name}`, async () => {
      await load([para("Above"), table([[cell("a"), cell("b")], [cell("c"), cell("d")]]), para("Below")]);
      const p = k.point(await cells());
      await page.mouse.click(p.x, p.y);
      assert.deepEqual(await caret(), k.want);
    });
  }

  it("a drag across cells makes a cell selection; one from outside into the table covers it whole", async () => {
    await load([para("Above"), table([[cell("a"), cell("b")], [cell("c"), cell("d")]]), para("Below")]);
    const c = await cells();
    const mid = (r) => ({ x: (r.left + r.right) / 2, y: (r.top + r.bottom) / 2 });
    const drag2 = async (from, to) => {
      await page.mouse.move(from.x, from.y);
      await page.mouse.down();
      for (let k = 1; k <= 6; k++) await page.mouse.move(from.x + ((to.x - from.x) * k) / 6, from.y + ((to.y - from.y) * k) / 6);
      await page.mouse.up();
    };
    await drag2(mid(c[0]), mid(c[3]));
    const sel = await page.evaluate(() => {
      const s = window.sheetTest.ops.view.state.selection;
      let n = 0;
      s.forEachCell?.(() => n++);
      return { type: s.constructor.name, cells: n };
    });
    assert.equal(sel.cells, 4, JSON.stringify(sel));
    const above = await page.evaluate(() => {
      const r = window.sheetTest.ops.view.dom.querySelector(":scope > p").getBoundingClientRect();
      return { x: r.left + 2, y: (r.top + r.bottom) / 2 };
    });
    await drag2(above, mid(c[0]));
    const covered = await page.evaluate(() => {
      const st = window.sheetTest.ops.view.state;
      let table = null;
      st.doc.forEach((n, off) => { if (n.type.name === "table") table = { from: off, to: off + n.nodeSize }; });
      return { from: st.selection.from, to: st.selection.to, table };
    });
    assert.ok(covered.from < covered.table.from && covered.to >= covered.table.to, JSON.stringify(covered));
  });
});
