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

  it("starts blinking again, fully shown, at every move", async () => {
    await fresh();
    await loadAt([para("Some words to move the caret through")], 3);
    const blinkTime = () => document.querySelector(".doc-caret").getAnimations().find((a) => "animationName" in a)?.currentTime ?? null;
    // The second move winds back the blinking the first one found.
    for (const move of [1, 2]) {
      // Well into its first cycle, past the half second it waits (1060 ms a cycle).
      await page.waitForFunction(() => (document.querySelector(".doc-caret").getAnimations().find((a) => "animationName" in a)?.currentTime ?? 0) > 500 + 0.6 * 1060);
      await page.keyboard.press("ArrowRight");
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const time = await page.evaluate(blinkTime);
      assert.ok(time !== null && time < 500, `blinking ${time} ms in after move ${move}`);
      assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector(".doc-caret")).opacity), "1");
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

  it("follows a formula field's own caret, which it hides, and the editor carries drawn-formula-caret", async () => {
    await fresh();
    await loadAt([para("before"), { type: "math_display", attrs: { tex: "a+b+c" } }, para("after")], 2);
    // A press on the right half of "b" opens the formula's field there.
    const b = await page.evaluate(() => {
      const el = [...document.querySelector(".math-block").shadowRoot.querySelectorAll("[data-a]")].find((e) => e.firstElementChild?.textContent === "b");
      const r = el.firstElementChild.getBoundingClientRect();
      return { x: r.left + 0.8 * r.width, y: (r.top + r.bottom) / 2 };
    });
    await page.mouse.click(b.x, b.y);
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    const follows = async (label) => {
      await page.waitForFunction(() => {
        const own = document.querySelector(".math-block .math-core-caret:not([hidden])");
        const c = document.querySelector(".doc-caret");
        if (!own || !c || c.hidden) return false;
        const o = own.getBoundingClientRect();
        const d = c.getBoundingClientRect();
        return Math.abs((o.left + o.right) / 2 - (d.left + d.right) / 2) <= 1 && Math.abs(o.top - d.top) <= 1 && Math.abs(o.height - d.height) <= 1;
      }, null, { timeout: 3000 }).catch(() => {});
      const got = await page.evaluate(() => {
        const own = document.querySelector(".math-block .math-core-caret");
        const o = own.getBoundingClientRect();
        const d = document.querySelector(".doc-caret").getBoundingClientRect();
        const cls = window.sheetTest.ops.view.dom.classList;
        return { own: { mid: (o.left + o.right) / 2, top: o.top, height: o.height, visibility: getComputedStyle(own).visibility }, drawn: { mid: (d.left + d.right) / 2, top: d.top, height: d.height }, classes: [cls.contains("drawn-caret"), cls.contains("drawn-formula-caret")] };
      });
      assert.ok(Math.abs(got.own.mid - got.drawn.mid) <= 1 && Math.abs(got.own.top - got.drawn.top) <= 1 && Math.abs(got.own.height - got.drawn.height) <= 1, `${label}: ${JSON.stringify(got)}`);
      assert.deepEqual(got.classes, [true, true], label);
      assert.equal(got.own.visibility, "hidden", `${label}: the formula's own caret is not drawn twice`);
      return got.drawn.mid;
    };
    const first = await follows("after the press");
    await page.keyboard.press("ArrowLeft");
    const second = await follows("after a move in the formula");
    assert.ok(second < first - 2, `it moved left (${first} → ${second})`);
    // A range in the formula shows no caret, and neither is the drawn one shown.
    await page.keyboard.press("Shift+ArrowLeft");
    await page.waitForFunction(() => document.querySelector(".doc-caret").hidden, null, { timeout: 3000 });
    // Back in the text the editor no longer carries the class.
    const after = await page.evaluate(() => {
      const r = document.createRange();
      const t = [...window.sheetTest.ops.view.dom.querySelectorAll("p")].find((p) => p.textContent === "after").firstChild;
      r.setStart(t, 2); r.setEnd(t, 3);
      const b = r.getBoundingClientRect();
      return { x: b.left + 1, y: (b.top + b.bottom) / 2 };
    });
    await page.mouse.click(after.x, after.y);
    await drawnCaret();
    assert.deepEqual(await page.evaluate(() => [...window.sheetTest.ops.view.dom.classList].filter((c) => c.startsWith("drawn-"))), ["drawn-caret"]);
  });

  it("takes a program's text colour inside the program", async () => {
    await fresh();
    await loadAt([para("Some text"), { type: "code_block", attrs: { lang: "python" }, content: [{ type: "text", text: "print(1)" }] }], 3);
    const colours = () => page.evaluate(() => {
      const caret = getComputedStyle(document.querySelector(".doc-caret")).backgroundColor;
      const code = document.querySelector(".doc-code");
      return { caret, program: getComputedStyle(code.querySelector("code") ?? code).color, text: getComputedStyle(document.querySelector(".page p")).color };
    });
    const inText = await colours();
    assert.notEqual(inText.caret, inText.text, "in the text the caret has a colour of its own");
    const start = await page.evaluate(() => window.sheetTest.ops.view.state.doc.firstChild.nodeSize + 3);
    await loadAt([para("Some text"), { type: "code_block", attrs: { lang: "python" }, content: [{ type: "text", text: "print(1)" }] }], start);
    const inProgram = await colours();
    assert.equal(inProgram.caret, inProgram.program);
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

  it("notes in the trail, with detailed recording on, a press that left the page's caret apart from the editor's", async () => {
    await page.goto(`${origin}/`);
    await page.evaluate(() => localStorage.setItem("tessarel.detailedRecording", "on"));
    try {
      await fresh();
      await loadAt([para("First block"), para("Second block")], 1);
      const textPoint = (i, at = 2) => page.evaluate(([k, n]) => {
        const t = window.sheetTest.ops.view.dom.querySelectorAll("p")[k].firstChild;
        const r = document.createRange();
        r.setStart(t, n); r.setEnd(t, n + 1);
        const b = r.getBoundingClientRect();
        return { x: b.left + 1, y: (b.top + b.bottom) / 2 };
      }, [i, at]);
      const pressLines = () => page.evaluate(() => window.sheetTest.trail().filter((l) => l.includes("a press left")));
      // A press that puts both carets in the same place leaves nothing.
      const second = await textPoint(1);
      await page.mouse.click(second.x, second.y);
      await page.waitForTimeout(400);
      assert.deepEqual(await pressLines(), []);
      // Something on the page takes the keys after the press, or the
      // page's caret (into text outside the editor).
      await page.evaluate(() => {
        const stray = document.createElement("div");
        stray.className = "stray";
        stray.textContent = "Text outside the editor";
        document.body.append(stray);
      });
      const cases = [
        { take: "blur", want: /^\d\d:\d\d:\d\d a press left the editor's caret in paragraph but the page's caret in paragraph \(p\.doc-p › div\.ProseMirror\), not the editor$/ },
        { take: "stray", want: /^\d\d:\d\d:\d\d a press left the editor's caret in paragraph but the page's caret in no block \(outside the editor \(div\.stray\)\)(, not the editor)?$/ },
      ];
      for (const [i, c] of cases.entries()) {
        await loadAt([para("First block"), para("Second block")], 1);
        await page.evaluate((take) => {
          const { view } = window.sheetTest.ops;
          const run = take === "blur" ? () => view.dom.blur() : () => getSelection().collapse(document.querySelector(".stray").firstChild, 3);
          addEventListener("mouseup", () => setTimeout(run, 0), { once: true, capture: true });
        }, c.take);
        // Each press elsewhere on the line: two presses at one place in a
        // short while would be a double click, selecting a word.
        const first = await textPoint(0, 2 + 4 * i);
        await page.mouse.click(first.x, first.y);
        const line = await page.waitForFunction((n) => {
          const lines = window.sheetTest.trail().filter((l) => l.includes("a press left"));
          return lines.length > n && lines[n];
        }, i);
        const got = await line.jsonValue();
        assert.match(got, c.want, `${c.take}: ${got}`);
      }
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

// Presses a key and waits until the selection moved (unless it is to stay
// where it is) and the caret stands still.
async function press(key, { stays = false } = {}) {
  const before = await page.evaluate(() => window.sheetTest.ops.view.state.selection.toJSON());
  await page.keyboard.press(key);
  if (!stays) await page.waitForFunction((b) => JSON.stringify(window.sheetTest.ops.view.state.selection.toJSON()) !== JSON.stringify(b), before).catch(() => {});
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
    // Landings in text (inside the formula the drawn caret follows the formula's own).
    const landed = seen.filter((s) => s.x !== null && s.empty);
    const lines = landed.map((s) => s.block);
    assert.deepEqual(lines.filter((b, i) => b !== lines[i - 1]), ["paragraph", "caption", "paragraph"], JSON.stringify(seen));
    // The long lines reach the column: the caret stands there, within half a letter.
    const blocks = await page.evaluate(() => [...window.sheetTest.ops.view.dom.querySelectorAll("p")].map((p) => p.textContent));
    for (const s of landed) {
      const text = await page.evaluate((h) => window.sheetTest.ops.view.state.doc.resolve(h).parent.textContent, s.head);
      if (text.length > 40) assert.ok(Math.abs(s.x - start.x) <= 5, `on "${text.slice(0, 20)}…" at ${s.x}, the column at ${start.x}`);
      else {
        // A line too short to reach the column: its end, or its start when
        // it stands wholly past the column (a centred caption).
        const ends = await page.evaluate((h) => {
          const $h = window.sheetTest.ops.view.state.doc.resolve(h);
          return [$h.start(), $h.end()];
        }, s.head);
        assert.equal(s.head, s.x <= start.x ? ends[1] : ends[0], `on the short line "${text}" at ${s.x}, the column at ${start.x}`);
      }
    }
    assert.ok(blocks.length >= 5);
    // Back up to the first line: the very place the first press left.
    let back = await where();
    for (let i = 0; i < 12 && back.head !== start.head; i++) back = await press("ArrowUp");
    assert.equal(back.head, start.head);
    assert.ok(Math.abs(back.x - start.x) <= 1.5);
  });

  // The first paragraph's drawn lines as the browser lays out its
  // characters: each line's positions and its leftmost and rightmost edges.
  const drawnLines = () => page.evaluate(() => {
    const { view } = window.sheetTest.ops;
    const p = view.dom.querySelector("p");
    const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT);
    const r = document.createRange();
    const lines = [];
    for (let t = walker.nextNode(); t; t = walker.nextNode()) {
      for (let i = 0; i < t.length; i++) {
        r.setStart(t, i); r.setEnd(t, i + 1);
        const b = [...r.getClientRects()].find((x) => x.width > 0);
        if (!b) continue;
        const pos = view.posAtDOM(t, i);
        const mid = (b.top + b.bottom) / 2;
        let line = lines.find((l) => mid > l.top && mid < l.bottom);
        if (!line) lines.push((line = { top: b.top, bottom: b.bottom, left: b.left, right: b.right, from: pos, to: pos + 1 }));
        line.left = Math.min(line.left, b.left);
        line.right = Math.max(line.right, b.right);
        line.from = Math.min(line.from, pos);
        line.to = Math.max(line.to, pos + 1);
      }
    }
    return lines.sort((a, b) => a.top - b.top);
  });
  const onLine = (c, line) => c.top + c.height / 2 > line.top && c.top + c.height / 2 < line.bottom;
  const putCaret = (pos) => page.evaluate((at) => {
    const { view } = window.sheetTest.ops;
    view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, at)));
  }, pos);

  it("Home and End go to the drawn line's visual start and end, and stay on the line they meant", async () => {
    const hebrew = "שלום לכל החברים והחברות בכיתה שלנו היום ומחר";
    const cases = [
      { name: "a wrapped left-to-right paragraph", dir: "ltr", content: [{ type: "text", text: Array.from({ length: 60 }, (_, i) => `word${i}`).join(" ") }] },
      {
        // A first line ending in an English word before a line break, then
        // wrapped Hebrew, then an English word ending the paragraph.
        name: "a wrapped right-to-left Hebrew paragraph with English words",
        dir: "rtl",
        content: [{ type: "text", text: "שלום לכל החברים hello" }, { type: "hard_break" }, { type: "text", text: `${hebrew} ${hebrew} ${hebrew} ${hebrew} world` }],
      },
    ];
    for (const c of cases) {
      await fresh();
      await loadAt([{ type: "paragraph", attrs: { dir: c.dir }, content: c.content }], 1);
      const lines = await drawnLines();
      assert.ok(lines.length >= 3, `${c.name}: the paragraph wraps (${lines.length} lines)`);
      const rtl = c.dir === "rtl";
      const startX = (l) => (rtl ? l.right : l.left);
      const endX = (l) => (rtl ? l.left : l.right);
      for (const index of [0, 1, lines.length - 1]) {
        const line = lines[index];
        const label = `${c.name}, line ${index + 1}`;
        await putCaret(Math.floor((line.from + line.to) / 2));
        await drawnCaret();
        // End twice: the line's visual end, still on that line.
        for (const n of [1, 2]) {
          const end = await press("End", { stays: n === 2 });
          const box = await drawnCaret();
          assert.ok(onLine(box, line), `${label}: End ${n} drawn on the line (${box.top})`);
          assert.ok(Math.abs(box.mid - endX(line)) <= 2, `${label}: End ${n} at ${box.mid}, the line's end at ${endX(line)}`);
          assert.ok(end.head >= line.from && end.head <= line.to, `${label}: End's position ${end.head} in ${line.from}–${line.to}`);
        }
        if (index === lines.length - 1) assert.equal((await where()).head, await page.evaluate(() => window.sheetTest.ops.view.state.doc.firstChild.nodeSize - 1), `${label}: End is the paragraph's end`);
        // From the line's end (the next line's start, where the line wraps) Home takes this line's start.
        for (const n of [1, 2]) {
          const home = await press("Home", { stays: n === 2 });
          const box = await drawnCaret();
          assert.ok(onLine(box, line), `${label}: Home ${n} drawn on the line (${box.top})`);
          assert.ok(Math.abs(box.mid - startX(line)) <= 2, `${label}: Home ${n} at ${box.mid}, the line's start at ${startX(line)}`);
          assert.ok(home.head >= line.from && home.head <= line.to, `${label}: Home's position ${home.head} in ${line.from}–${line.to}`);
        }
        // Shift+End selects the line from its start.
        const homeAt = (await where()).head;
        const sel = await press("Shift+End");
        assert.equal(sel.anchor, homeAt, `${label}: Shift+End keeps the anchor`);
        assert.ok(sel.head > homeAt && sel.head <= line.to, `${label}: Shift+End to the line's end (${sel.head})`);
        // Shift+Home again from there: back to the start of the same line.
        const back = await press("Shift+Home");
        assert.ok(back.head === homeAt, `${label}: Shift+Home comes back to ${homeAt}, not ${back.head}`);
      }
    }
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

  it("Page Down lands at the goal column of the Up and Down row before it, and keeps it", async () => {
    await fresh();
    const long = (i) => para(`Line ${i + 1} of a long document, with enough words to fill a fair part of the line`);
    // A short second line: a Down onto it leaves the caret far left of the column.
    const content = [long(0), para("Short"), ...Array.from({ length: 118 }, (_, i) => long(i + 2))];
    await loadAt(content, 50);
    const start = await where();
    const short = await press("ArrowDown");
    assert.equal(short.block, "paragraph");
    assert.ok(short.x < start.x - 40, `the short line's end (${short.x}) lies left of the column (${start.x})`);
    for (const key of ["PageDown", "ArrowDown", "PageDown", "PageUp"]) {
      const s = await press(key);
      const text = await page.evaluate((h) => window.sheetTest.ops.view.state.doc.resolve(h).parent.textContent, s.head);
      assert.match(text, /^Line \d+ of a long/, `after ${key}`);
      assert.ok(Math.abs(s.x - start.x) <= 5, `after ${key} at ${s.x}, the column at ${start.x}`);
    }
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

  it("brings the caret back into view once the pages settle after a change that asked for it, unless the user or the page scrolled", async () => {
    // The caret asked to be shown in view or below it (the pane scrolls to it
    // at once), then: nothing, a wheel turn of the user's, a scroll the page
    // makes itself (a jump to a page, a match shown), also one made before
    // the smooth scroll to the caret has drawn its first frame.
    for (const [then, below] of [["nothing", false], ["nothing", true], ["wheel", false], ["page", false], ["page at once", true]]) {
      await fresh();
      const content = Array.from({ length: 120 }, (_, i) => para(`Block ${i + 1} with some words in it`));
      await loadAt(content, 1);
      const box = await page.evaluate(() => {
        const r = window.sheetTest.ops.view.dom.closest(".editor-wrap").getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
      });
      await page.mouse.move(box.x, box.y);
      const { busy, early } = await page.evaluate(async ([far, then]) => {
        const { view } = window.sheetTest.ops;
        const { schema } = view.state;
        const pane = view.dom.closest(".editor-wrap");
        pane.scrollTop = 1200;
        // Another writer's paragraph at the start: the pages have a pass to make.
        view.dispatch(view.state.tr.insert(0, schema.nodes.paragraph.create(null, schema.text("From elsewhere"))).setMeta("tessarel-remote", true));
        const busy = window.sheetTest.busy();
        // The caret on a block in view, asked to be shown.
        const paneTop = pane.getBoundingClientRect().top;
        const ps = [...view.dom.querySelectorAll("p")];
        const i = ps.findIndex((p) => p.getBoundingClientRect().top > paneTop + (far ? pane.clientHeight + 300 : 300));
        const at = view.posAtDOM(ps[i], 0);
        view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, at)).scrollIntoView());
        // The blocks between the view's top and the caret grow before the
        // pages settle, as late faces or pictures would make them: the
        // caret is pushed below the pane.
        for (const p of ps.slice(i - 8, i)) p.style.paddingBottom = "120px";
        // Once the editor has scrolled to the caret (after the change's
        // own tasks), before the first frame of that scroll.
        await null;
        const early = then === "page at once" ? (pane.scrollTop += 200) : null;
        return { busy, early };
      }, [below, then]);
      assert.ok(busy, "the pages were still to settle");
      if (then === "wheel") await page.mouse.wheel(0, 40);
      const placed = then === "page" ? await page.evaluate(() => (window.sheetTest.ops.view.dom.closest(".editor-wrap").scrollTop += 200)) : early;
      await page.evaluate(() => window.sheetTest.settled(2000));
      await page.evaluate(() => new Promise((r) => setTimeout(r, 600)));
      const now = await paneNow();
      const inside = now.caret.top >= now.bandTop - 1 && now.caret.bottom <= now.bandBottom + 1;
      if (then === "nothing") assert.ok(inside, `the caret is back inside the margins: ${JSON.stringify(now)}`);
      else if (then === "wheel") assert.ok(now.caret.top > now.bandBottom, `the wheel turn is left alone: ${JSON.stringify(now)}`);
      else assert.ok(Math.abs(now.scrollTop - placed) <= 1, `the page's own scroll to ${placed} is left alone: ${JSON.stringify(now)}`);
    }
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

  it("a reading place held stands through the editor's own scroll that keeps it and in the very frame a zoom is drawn, until a jump elsewhere", async () => {
    await fresh();
    const content = Array.from({ length: 120 }, (_, i) => para(`Block ${i + 1} with some words in it`));
    await loadAt(content, 1);
    const blockTop = () => page.evaluate(() => {
      const pane = window.sheetTest.ops.view.dom.closest(".editor-wrap");
      const p = [...window.sheetTest.ops.view.dom.querySelectorAll("p")].find((el) => el.textContent === "Block 90 with some words in it");
      return p.getBoundingClientRect().top - pane.getBoundingClientRect().top;
    });
    const frames = (n) => page.evaluate(async (k) => {
      for (let i = 0; i < k; i++) await new Promise((r) => requestAnimationFrame(r));
    }, n);
    // Blocks 1 to 40 made taller by `px`; with `keep`, the pane scrolled by
    // nearly as much in the same task, as the editor keeps a line of its own
    // choosing in place (the held block may move by a few pixels with it).
    const grow = (px, keep) => page.evaluate(([px, keep]) => {
      const { view } = window.sheetTest.ops;
      const pane = view.dom.closest(".editor-wrap");
      const p = [...view.dom.querySelectorAll("p")].find((el) => el.textContent === "Block 90 with some words in it");
      const was = p.getBoundingClientRect().top;
      for (const b of [...view.dom.querySelectorAll("p")].slice(0, 40)) b.style.paddingBottom = `${px}px`;
      if (keep) pane.scrollTop += p.getBoundingClientRect().top - was - 4;
    }, [px, keep]);
    await page.evaluate(() => {
      let at = 0;
      window.sheetTest.ops.view.state.doc.forEach((_n, offset, i) => i === 89 && (at = offset));
      window.sheetTest.hold = window.sheetTest.holdPlace({ pos: at, offset: 40, left: 0 }, { ms: 60000, settledMs: 60000 });
    });
    await frames(2);
    assert.ok(Math.abs((await blockTop()) - 40) <= 1, `block 90 at ${await blockTop()}`);
    await grow(30, true);
    await frames(3);
    assert.equal(await page.evaluate(() => window.sheetTest.hold.held), true, "the editor's own scroll, which kept the place, ended the hold");
    // Still held: blocks above growing again are made up for.
    await grow(60, false);
    await frames(3);
    assert.ok(Math.abs((await blockTop()) - 40) <= 1, `block 90 at ${await blockTop()} after the blocks above grew again`);
    // Zoomed to 1.5 about the pane's middle: the first frame painted at the
    // new zoom shows the block at its place, 40 page pixels down.
    const zoomed = await page.evaluate(async () => {
      const { view } = window.sheetTest.ops;
      const pane = view.dom.closest(".editor-wrap");
      window.sheetTest.zoom.panes.setLevel(1.5);
      for (let i = 0; i < 60; i++) {
        // Read once the frame is painted, before the next one is begun.
        await new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)));
        const zoom = view.dom.getBoundingClientRect().width / view.dom.offsetWidth;
        if (Math.abs(zoom - 1.5) > 0.01) continue;
        const p = [...view.dom.querySelectorAll("p")].find((el) => el.textContent === "Block 90 with some words in it");
        return { zoom, top: p.getBoundingClientRect().top - pane.getBoundingClientRect().top };
      }
      return null;
    });
    assert.ok(zoomed && Math.abs(zoomed.top - 60) <= 1, `in the first frame at zoom 1.5: ${JSON.stringify(zoomed)}`);
    // A jump elsewhere (a match shown, a heading) ends the hold and stands.
    await page.evaluate(() => (window.sheetTest.ops.view.dom.closest(".editor-wrap").scrollTop = 400));
    await frames(3);
    assert.equal(await page.evaluate(() => window.sheetTest.hold.held), false);
    assert.equal(await page.evaluate(() => window.sheetTest.ops.view.dom.closest(".editor-wrap").scrollTop), 400);
  });
});
