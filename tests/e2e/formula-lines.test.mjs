// Long displayed formulas broken into lines to fit their column, on the page
// the window shows, in Debian's Chromium: every drawn line inside the
// column, a new width making new lines, zooming and half-typed commands
// changing nothing, no undo step and no unsaved document for it, and the
// command that fits a formula's lines again with its notices.
import { after, before, beforeEach, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  page = site.page;
  await page.goto(`${site.origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => Promise.all(["KaTeX_Main", "KaTeX_Math", "KaTeX_Size1", "KaTeX_Size2", "KaTeX_AMS"].flatMap((f) =>
    [document.fonts.load(`1em ${f}`), document.fonts.load(`italic 1em ${f}`)])));
});

after(async () => {
  await site?.close();
});

const frames = (n) => page.evaluate((n) => new Promise((r) => {
  const step = (k) => (k === 0 ? r() : requestAnimationFrame(() => step(k - 1)));
  step(n);
}), n);

const para = (t) => ({ type: "paragraph", content: t ? [{ type: "text", text: t }] : [] });
const display = (tex, attrs = {}) => ({ type: "math_display", attrs: { tex, ...attrs } });
// A chain of equalities far wider than any column.
const long = Array.from({ length: 14 }, (_, i) => `a_{${i}}+b_{${i}}`).join("=");

async function load(content) {
  await page.evaluate((c) => window.sheetTest.load(c), content);
  await frames(4);
}

// The first displayed formula: its stored attributes, its column's inner
// edges and the edges of every drawn line (rows of atoms, in the page's own pixels).
const formula = () => page.evaluate(() => {
  let attrs = null;
  window.sheetTest.ops.core.state.doc.descendants((n) => { if (!attrs && n.type.name === "math_display") attrs = n.attrs; });
  const el = document.querySelector(".math-block");
  const col = el.parentElement;
  const cs = getComputedStyle(col);
  const z = el.getBoundingClientRect().width / el.offsetWidth;
  const c = col.getBoundingClientRect();
  const left = c.left + parseFloat(cs.paddingLeft) * z, right = c.right - parseFloat(cs.paddingRight) * z;
  const lines = [];
  for (const a of el.shadowRoot.querySelectorAll("[data-a]")) {
    const r = a.getBoundingClientRect();
    if (r.width <= 0) continue;
    const line = lines.find((l) => Math.abs(l.mid - (r.top + r.bottom) / 2) < 4);
    if (line) { line.left = Math.min(line.left, r.left); line.right = Math.max(line.right, r.right); }
    else lines.push({ mid: (r.top + r.bottom) / 2, left: r.left, right: r.right });
  }
  return { tex: attrs.tex, autoBroken: attrs.autoBroken, brokenFor: attrs.brokenFor, left, right, lines, dirty: window.sheetTest.ops.core.dirty };
});

beforeEach(async () => {
  await load([para("")]);
});

describe("a displayed formula wider than its column", () => {
  it("breaks into lines that all lie inside the column, out of the undo history and without making the document unsaved", async () => {
    await load([para("before"), display(long), para("after")]);
    await page.waitForFunction(() => /aligned/.test(document.querySelector(".math-block")?.getAttribute("aria-label") ?? ""));
    const f = await formula();
    assert.equal(f.autoBroken, true);
    assert.ok(f.brokenFor > 100, `broken for ${f.brokenFor}`);
    assert.match(f.tex, /^\\begin\{aligned\}a_\{0\}\+b_\{0\} & =/);
    // Each continuation begins with its relation, carried at the end of the row before.
    for (const row of f.tex.replace(/\\(begin|end)\{aligned\}/g, "").split("\\\\").slice(1)) assert.match(row, /^ & =/);
    assert.ok(f.lines.length > 2);
    for (const l of f.lines) assert.ok(l.left >= f.left - 0.5 && l.right <= f.right + 0.5, `line ${l.left}..${l.right} outside ${f.left}..${f.right}`);
    assert.equal(f.dirty, false);
    // The breaking is no step of the history: undo has nothing to take back.
    await page.evaluate(() => window.sheetTest.ops.view.focus());
    await page.keyboard.press("Control+z");
    await frames(4);
    assert.equal((await formula()).tex, f.tex);
  });

  it("makes new lines when the column widens by 3 px and keeps them when it widens by 2 px; zooming changes no line", async () => {
    await load([display(long)]);
    await page.waitForFunction(() => /aligned/.test(document.querySelector(".math-block")?.getAttribute("aria-label") ?? ""));
    const first = await formula();
    const widen = async (px) => {
      await page.evaluate((px) => {
        const col = document.querySelector(".math-block").parentElement;
        const z = col.getBoundingClientRect().width / col.offsetWidth;
        col.style.boxSizing = "border-box";
        col.style.maxWidth = "none";
        col.style.width = `${col.getBoundingClientRect().width / z + px}px`;
      }, px);
      await frames(4);
      return formula();
    };
    const by2 = await widen(2);
    assert.equal(by2.tex, first.tex);
    assert.equal(by2.brokenFor, first.brokenFor);
    const by3 = await widen(3);
    assert.ok(Math.abs(by3.brokenFor - first.brokenFor - 5) < 1.01, `${first.brokenFor} then ${by3.brokenFor}`);
    for (const l of by3.lines) assert.ok(l.right <= by3.right + 0.5);
    await page.mouse.click(5, 5);
    await page.keyboard.press("Control+Equal");
    await frames(6);
    const zoomed = await formula();
    assert.equal(zoomed.tex, by3.tex);
    assert.equal(zoomed.brokenFor, by3.brokenFor);
    assert.equal(zoomed.dirty, false);
    await page.keyboard.press("Control+0");
    await frames(2);
  });

  it("sets lines after an empty first column inside the column at full size, at every width near their own", async () => {
    // Segments as wide as the left side: set full width, each line after the empty first column.
    const chain = Array.from({ length: 8 }, (_, k) => Array.from({ length: 6 }, (_, i) => `a_{${100 + 6 * k + i}}`).join("+")).join("=");
    const column = async (px) => {
      await page.evaluate((px) => {
        const col = document.querySelector(".math-block").parentElement;
        col.style.boxSizing = "content-box";
        col.style.maxWidth = "none";
        col.style.width = `${px}px`;
      }, px);
      await frames(4);
      const f = await formula();
      return { ...f, size: await page.evaluate(() => document.querySelector(".math-block").shadowRoot.querySelector(".math-core-render").style.fontSize) };
    };
    await load([display(chain)]);
    try {
      const unbroken = await column(4000);
      const natural = Math.max(...unbroken.lines.map((l) => l.right - l.left));
      const first = await column(Math.round((natural / 8) * 1.5));
      assert.match(first.tex, /^\\begin\{aligned\} & a_\{100\}/);
      const line = Math.max(...first.lines.map((l) => l.right - l.left));
      const wrong = [];
      for (let px = Math.round(line) - 4; px <= line + 16; px += 2) {
        const f = await column(px);
        const outside = f.lines.filter((l) => l.left < f.left - 0.5 || l.right > f.right + 0.5).length;
        if (f.size !== "" || outside) wrong.push(`${px} px: size "${f.size}", ${outside} lines outside`);
      }
      assert.deepEqual(wrong, []);
    } finally {
      await page.evaluate(() => document.querySelector(".math-block").parentElement.removeAttribute("style"));
    }
  });

  it("breaks again when its drawing widens with nothing drawn anew, as when a typeface arrives after the first layout", async () => {
    await load([para("before"), display(long), para("after")]);
    await page.waitForFunction(() => /aligned/.test(document.querySelector(".math-block")?.getAttribute("aria-label") ?? ""));
    const first = await formula();
    // The same drawing, its glyphs set wider: no column, key or formula changed.
    await page.evaluate(() => {
      const s = document.createElement("style");
      s.id = "wider-glyphs";
      // The drawing is behind its render's shadow boundary: the spacing reaches it by inheritance.
      s.textContent = ".math-core::part(render) { letter-spacing: 0.12em; }";
      document.head.append(s);
    });
    try {
      await frames(6);
      const wider = await formula();
      assert.ok(wider.lines.length > first.lines.length, `${first.lines.length} lines, then ${wider.lines.length}`);
      for (const l of wider.lines) assert.ok(l.left >= wider.left - 0.5 && l.right <= wider.right + 0.5, `line ${l.left}..${l.right} outside ${wider.left}..${wider.right}`);
      assert.equal(wider.dirty, false);
    } finally {
      await page.evaluate(() => document.getElementById("wider-glyphs")?.remove());
    }
  });

  it("breaks nothing while \\frac is half typed", async () => {
    await load([para(""), display("x=1")]);
    await page.evaluate(() => window.sheetTest.ops.revealRange(1, 1));
    await frames(2);
    await page.keyboard.press("ArrowRight");
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.press("End");
    const chunk = "+y_{1}+y_{2}+y_{3}+y_{4}+y_{5}=z_{1}+z_{2}+z_{3}+z_{4}+z_{5}";
    for (let i = 0; i < 4; i++) await page.keyboard.type(chunk);
    await frames(4);
    const typed = await formula();
    assert.equal(typed.autoBroken, true, JSON.stringify(typed).slice(0, 600));
    for (const l of typed.lines) assert.ok(l.right <= typed.right + 0.5);
    await page.keyboard.type("=");
    await frames(4);
    const before = await formula();
    await page.keyboard.type("\\fra");
    await frames(4);
    // Even a narrower column makes no new lines while the command is half typed.
    await page.evaluate(() => {
      const col = document.querySelector(".math-block").parentElement;
      col.style.boxSizing = "border-box";
      col.style.maxWidth = "none";
      col.style.width = `${col.getBoundingClientRect().width - 80}px`;
    });
    try {
      await frames(4);
      await page.keyboard.type("c");
      await frames(4);
      const half = await formula();
      assert.equal(half.tex, before.tex);
      assert.equal(half.brokenFor, before.brokenFor);
      // Once it is typed out, the lines are made again for the column as it is now.
      await page.keyboard.type(" 1");
      await frames(6);
      const done = await formula();
      assert.match(done.tex, /\\frac\{1\}/);
      assert.ok(before.brokenFor - done.brokenFor > 70, `broken for ${before.brokenFor}, then ${done.brokenFor}`);
      for (const l of done.lines) assert.ok(l.right <= done.right + 0.5, `line ${l.left}..${l.right} outside ..${done.right}`);
    } finally {
      await page.evaluate(() => document.querySelector(".math-block").parentElement.removeAttribute("style"));
    }
  });
});

describe("breaking while the user types", () => {
  it("adds no undo step: the lines belong to the keys that made them", async () => {
    await load([para(""), display("x=1")]);
    // A narrow column, so that a few keys make several lines (and each key is quick).
    await page.evaluate(() => {
      const col = document.querySelector(".math-block").parentElement;
      col.style.boxSizing = "content-box";
      col.style.maxWidth = "none";
      col.style.width = "170px";
    });
    await frames(4);
    await page.evaluate(() => window.sheetTest.ops.revealRange(1, 1));
    await frames(2);
    await page.keyboard.press("ArrowRight");
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.press("End");
    await page.keyboard.type("+a+b=c+d+e=f+g+h=k+m");
    await frames(4);
    const typed = await formula();
    assert.equal(typed.autoBroken, true, typed.tex);
    assert.ok(typed.tex.split("\\\\").length >= 3, typed.tex);
    await page.keyboard.press("Control+z");
    await frames(4);
    assert.equal((await formula()).tex, "x=1");
    await page.keyboard.press("Control+y");
    await frames(4);
    assert.equal((await formula()).tex, typed.tex);
  });
});

describe("an inline formula wider than its line", () => {
  it("is drawn wrapped inside its paragraph while its tex stays one line, and a click on its second line puts the caret after the atom clicked", async () => {
    const letters = [..."abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"];
    const tex = letters.join("+");
    await load([{ type: "paragraph", content: [{ type: "text", text: "Sum " }, { type: "math_inline", attrs: { tex } }, { type: "text", text: " end." }] }]);
    const drawn = () => page.evaluate(() => {
      const el = document.querySelector(".math-inline");
      const p = el.closest(".doc-p");
      const cs = getComputedStyle(p);
      const z = p.getBoundingClientRect().width / p.offsetWidth;
      const box = p.getBoundingClientRect();
      const left = box.left + parseFloat(cs.paddingLeft) * z, right = box.right - parseFloat(cs.paddingRight) * z;
      const lines = [];
      for (const a of el.shadowRoot.querySelectorAll("[data-a]")) {
        const r = a.getBoundingClientRect();
        if (r.width <= 0) continue;
        const mid = (r.top + r.bottom) / 2;
        let line = lines.find((l) => Math.abs(l.mid - mid) < 4);
        if (!line) lines.push((line = { mid, atoms: [] }));
        line.atoms.push({ text: a.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom });
      }
      lines.sort((a, b) => a.mid - b.mid);
      let stored = null;
      window.sheetTest.ops.core.state.doc.descendants((n) => { if (n.type.name === "math_inline") stored = n.attrs.tex; });
      return { left, right, lines, stored, label: el.getAttribute("aria-label") };
    });
    await page.waitForFunction(() => {
      const tops = new Set([...document.querySelector(".math-inline").shadowRoot.querySelectorAll("[data-a]")].map((a) => Math.round(a.getBoundingClientRect().top / 8)));
      return tops.size > 1;
    });
    const f = await drawn();
    assert.ok(f.lines.length >= 2, `${f.lines.length} lines`);
    assert.equal(f.stored, tex);
    assert.equal(f.label, tex);
    for (const l of f.lines) for (const a of l.atoms) assert.ok(a.left >= f.left - 0.5 && a.right <= f.right + 0.5, `${a.text} at ${a.left}..${a.right} outside ${f.left}..${f.right}`);
    // The first letter of the second drawn line, clicked on its right half, then a digit typed.
    const target = f.lines[1].atoms.filter((a) => /^[a-zA-Z]$/.test(a.text)).sort((a, b) => a.left - b.left)[0];
    await page.mouse.click(target.right - 1.5, (target.top + target.bottom) / 2);
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.type("7");
    await frames(4);
    const after = await drawn();
    assert.equal(after.stored, tex.replace(`${target.text}+`, `${target.text}7+`));
  });
});

describe("fitting a formula's lines to the page", () => {
  it("tells when the caret is in no displayed formula, when the lines fit already, and when the formula is one line", async () => {
    await load([para("text"), display(long), display("a=b")]);
    await page.waitForFunction(() => /aligned/.test(document.querySelector(".math-block")?.getAttribute("aria-label") ?? ""));
    const fit = (pos) => page.evaluate(async (pos) => {
      const ops = window.sheetTest.ops;
      const { view } = ops;
      const sel = pos === null ? window.sheetTest.pm.TextSelection.create(view.state.doc, 2) : window.sheetTest.pm.NodeSelection.create(view.state.doc, pos);
      view.dispatch(view.state.tr.setSelection(sel));
      const before = window.sheetTest.notices.length;
      await ops.fitFormulaLines();
      return window.sheetTest.notices.slice(before);
    }, pos);
    const displays = () => page.evaluate(() => {
      const out = [];
      window.sheetTest.ops.core.state.doc.forEach((n, off) => { if (n.type.name === "math_display") out.push({ pos: off, tex: n.attrs.tex, autoBroken: n.attrs.autoBroken }); });
      return out;
    });
    assert.deepEqual(await fit(null), ["Put the cursor in a displayed formula first."]);
    const [second, third] = await displays();
    assert.deepEqual(await fit(second.pos), ["This formula's lines are already fitted to the page."]);
    assert.deepEqual(await fit(third.pos), ["This formula is on one line. It will be broken to fit the page whenever it needs to be."]);
    // The fitted lines are kept as they were; the one-line formula is now the breaker's to break.
    const [secondAfter, thirdAfter] = await displays();
    assert.equal(secondAfter.tex, second.tex);
    assert.deepEqual([thirdAfter.tex, thirdAfter.autoBroken], ["a=b", true]);
  });

  it("hands the user's own lines to the breaker as one undoable step, and leaves them alone otherwise", async () => {
    const own = "\\begin{aligned}a & =b+c\\\\ & =d\\end{aligned}";
    await load([para("text"), display(own)]);
    const stored = () => page.evaluate(() => {
      let a = null;
      window.sheetTest.ops.core.state.doc.forEach((n) => { if (n.type.name === "math_display") a = { tex: n.attrs.tex, autoBroken: n.attrs.autoBroken === true }; });
      return a;
    });
    assert.deepEqual(await stored(), { tex: own, autoBroken: false });
    const notices = await page.evaluate(async () => {
      const { view } = window.sheetTest.ops;
      let pos = -1;
      view.state.doc.forEach((n, off) => { if (n.type.name === "math_display") pos = off; });
      view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.NodeSelection.create(view.state.doc, pos)));
      const before = window.sheetTest.notices.length;
      await window.sheetTest.ops.fitFormulaLines();
      return window.sheetTest.notices.slice(before);
    });
    await frames(4);
    assert.deepEqual(notices, []);
    assert.deepEqual(await stored(), { tex: "a=b+c=d", autoBroken: true });
    await page.evaluate(() => window.sheetTest.ops.view.focus());
    await page.keyboard.press("Control+z");
    await frames(4);
    assert.deepEqual(await stored(), { tex: own, autoBroken: false });
  });
});
