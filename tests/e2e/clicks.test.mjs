// Where a press lands beside the text, in Debian's Chromium with real
// layout: one table of cases, each a document, a point found from what the
// page drew, and what the press must leave.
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
const para = (t, attrs = {}) => ({ type: "paragraph", attrs, content: t ? [text(t)] : [] });
const heading = (t) => ({ type: "heading", attrs: { level: 2 }, content: [text(t)] });
const display = (tex) => ({ type: "math_display", attrs: { tex } });
const inline = (tex) => ({ type: "math_inline", attrs: { tex } });
// A small square picture of the document's own.
const square = "data:image/svg+xml;base64," + Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><rect width="200" height="200" fill="#48c"/></svg>').toString("base64");
const figure = (caption, attrs = {}) => ({ type: "figure", attrs: { src: square, width: 30, ...attrs }, content: [{ type: "caption", content: caption ? [text(caption)] : [] }] });

async function fresh() {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => window.sheetTest.zoom.panes.setLevel(1));
}

async function load(content) {
  await page.evaluate((c) => window.sheetTest.load(c), content);
  await page.evaluate(() => window.sheetTest.settled(5000));
  await page.evaluate(() => Promise.all([...document.images].map((i) => i.decode().catch(() => {}))));
  await page.evaluate(() => window.sheetTest.settled(3000));
}

// What the page's editor holds after the press.
const summary = () => page.evaluate(() => {
  const s = window.sheetTest.ops.view.state;
  const $h = s.selection.$head;
  return {
    anchor: s.selection.anchor, head: s.selection.head, from: s.selection.from, to: s.selection.to,
    blocks: s.doc.content.content.map((n) => n.type.name),
    parent: $h.parent.type.name, path: Array.from({ length: $h.depth + 1 }, (_, d) => $h.node(d).type.name).join(">"),
    offset: $h.parentOffset, parentSize: $h.parent.content.size, selected: s.doc.textBetween(s.selection.from, s.selection.to),
    json: s.doc.toJSON().content,
    // The presses' own mouse events as the page saw them, and where the keys are.
    ups: window.__ups, focused: window.sheetTest.ops.view.hasFocus(),
  };
});

// Helpers the cases' point finders use in the page.
const helpers = `
  const view = window.sheetTest.ops.view;
  const page = view.dom, pr = page.getBoundingClientRect(), ps = getComputedStyle(page);
  const area = { left: pr.left + parseFloat(ps.paddingLeft), right: pr.right - parseFloat(ps.paddingRight) };
  const box = (sel, i = 0) => page.querySelectorAll(sel)[i].getBoundingClientRect();
  const mid = (r) => (r.top + r.bottom) / 2;
`;
const at = (body) => new Function(`${helpers} ${body}`);

const words = "Some words on a line";
const many = Array.from({ length: 70 }, (_, i) => para(`Paragraph number ${i + 1} of a long document.`));

const cases = [
  {
    name: "the left margin goes to the line's visual start, the right margin to its end",
    content: [para(words)],
    point: at(`const r = box("p"); return { x: area.left - 40, y: mid(r) };`),
    check: (s) => assert.equal(s.offset, 0),
  },
  {
    name: "the right margin goes to the line's visual end",
    content: [para(words)],
    point: at(`const r = box("p"); return { x: area.right + 40, y: mid(r) };`),
    check: (s) => assert.equal(s.offset, words.length),
  },
  {
    name: "the left margin of a right-to-left line goes to its end, the left end on the screen",
    content: [para("שלום לכל החברים", { dir: "rtl" })],
    point: at(`const r = box("p"); return { x: area.left - 40, y: mid(r) };`),
    check: (s) => assert.equal(s.offset, "שלום לכל החברים".length),
  },
  {
    name: "the upper part of a page gap goes to the end of the page above",
    content: many,
    point: at(`page.querySelector(".page-gap").scrollIntoView({ block: "center" }); const g = box(".page-gap"); return { x: (area.left + area.right) / 2, y: g.top + 4 };`),
    check: (s, before) => {
      assert.equal(s.parent, "paragraph");
      assert.equal(s.offset, s.parentSize);
      assert.equal(s.head, before.lastAboveGap);
    },
    prepare: () => page.evaluate(() => {
      const view = window.sheetTest.ops.view;
      const gap = view.dom.querySelector(".page-gap");
      // The last text block that ends above the gap.
      const pos = view.posAtDOM(gap, 0);
      const $p = view.state.doc.resolve(pos);
      return { lastAboveGap: $p.nodeBefore ? pos - 1 : null };
    }),
  },
  {
    name: "the lower part of a page gap goes to the first text of the next sheet",
    content: many,
    point: at(`page.querySelector(".page-gap").scrollIntoView({ block: "center" }); const g = box(".page-gap"); const next = [...page.querySelectorAll(".page-sheet")].map((s) => s.getBoundingClientRect()).find((s) => s.top > g.top && s.top < g.bottom); return { x: (area.left + area.right) / 2, y: next.top + 3 };`),
    prepare: () => page.evaluate(() => {
      const view = window.sheetTest.ops.view;
      const gap = view.dom.querySelector(".page-gap");
      const pos = view.posAtDOM(gap, 0);
      return { firstAfterGap: pos + 1 };
    }),
    check: (s, before) => {
      assert.equal(s.parent, "paragraph");
      assert.ok(Math.abs(s.head - before.firstAfterGap) <= 60, `head ${s.head} near ${before.firstAfterGap}`);
      assert.ok(s.head >= before.firstAfterGap - 1, "on the next sheet");
    },
  },
  {
    name: "beside a displayed formula a double click makes one new paragraph after it",
    content: [para("Before"), display("E = mc^2"), display("a^2 + b^2 = c^2")],
    point: at(`const r = box(".math-block"); return { x: area.right - 4, y: mid(r), clicks: 2 };`),
    check: (s) => {
      assert.deepEqual(s.blocks, ["paragraph", "math_display", "paragraph", "math_display"]);
      assert.equal(s.parent, "paragraph");
      assert.equal(s.head, 1 + "Before".length + 1 + 1 + 1);
    },
  },
  {
    name: "beside a displayed formula that ends a list item the new paragraph goes into the item",
    content: [{ type: "bullet_list", content: [{ type: "list_item", content: [para("An item"), display("x + y")] }] }, para("After")],
    point: at(`const r = box(".math-block"); return { x: area.right - 4, y: mid(r) };`),
    check: (s) => {
      assert.equal(s.path, "doc>bullet_list>list_item>paragraph");
      assert.deepEqual(s.json[0].content[0].content.map((n) => n.type), ["paragraph", "math_display", "paragraph"]);
    },
  },
  {
    name: "between two close blocks, the nearer block's facing line",
    content: [heading("A heading"), para(words)],
    point: at(`const a = box("h2"), b = box("p"); if (b.top - a.bottom < 3) throw new Error("no room between blocks"); return { x: (area.left + area.right) / 2, y: b.top - 1 };`),
    check: (s) => assert.equal(s.parent, "paragraph"),
  },
  {
    name: "below a last block that is no text, an appended paragraph",
    content: [para("Text"), display("\\int_0^1 x\\,dx")],
    point: at(`const r = box(".math-block"); return { x: (area.left + area.right) / 2, y: r.bottom + 20 };`),
    check: (s) => {
      assert.deepEqual(s.blocks, ["paragraph", "math_display", "paragraph"]);
      assert.equal(s.parent, "paragraph");
      assert.equal(s.parentSize, 0);
    },
  },
  {
    name: "a new paragraph takes the layout of the text block before it",
    content: [para("Quoted", { layout: "Quote" }), display("x")],
    point: at(`const r = box(".math-block"); return { x: (area.left + area.right) / 2, y: r.bottom + 20 };`),
    check: (s) => assert.equal(s.json[2].attrs.layout, "Quote"),
  },
  {
    name: "no paragraph is made where a text block already stands after the formula",
    content: [para("Text"), display("x = 1"), para("Following")],
    point: at(`const r = box(".math-block"); return { x: area.right - 4, y: mid(r) };`),
    check: (s) => {
      assert.deepEqual(s.blocks, ["paragraph", "math_display", "paragraph"]);
      assert.equal(s.head, 1 + 4 + 1 + 1 + 1);
    },
  },
  {
    name: "4 pixels left of an inline formula in a left-to-right line: before it",
    content: [{ type: "paragraph", content: [text("ab "), inline("\\alpha"), text(" cd")] }],
    point: at(`const r = box(".math-inline"); return { x: r.left - 3, y: mid(r) };`),
    check: (s) => assert.equal(s.head, 4),
  },
  {
    name: "4 pixels right of an inline formula: after it",
    content: [{ type: "paragraph", content: [text("ab "), inline("\\alpha"), text(" cd")] }],
    point: at(`const r = box(".math-inline"); return { x: r.right + 3, y: mid(r) };`),
    check: (s) => assert.equal(s.head, 5),
  },
  ...[
    // Two formulas a space apart: at the facing edges, on either side of
    // the space, the caret goes between them (after the first), in both
    // directions; at the far edge the press is the formula's own.
    ["ltr", "the first's right edge", "r0.right - 1", 5],
    ["ltr", "the second's left edge", "r1.left + 1", 5],
    ["rtl", "the first's left edge", "r0.left + 1", 5],
  ].map(([dir, where, x, head]) => ({
    name: `between two neighbouring inline formulas (${dir}), at ${where}: between them`,
    content: [{ type: "paragraph", attrs: { dir }, content: [text(dir === "rtl" ? "אב " : "ab "), inline("\\alpha"), text(" "), inline("\\beta"), text(dir === "rtl" ? " גד" : " cd")] }],
    point: at(`const r0 = box(".math-inline", 0), r1 = box(".math-inline", 1); return { x: ${x}, y: mid(r0) };`),
    // A caret, not the formula chosen (whose selection also ends there).
    check: (s) => assert.deepEqual({ from: s.from, to: s.to, parent: s.parent }, { from: head, to: head, parent: "paragraph" }),
  })),
  {
    name: "a figure's number label puts the caret into its caption",
    content: [para("Text"), figure("A caption"), para("After")],
    point: at(`const r = box(".figure-label"); return { x: (r.left + r.right) / 2, y: mid(r) };`),
    check: (s) => assert.equal(s.parent, "caption"),
  },
  {
    name: "30 pixels right of a centred picture makes a new paragraph after it",
    content: [para("Text"), figure("")],
    point: at(`const r = box(".figure-frame"); return { x: r.right + 30, y: mid(r) };`),
    check: (s) => {
      assert.deepEqual(s.blocks, ["paragraph", "figure", "paragraph"]);
      assert.equal(s.parent, "paragraph");
    },
  },
  {
    name: "10 pixels right of a centred picture makes none",
    content: [para("Text"), figure("")],
    point: at(`const r = box(".figure-frame"); return { x: r.right + 10, y: mid(r) };`),
    check: (s) => assert.deepEqual(s.blocks, ["paragraph", "figure"]),
  },
  {
    name: "Shift-click on a figure extends the selection over the whole figure",
    content: [para("Text"), figure("Cap"), para("After")],
    prepare: () => page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      view.focus();
      view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, 3)));
      return { figEnd: 6 + view.state.doc.child(1).nodeSize };
    }),
    point: at(`const r = box(".figure-frame"); return { x: (r.left + r.right) / 2, y: mid(r), shift: true };`),
    check: (s, before) => {
      assert.equal(s.anchor, 3);
      assert.ok(s.head >= before.figEnd, `head ${s.head} past the figure's end ${before.figEnd}`);
    },
  },
  {
    name: "a double click on a Hebrew word selects the word",
    content: [para("שלום עולם ומלואו", { dir: "rtl" })],
    point: at(`const t = page.querySelector("p").firstChild; const r = document.createRange(); r.setStart(t, 6); r.setEnd(t, 7); const b = r.getBoundingClientRect(); return { x: (b.left + b.right) / 2, y: mid(b), clicks: 2 };`),
    check: (s) => assert.equal(s.selected, "עולם"),
  },
  {
    name: "a triple click selects the text block",
    content: [para("שלום עולם ומלואו", { dir: "rtl" }), para("next")],
    point: at(`const t = page.querySelector("p").firstChild; const r = document.createRange(); r.setStart(t, 6); r.setEnd(t, 7); const b = r.getBoundingClientRect(); return { x: (b.left + b.right) / 2, y: mid(b), clicks: 3 };`),
    check: (s) => assert.equal(s.selected, "שלום עולם ומלואו"),
  },
  ...[
    [2, "a double click on a word selects the word when the page is held up before the second press", "beta"],
    [3, "a triple click selects the text block when the page is held up before the second and the third press", "alpha beta gamma"],
  ].map(([clicks, name, selected]) => ({
    name,
    content: [para("alpha beta gamma"), para("next")],
    point: at(`const t = page.querySelector("p").firstChild; const r = document.createRange(); r.setStart(t, 7); r.setEnd(t, 8); const b = r.getBoundingClientRect(); return { x: (b.left + b.right) / 2, y: mid(b), clicks: ${clicks}, busy: 700 };`),
    check: (s) => assert.equal(s.selected, selected),
  })),
  {
    name: "a press outside the page, left of a line, goes to that line's visual start",
    content: [para("First line"), para(words)],
    point: at(`const r = box("p", 1); return { x: pr.left - 12, y: mid(r) };`),
    check: (s) => {
      assert.equal(s.head, 1 + "First line".length + 2);
    },
  },
  {
    // The caret lands while the browser's own handling of the press (the
    // focus leaving the editor) is refused, and the rest of the page still
    // sees each press.
    name: "a triple press outside the page leaves the caret there, the keys in the editor, and the presses' mouse events to the page",
    content: [para("First line"), para(words)],
    point: at(`const r = box("p", 1); return { x: pr.left - 12, y: mid(r), clicks: 3 };`),
    check: (s) => {
      assert.deepEqual([s.from, s.to], [1 + "First line".length + 2, 1 + "First line".length + 2]);
      assert.deepEqual(s.ups, [1, 2, 3]);
      assert.equal(s.focused, true);
    },
  },
];

describe("click rules in Chromium", { timeout: 60000 }, () => {
  for (const c of cases) {
    it(c.name, async () => {
      await fresh();
      await load(c.content);
      const before = c.prepare ? await c.prepare() : {};
      const p = await page.evaluate(c.point);
      await page.evaluate(() => {
        window.__ups = [];
        addEventListener("mouseup", (e) => window.__ups.push(e.detail), true);
      });
      if (p.x < 0) throw new Error(`the point lies off the screen (${p.x})`);
      if (p.busy) {
        // Every press after the first finds the page busy before any of
        // its handlers, as a loaded machine holds it up between presses.
        await page.evaluate((ms) => {
          let presses = 0;
          window.__handled = 0;
          addEventListener("pointerdown", () => {
            if (presses++ > 0) for (const end = performance.now() + ms; performance.now() < end; );
          }, true);
          addEventListener("mouseup", () => window.__handled++, true);
        }, p.busy);
      }
      if (p.shift) await page.keyboard.down("Shift");
      await page.mouse.click(p.x, p.y, { clickCount: p.clicks ?? 1 });
      if (p.shift) await page.keyboard.up("Shift");
      // The presses reach a busy page late: read once the last was handled.
      if (p.busy) await page.waitForFunction((n) => window.__handled >= n, p.clicks, { timeout: 10000 });
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      c.check(await summary(), before);
    });
  }
});

// The middle of the `n`th appearance (from 0) of `word` in the `i`th paragraph, on the screen.
const wordPoint = (i, word) => page.evaluate(([k, w]) => {
  const t = window.sheetTest.ops.view.dom.querySelectorAll("p")[k].firstChild;
  const at = t.data.indexOf(w);
  const r = document.createRange();
  r.setStart(t, at); r.setEnd(t, at + w.length);
  const b = r.getBoundingClientRect();
  return { x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2 };
}, [i, word]);

// The document positions of `word` in the `i`th top-level paragraph.
const wordSpan = (content, i, word) => {
  let start = 0;
  for (let k = 0; k < i; k++) start += content[k].content[0].text.length + 2;
  const at = content[i].content[0].text.indexOf(word);
  return { from: start + 1 + at, to: start + 1 + at + word.length };
};

describe("dragging a selection in Chromium", { timeout: 60000 }, () => {
  it("scrolls the pane while the pointer is held below its foot, the selection following, and stops on release", async () => {
    await fresh();
    await load(many);
    const band = await page.evaluate(() => {
      const pane = window.sheetTest.ops.view.dom.closest(".editor-wrap");
      const r = pane.getBoundingClientRect();
      return { top: r.top + pane.clientTop, bottom: r.top + pane.clientTop + pane.clientHeight, window: innerHeight };
    });
    assert.ok(band.window - band.bottom >= 16, `room below the pane (${band.bottom} of ${band.window})`);
    const start = await wordPoint(2, "number");
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    await page.mouse.move(start.x + 30, band.bottom - 20, { steps: 4 });
    // 14 px below the foot: 300 + 30 × 14 = 720 px/s.
    await page.mouse.move(start.x + 30, band.bottom + 14, { steps: 2 });
    // Read in a frame, after the drag's own step of that frame: the browser's
    // own selection may run ahead of the pointer between frames, and each
    // frame's step brings it back to the band's edge.
    const read = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done((() => {
      const { view } = window.sheetTest.ops;
      const pane = view.dom.closest(".editor-wrap");
      const c = view.coordsAtPos(view.state.selection.head);
      // The last line of text drawn above the pane's foot, as the browser lays it out.
      const foot = pane.getBoundingClientRect().top + pane.clientTop + pane.clientHeight;
      const r = document.createRange();
      let last = null;
      for (const p of view.dom.querySelectorAll("p")) {
        r.selectNodeContents(p);
        for (const x of r.getClientRects()) if (x.width > 0 && x.top < foot - 1 && (!last || x.top > last.top)) last = { top: x.top, bottom: x.bottom };
      }
      return { at: performance.now(), top: pane.scrollTop, anchor: view.state.selection.anchor, head: view.state.selection.head, headMid: (c.top + c.bottom) / 2, last, domText: getSelection().toString().length };
    })()))));
    const first = await read();
    await page.waitForTimeout(700);
    const held = await read();
    const moved = held.top - first.top;
    const seconds = (held.at - first.at) / 1000;
    assert.ok(moved > 60, `the pane scrolled ${moved} px in ${seconds} s`);
    // A frame on either side of the two readings may count up to 50 ms from outside them.
    assert.ok(moved <= 720 * (seconds + 0.1) + 2, `no faster than 720 px/s: ${moved} px in ${seconds} s`);
    // The selection grew with it, its head on the last line drawn above the
    // band's foot (the end of the text above, where the foot is blank), and
    // the page shows it.
    assert.equal(held.anchor, first.anchor);
    assert.ok(held.head > first.head, `the head went on from ${first.head} to ${held.head}`);
    assert.ok(held.headMid >= held.last.top && held.headMid <= held.last.bottom, `the head (${held.headMid}) on the last line above the foot (${JSON.stringify(held.last)})`);
    assert.ok(held.domText > 200, `the page's selection shows it (${held.domText} characters)`);
    await page.mouse.up();
    const released = await read();
    await page.waitForTimeout(300);
    const later = await read();
    assert.equal(later.top, released.top, "releasing stops the scroll");
  });

  const words = "alpha beta gamma delta epsilon";
  const three = [para(`The first ${words} block`), para(`A second ${words} block`), para(`The third ${words} block`)];
  const drags = [
    { name: "after a double click, on by whole words", clicks: 2, from: [1, "beta"], to: [1, "delta"], want: { anchor: wordSpan(three, 1, "beta").from, head: wordSpan(three, 1, "delta").to } },
    { name: "after a double click, back by whole words", clicks: 2, from: [1, "delta"], to: [1, "beta"], want: { anchor: wordSpan(three, 1, "delta").to, head: wordSpan(three, 1, "beta").from } },
    { name: "after a triple click, on by whole blocks", clicks: 3, from: [0, "gamma"], to: [2, "beta"], want: { anchor: 1, head: wordSpan(three, 2, "block").to } },
  ];
  for (const d of drags) {
    it(`extends a drag ${d.name}`, async () => {
      await fresh();
      await load(three);
      const a = await wordPoint(...d.from);
      // Just inside the target word's middle letter, not at its edge.
      const b = await wordPoint(...d.to);
      await page.mouse.move(a.x, a.y);
      for (let n = 1; n < d.clicks; n++) {
        await page.mouse.down({ clickCount: n });
        await page.mouse.up({ clickCount: n });
      }
      await page.mouse.down({ clickCount: d.clicks });
      await page.mouse.move(b.x, b.y, { steps: 6 });
      await page.mouse.up({ clickCount: d.clicks });
      const s = await summary();
      assert.deepEqual({ anchor: s.anchor, head: s.head }, d.want, `selected "${s.selected}"`);
    });
  }
});
