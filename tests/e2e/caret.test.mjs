// The drawn caret in Debian's Chromium with real layout: where it stands in
// mixed-direction lines, which side it takes after Home, End and a click,
// its size, and when it hides.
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

const para = (text, attrs = {}) => ({ type: "paragraph", attrs, content: text ? [{ type: "text", text }] : [] });

// A new page at zoom 1, whatever zoom an earlier test stored.
async function fresh() {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => window.sheetTest.zoom.panes.setLevel(1));
  await page.waitForFunction(() => Math.abs(window.sheetTest.ops.view.dom.getBoundingClientRect().width - window.sheetTest.ops.view.dom.offsetWidth) < 0.5);
}

// Loads blocks, lets the pages settle, focuses the editor and puts the caret at `at`.
async function loadAt(content, at, attrs) {
  await page.evaluate(([c, a]) => window.sheetTest.load(c, a), [content, attrs ?? {}]);
  await page.evaluate(() => window.sheetTest.settled(5000));
  await page.evaluate((pos) => {
    const { view } = window.sheetTest.ops;
    view.focus();
    const { TextSelection } = window.sheetTest.pm;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)));
  }, at);
  await drawnCaret();
}

// The drawn caret's box once it is shown and placed (two frames after a change).
async function drawnCaret() {
  await page.waitForFunction(() => {
    const c = document.querySelector(".doc-caret");
    return c && !c.hidden;
  });
  await page.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    // A caret gliding to its place is measured once it is there.
    const c = document.querySelector(".doc-caret");
    await Promise.all(c.getAnimations().filter((a) => a.transitionProperty).map((a) => a.finished.catch(() => {})));
  });
  return page.evaluate(() => {
    const r = document.querySelector(".doc-caret").getBoundingClientRect();
    return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height, mid: (r.left + r.right) / 2 };
  });
}

const caretShown = () => page.evaluate(() => {
  const c = document.querySelector(".doc-caret");
  return { shown: !!c && !c.hidden, editorClass: window.sheetTest.ops.view.dom.classList.contains("drawn-caret") };
});

// The leftmost and rightmost drawn text edges of the first paragraph's
// last line, measured with a DOM range.
const lineEdges = () => page.evaluate(() => {
  const p = window.sheetTest.ops.view.dom.querySelector("p");
  const r = document.createRange();
  r.selectNodeContents(p);
  const rects = [...r.getClientRects()].filter((x) => x.width > 0);
  const bottom = Math.max(...rects.map((x) => x.bottom));
  const last = rects.filter((x) => x.bottom > bottom - 4);
  return { left: Math.min(...last.map((x) => x.left)), right: Math.max(...last.map((x) => x.right)) };
});

describe("the drawn caret in Chromium", { timeout: 60000 }, () => {
  it("stands at the left visual end of a right-to-left paragraph ending in an English word", async () => {
    await fresh();
    const text = "שלום לכל החברים world";
    await loadAt([para(text, { dir: "rtl" })], 1 + text.length);
    const caret = await drawnCaret();
    const edges = await lineEdges();
    assert.ok(Math.abs(caret.mid - edges.left) <= 2, `caret at ${caret.mid}, line's left end at ${edges.left}`);
    // The browser's own caret is hidden while the drawn one is shown.
    const color = await page.evaluate(() => getComputedStyle(window.sheetTest.ops.view.dom).caretColor);
    assert.match(color, /rgba\(0, 0, 0, 0\)|transparent/);
  });

  it("has the font's height for a line of text, and 1.5 × max(1, zoom) pixels of width", async () => {
    await fresh();
    await loadAt([para("A line of plain text")], 3);
    // The browser's own box for "Hg" in the paragraph's font, at actual size.
    const font = await page.evaluate(() => {
      const s = getComputedStyle(window.sheetTest.ops.view.dom.querySelector("p"));
      const probe = document.createElement("span");
      probe.textContent = "Hg";
      Object.assign(probe.style, { position: "absolute", lineHeight: "normal", fontFamily: s.fontFamily, fontSize: s.fontSize });
      document.body.appendChild(probe);
      const h = probe.getBoundingClientRect().height;
      probe.remove();
      return h;
    });
    const at1 = await drawnCaret();
    assert.ok(Math.abs(at1.height - font) < 0.6, `height ${at1.height}, font ${font}`);
    assert.ok(Math.abs(at1.width - 1.5) < 0.05, `width ${at1.width}`);
    // Beside a formula much taller than the text the measured box stands
    // (the caret spans the formula); beside a short one, the font's height.
    for (const tex of ["\\frac{\\frac{a}{b}}{\\frac{c}{d}}", "x"]) {
      await loadAt([{ type: "paragraph", content: [{ type: "text", text: "so " }, { type: "math_inline", attrs: { tex } }, { type: "text", text: " holds" }] }], 5);
      const formula = await page.evaluate(() => document.querySelector(".math-inline").getBoundingClientRect().height);
      const beside = await drawnCaret();
      const want = formula / font > 1.4 ? formula : font;
      if (tex !== "x") assert.ok(formula / font > 1.4, `a tall formula (${formula})`);
      assert.ok(Math.abs(beside.height - want) < 0.6, `beside ${tex}: ${beside.height}, font ${font}, formula ${formula}`);
    }
    await loadAt([para("A line of plain text")], 3);
    // At half size the caret keeps its width; at twice, it doubles.
    for (const [level, width] of [[0.5, 1.5], [2, 3]]) {
      await page.evaluate((l) => window.sheetTest.zoom.panes.setLevel(l), level);
      await page.waitForFunction((l) => Math.abs(window.sheetTest.ops.view.dom.getBoundingClientRect().width / window.sheetTest.ops.view.dom.offsetWidth - l) < 0.01, level);
      await page.waitForFunction((w) => Math.abs(document.querySelector(".doc-caret").getBoundingClientRect().width - w) < 0.05, width);
      const c = await drawnCaret();
      assert.ok(Math.abs(c.height - font * level) < 1, `height ${c.height} at zoom ${level}`);
    }
  });

  it("takes the next line's start after Home and the line's end after End where a line wraps", async () => {
    await fresh();
    const words = Array.from({ length: 40 }, (_, i) => `word${i}`).join(" ");
    await loadAt([para(words)], 1);
    // The first visual line's end, where the second begins.
    const lines = await page.evaluate(() => {
      const t = window.sheetTest.ops.view.dom.querySelector("p").firstChild;
      const r = document.createRange();
      const tops = [];
      for (let i = 0; i < t.length; i++) {
        r.setStart(t, i); r.setEnd(t, i + 1);
        const b = r.getBoundingClientRect();
        if (!tops.length || b.top > tops[tops.length - 1].top + 2) tops.push({ i, top: b.top, left: b.left });
      }
      return tops;
    });
    assert.ok(lines.length >= 2, "the paragraph wraps");
    await page.keyboard.press("End");
    const end = await drawnCaret();
    assert.ok(Math.abs(end.top - lines[0].top) < Math.abs(end.top - lines[1].top), `End stays on the first line (${end.top})`);
    // Down to the second line, then Home: its start, not the first line's end.
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("Home");
    const home = await drawnCaret();
    assert.ok(Math.abs(home.top - lines[1].top) < Math.abs(home.top - lines[0].top), `Home is on the second line (${home.top})`);
    assert.ok(Math.abs(home.mid - lines[1].left) <= 2, `at its start (${home.mid} vs ${lines[1].left})`);
  });

  it("after a click takes the side nearer the pointer where the sides stand apart", async () => {
    await fresh();
    const text = "שלום abc עולם";
    const at = 1 + "שלום abc".length;
    await loadAt([para(text, { dir: "rtl" })], at);
    const sides = await page.evaluate((n) => {
      const t = window.sheetTest.ops.view.dom.querySelector("p").firstChild;
      const r = document.createRange();
      r.setStart(t, n - 1); r.setEnd(t, n);
      const c = r.getBoundingClientRect();
      r.setStart(t, n); r.setEnd(t, n + 1);
      const space = r.getBoundingClientRect();
      return { beforeX: c.right, afterX: space.right, y: (c.top + c.bottom) / 2 };
    }, "שלום abc".length);
    assert.ok(Math.abs(sides.beforeX - sides.afterX) > 4, "the sides stand apart");
    // Without a hint, the side nearer the caret drawn last: the "before" side here.
    const plain = await drawnCaret();
    assert.ok(Math.abs(plain.mid - sides.beforeX) <= 1.5, `plain ${plain.mid} vs ${sides.beforeX}`);
    // A press just beside the space's right edge lands at the same position, drawn there.
    await page.mouse.click(sides.afterX + 1, sides.y);
    await page.waitForFunction((w) => window.sheetTest.ops.view.state.selection.head === w, at);
    await page.waitForFunction((x) => {
      const r = document.querySelector(".doc-caret").getBoundingClientRect();
      return Math.abs((r.left + r.right) / 2 - x) <= 1.5;
    }, sides.afterX);
  });

  it("hides during composition, without focus and when read-only, and the editor loses drawn-caret", async () => {
    await fresh();
    await loadAt([para("Some text")], 3);
    assert.deepEqual(await caretShown(), { shown: true, editorClass: true });
    await page.evaluate(() => window.sheetTest.ops.view.dom.blur());
    await page.waitForFunction(() => document.querySelector(".doc-caret").hidden);
    assert.deepEqual(await caretShown(), { shown: false, editorClass: false });
    await page.evaluate(() => window.sheetTest.ops.view.focus());
    await drawnCaret();
    const cdp = await page.context().newCDPSession(page);
    try {
      await cdp.send("Input.imeSetComposition", { text: "ש", selectionStart: 1, selectionEnd: 1 });
      await page.waitForFunction(() => document.querySelector(".doc-caret").hidden);
      assert.deepEqual(await caretShown(), { shown: false, editorClass: false });
      await cdp.send("Input.insertText", { text: "ש" });
    } finally {
      await cdp.detach();
    }
    await drawnCaret();
    await page.evaluate(() => window.sheetTest.ops.setReadOnly(true));
    await page.waitForFunction(() => document.querySelector(".doc-caret").hidden);
    assert.deepEqual(await caretShown(), { shown: false, editorClass: false });
  });

  it("notes in the trail, with detailed recording on, a Backspace at the document's start that changed nothing", async () => {
    await page.goto(`${origin}/`);
    await page.evaluate(() => localStorage.setItem("tessarel.detailedRecording", "on"));
    try {
      await fresh();
      await loadAt([para("First"), para("Second")], 1);
      await page.keyboard.press("Backspace");
      const line = await page.waitForFunction(() => window.sheetTest.trail().find((l) => l.includes("Backspace changed nothing: ")));
      assert.match(await line.jsonValue(), /\d\d:\d\d:\d\d Backspace changed nothing: caret in paragraph; the page's caret in p\.doc-p › div\.ProseMirror; the keys on div\.ProseMirror$/);
    } finally {
      await page.evaluate(() => localStorage.removeItem("tessarel.detailedRecording"));
    }
  });
});

const square = "data:image/svg+xml;base64," + Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200"><rect width="200" height="200" fill="#48c"/></svg>').toString("base64");

// The selection, the drawn caret's middle (null while hidden) and the text
// block the caret is in.
const where = () => page.evaluate(() => {
  const sel = window.sheetTest.ops.view.state.selection;
  const c = document.querySelector(".doc-caret");
  const r = c.getBoundingClientRect();
  return { head: sel.head, anchor: sel.anchor, empty: sel.empty, block: sel.$head.parent.type.name, x: c.hidden ? null : (r.left + r.right) / 2, top: r.top };
});

// Presses a key and waits until the selection moved and the caret stands still.
async function press(key) {
  const before = await page.evaluate(() => window.sheetTest.ops.view.state.selection.toJSON());
  await page.keyboard.press(key);
  await page.waitForFunction((b) => JSON.stringify(window.sheetTest.ops.view.state.selection.toJSON()) !== JSON.stringify(b), before).catch(() => {});
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(r)))));
  const c = await page.$(".doc-caret");
  if (c && !(await c.evaluate((e) => e.hidden))) await drawnCaret();
  return where();
}

describe("keys that move the caret by lines, screens and blocks", { timeout: 90000 }, () => {
  it("repeated Down keeps the first column through short lines, a displayed formula and a figure, and Up comes back", async () => {
    await fresh();
    const long = (t) => para(`${t} runs on long enough to reach the column far inside it`);
    const content = [
      long("The first line"), para("Short"), long("Another line"),
      { type: "math_display", attrs: { tex: "E = mc^2" } },
      long("After the formula it"),
      { type: "figure", attrs: { src: square, width: 30 }, content: [{ type: "caption", content: [{ type: "text", text: "Cap" }] }] },
      long("Past the figure it"),
    ];
    await loadAt(content, 31);
    const start = await where();
    const seen = [];
    for (let i = 0; i < 8 && seen.filter((s) => s.block === "paragraph").length < 5; i++) seen.push(await press("ArrowDown"));
    const landed = seen.filter((s) => s.x !== null);
    const lines = landed.map((s) => s.block);
    assert.deepEqual(lines.filter((b, i) => b !== lines[i - 1]), ["paragraph", "caption", "paragraph"], JSON.stringify(seen));
    // The long lines reach the column: the caret stands there, within half a letter.
    const blocks = await page.evaluate(() => [...window.sheetTest.ops.view.dom.querySelectorAll("p")].map((p) => p.textContent));
    for (const s of landed) {
      const text = await page.evaluate((h) => window.sheetTest.ops.view.state.doc.resolve(h).parent.textContent, s.head);
      if (text.length > 40) assert.ok(Math.abs(s.x - start.x) <= 5, `on "${text.slice(0, 20)}…" at ${s.x}, the column at ${start.x}`);
      else {
        // A line too short for the column: its end.
        const end = await page.evaluate((h) => window.sheetTest.ops.view.state.doc.resolve(h).end(), s.head);
        assert.equal(s.head, end, `on the short line "${text}"`);
      }
    }
    assert.ok(blocks.length >= 5);
    // Back up to the first line: the very place the first press left.
    let back = await where();
    for (let i = 0; i < 12 && back.head !== start.head; i++) back = await press("ArrowUp");
    assert.equal(back.head, start.head);
    assert.ok(Math.abs(back.x - start.x) <= 1.5);
  });

  it("Page Down moves the pane by its height less two lines and keeps the caret's place on the screen", async () => {
    await fresh();
    const content = Array.from({ length: 120 }, (_, i) => para(`Line ${i + 1} of a long document, with enough words to fill a fair part of the line`));
    await loadAt(content, 5);
    const pane = () => page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      let el = view.dom;
      while (el && !(getComputedStyle(el).overflowY.match(/auto|scroll/) && el.scrollHeight > el.clientHeight)) el = el.parentElement;
      el = el ?? document.scrollingElement;
      return { top: el.scrollTop, height: el.clientHeight, line: parseFloat(getComputedStyle(view.dom.querySelector("p")).lineHeight) * (view.dom.getBoundingClientRect().height / view.dom.offsetHeight) };
    });
    const before = await pane();
    const from = await where();
    const after = await press("PageDown");
    const moved = await pane();
    const want = before.height - 2 * before.line;
    assert.ok(Math.abs(moved.top - before.top - want) <= 3, `moved ${moved.top - before.top}, the pane ${before.height} less two lines of ${before.line}`);
    // The caret stands on the line now at its old height on the screen, at its column.
    assert.ok(after.head > from.head);
    assert.ok(Math.abs(after.top - from.top) <= before.line, `caret at ${after.top}, was at ${from.top}`);
    assert.ok(Math.abs(after.x - from.x) <= 5, `caret x ${after.x}, was ${from.x}`);
  });

  it("Ctrl+Up and Ctrl+Down go to block starts, with Shift extending", async () => {
    await fresh();
    const content = [para("First block of text"), { type: "heading", attrs: { level: 2 }, content: [{ type: "text", text: "A heading" }] }, para("Third block"), para("Fourth")];
    // Block starts: 1, 22, 33, 46.
    const starts = await page.evaluate((c) => { window.sheetTest.load(c, {}); const d = window.sheetTest.ops.view.state.doc; const s = []; d.forEach((n, off) => s.push(off + 1)); return s; }, content);
    const cases = [
      { at: starts[1] + 4, key: "Control+ArrowDown", head: starts[2], anchor: starts[2] },
      { at: starts[1] + 4, key: "Control+ArrowUp", head: starts[1], anchor: starts[1] },
      { at: starts[1], key: "Control+ArrowUp", head: starts[0], anchor: starts[0] },
      { at: starts[0] + 3, key: "Shift+Control+ArrowDown", head: starts[1], anchor: starts[0] + 3 },
      { at: starts[3] + 2, key: "Shift+Control+ArrowUp", head: starts[3], anchor: starts[3] + 2 },
    ];
    for (const c of cases) {
      await loadAt(content, c.at);
      const s = await press(c.key);
      assert.deepEqual({ head: s.head, anchor: s.anchor }, { head: c.head, anchor: c.anchor }, `${c.key} from ${c.at}`);
    }
  });
});

// The pane the document scrolls in, its scroll margins, and the drawn caret's box.
const paneNow = () => page.evaluate(() => {
  const { view } = window.sheetTest.ops;
  const pane = view.dom.closest(".editor-wrap");
  const px = (n) => parseFloat(getComputedStyle(pane).getPropertyValue(n)) || 0;
  const r = pane.getBoundingClientRect();
  const c = document.querySelector(".doc-caret").getBoundingClientRect();
  return {
    scrollTop: pane.scrollTop,
    bandTop: r.top + pane.clientTop + px("--chrome-top") + 24,
    bandBottom: r.top + pane.clientTop + pane.clientHeight - px("--chrome-bottom") - 0.25 * pane.clientHeight,
    caret: { top: c.top, bottom: c.bottom },
  };
});

describe("scrolling the pane", { timeout: 90000 }, () => {
  it("keeps the caret inside the scroll margins while typing at the pane's foot", async () => {
    await fresh();
    const content = Array.from({ length: 60 }, (_, i) => para(`Paragraph ${i + 1} of words`));
    await loadAt(content, 1);
    // The caret on a line a little above the pane's very foot, below the margin.
    const at = await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const pane = view.dom.closest(".editor-wrap");
      const r = pane.getBoundingClientRect();
      const foot = r.top + pane.clientTop + pane.clientHeight - 40;
      const hit = view.posAtCoords({ left: view.dom.getBoundingClientRect().left + 80, top: foot });
      const end = view.state.doc.resolve(hit.pos).end();
      view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, end)));
      return end;
    });
    await drawnCaret();
    const start = await paneNow();
    assert.ok(start.caret.bottom > start.bandBottom, `the caret starts below the margin (${start.caret.bottom} > ${start.bandBottom})`);
    for (const key of ["a", "b", "Enter", "c", "Enter", "d"]) {
      await page.keyboard.press(key);
      // The smooth scroll ends within 420 ms; the caret must then be inside the band.
      await page.waitForFunction(() => {
        const pane = window.sheetTest.ops.view.dom.closest(".editor-wrap");
        const px = (n) => parseFloat(getComputedStyle(pane).getPropertyValue(n)) || 0;
        const r = pane.getBoundingClientRect();
        const c = document.querySelector(".doc-caret");
        if (c.hidden) return false;
        const b = c.getBoundingClientRect();
        const bandTop = r.top + pane.clientTop + px("--chrome-top") + 24;
        const bandBottom = r.top + pane.clientTop + pane.clientHeight - px("--chrome-bottom") - 0.25 * pane.clientHeight;
        return b.top >= bandTop - 1 && b.bottom <= bandBottom + 1;
      }, null, { timeout: 3000 }).catch(async () => assert.fail(`after ${key}: ${JSON.stringify(await paneNow())}`));
    }
    const end = await paneNow();
    assert.ok(end.scrollTop > start.scrollTop, "the pane scrolled");
    assert.ok(await page.evaluate((a) => window.sheetTest.ops.view.state.selection.head > a, at));
  });

  it("a change from outside above the view leaves the first visible block where it was", async () => {
    await fresh();
    const content = Array.from({ length: 80 }, (_, i) => para(`Block ${i + 1} with some words in it`));
    await loadAt(content, 1);
    const read = () => page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const pane = view.dom.closest(".editor-wrap");
      const top = pane.getBoundingClientRect().top;
      const p = [...view.dom.querySelectorAll("p")].find((el) => el.getBoundingClientRect().bottom > top);
      return { text: p.textContent, top: p.getBoundingClientRect().top };
    });
    await page.evaluate(() => {
      const pane = window.sheetTest.ops.view.dom.closest(".editor-wrap");
      pane.scrollTop = 1500;
    });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const before = await read();
    // Three paragraphs put in at the document's start, as another writer's change arrives.
    await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const { schema } = view.state;
      const blocks = ["One", "Two", "Three"].map((t) => schema.nodes.paragraph.create(null, schema.text(`${t} arrived from elsewhere`)));
      view.dispatch(view.state.tr.insert(0, blocks).setMeta("tessarel-remote", true));
    });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => requestAnimationFrame(r)))));
    const after = await page.evaluate((text) => {
      const p = [...window.sheetTest.ops.view.dom.querySelectorAll("p")].find((el) => el.textContent === text);
      return p.getBoundingClientRect().top;
    }, before.text);
    assert.ok(Math.abs(after - before.top) <= 1, `"${before.text}" at ${after}, was at ${before.top}`);
    // A scroll the page makes itself while the place is held (a match
    // shown, a jump to a heading) stands: the hold is not a lock.
    const scrolled = await page.evaluate(async () => {
      const { view } = window.sheetTest.ops;
      const pane = view.dom.closest(".editor-wrap");
      const { schema } = view.state;
      view.dispatch(view.state.tr.insert(0, schema.nodes.paragraph.create(null, schema.text("Four arrived"))).setMeta("tessarel-remote", true));
      await new Promise((r) => requestAnimationFrame(r));
      pane.scrollTop = 400;
      for (let i = 0; i < 10; i++) await new Promise((r) => requestAnimationFrame(r));
      return pane.scrollTop;
    });
    assert.equal(scrolled, 400, "a scroll of the page's own during the hold is kept");
  });

  it("a reading place brought back stands while the blocks above it grow, until a wheel turn ends the hold", async () => {
    await fresh();
    const content = Array.from({ length: 120 }, (_, i) => para(`Block ${i + 1} with some words in it`));
    await loadAt(content, 1);
    const blockTop = (n) => page.evaluate((k) => {
      const { view } = window.sheetTest.ops;
      const pane = view.dom.closest(".editor-wrap");
      const p = [...view.dom.querySelectorAll("p")].find((el) => el.textContent === `Block ${k} with some words in it`);
      return p.getBoundingClientRect().top - pane.getBoundingClientRect().top;
    }, n);
    const frames = (n) => page.evaluate(async (k) => {
      for (let i = 0; i < k; i++) await new Promise((r) => requestAnimationFrame(r));
    }, n);
    // Block 90's start, 40 px below the pane's top.
    const pos = await page.evaluate(() => {
      let at = 0;
      window.sheetTest.ops.view.state.doc.forEach((_n, offset, i) => i === 89 && (at = offset));
      // Held for as long as the test takes: the wheel turn alone ends it.
      window.sheetTest.hold = window.sheetTest.holdPlace({ pos: at, offset: 40, left: 0 }, { ms: 60000, settledMs: 60000 });
      return at;
    });
    assert.ok(pos > 0);
    await frames(2);
    assert.ok(Math.abs((await blockTop(90)) - 40) <= 1, `block 90 at ${await blockTop(90)}`);
    // The blocks above grow taller, as faces arriving late set them anew:
    // the place stands.
    await page.evaluate(() => {
      for (const p of [...window.sheetTest.ops.view.dom.querySelectorAll("p")].slice(0, 40)) p.style.paddingBottom = "30px";
    });
    await frames(3);
    assert.ok(Math.abs((await blockTop(90)) - 40) <= 1, `block 90 at ${await blockTop(90)} after the blocks above grew`);
    // A wheel turn over the pane is the user's: the hold lets go.
    const box = await page.evaluate(() => {
      const r = window.sheetTest.ops.view.dom.closest(".editor-wrap").getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    });
    assert.equal(await page.evaluate(() => window.sheetTest.hold.held), true);
    await page.mouse.move(box.x, box.y);
    await page.mouse.wheel(0, 300);
    await page.waitForFunction(() => !window.sheetTest.hold.held, null, { timeout: 5000 });
    await frames(10);
    await page.evaluate(() => {
      for (const p of [...window.sheetTest.ops.view.dom.querySelectorAll("p")].slice(0, 40)) p.style.paddingBottom = "";
    });
    await frames(5);
    const after = await blockTop(90);
    assert.ok(after < -100, `block 90 at ${after}: the hold held on after the wheel turn`);
  });
});
