// The document's formulas in Debian's Chromium, on the page the window
// shows: typing into them and undoing it, the caret going in and out, the
// commands that make and switch them, and the formula surface's own checks
// where they concern the document (click targets, holes, renderer errors,
// what is trusted, the first drawings, a displayed formula cut at a page end).
import { after, before, beforeEach, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";
import { pause } from "./processes.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  ({ origin, page } = site);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => Promise.all(["KaTeX_Main", "KaTeX_Math", "KaTeX_Size1", "KaTeX_Size2", "KaTeX_AMS"].flatMap((f) =>
    [document.fonts.load(`1em ${f}`), document.fonts.load(`italic 1em ${f}`)])));
});

after(async () => {
  await site?.close();
});

const text = (t) => ({ type: "text", text: t });
const para = (...content) => ({ type: "paragraph", content: content.filter((c) => c !== "").map((c) => (typeof c === "string" ? text(c) : c)) });
const inline = (tex) => ({ type: "math_inline", attrs: { tex } });
const display = (tex) => ({ type: "math_display", attrs: { tex } });

// Loads a document and puts the caret at `caret` (a document position).
async function load(content, caret = 1) {
  await page.evaluate(([c, at]) => {
    window.sheetTest.load(c);
    window.sheetTest.ops.revealRange(at, at);
  }, [content, caret]);
  await frames(2);
}

const frames = (n) => page.evaluate((n) => new Promise((r) => {
  const step = (k) => (k === 0 ? r() : requestAnimationFrame(() => step(k - 1)));
  step(n);
}), n);

// The document as JSON, and the LaTeX of its formulas in order.
const docJSON = () => page.evaluate(() => JSON.stringify(window.sheetTest.ops.core.state.doc.toJSON()));
const texts = () => page.evaluate(() => {
  const out = [];
  window.sheetTest.ops.core.state.doc.descendants((n) => { if (n.type.name.startsWith("math_")) out.push(n.attrs.tex); });
  return out;
});
const blocks = () => page.evaluate(() => {
  const out = [];
  window.sheetTest.ops.core.state.doc.forEach((n) => out.push(n.type.name));
  return out;
});
// Where the keys go: "formula" (a formula's input), "document" or "elsewhere".
const focus = () => page.evaluate(() => {
  const a = document.activeElement;
  if (a?.classList.contains("math-core-input")) return "formula";
  return a === window.sheetTest.ops.view.dom ? "document" : "elsewhere";
});
const waitFocus = (where) => page.waitForFunction((w) => {
  const a = document.activeElement;
  return (w === "formula") === !!a?.classList.contains("math-core-input") && (w !== "document" || a === window.sheetTest.ops.view.dom);
}, where);

beforeEach(async () => {
  await load([para("")]);
});

describe("a formula opened and edited in the document", () => {
  it("opening a formula the parser writes differently leaves the document as it was until a key is typed", async () => {
    await load([para("a", inline("\\frac12"), "b"), display("x^2_1")], 2);
    const before = await docJSON();
    await page.keyboard.press("ArrowRight");
    await waitFocus("formula");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.press("ArrowLeft");
    assert.equal(await docJSON(), before, "the inline formula, opened and moved in");
    await page.keyboard.press("Escape");
    await page.keyboard.press("Escape");
    await page.evaluate(() => window.sheetTest.ops.revealRange(4, 4));
    await page.keyboard.press("ArrowRight");
    await waitFocus("formula");
    assert.equal(await docJSON(), before, "the displayed formula, opened");
    await page.keyboard.type("y");
    assert.deepEqual(await texts(), ["\\frac12", "yx_{1}^{2}"], "entered forward, at its start");
  });

  it("enters an inline formula from the text by the arrows, at the side it comes from", async () => {
    await load([para("a", inline("xy"), "b")], 2);
    await page.keyboard.press("ArrowRight");
    await waitFocus("formula");
    await page.keyboard.type("s");
    assert.deepEqual(await texts(), ["sxy"]);
    await page.keyboard.press("End");
    await page.keyboard.press("ArrowRight");
    await waitFocus("document");
    await page.keyboard.press("ArrowLeft");
    await waitFocus("formula");
    await page.keyboard.type("e");
    assert.deepEqual(await texts(), ["sxye"]);
  });

  // Each case types into an empty displayed formula; `keys` is a list of
  // steps: a text typed quickly, or a key pressed, or a pause.
  const undoCases = [
    ["two characters typed quickly undo as one step", [["type", "ab"]], ["", ""]],
    ["a pause of more than 500 ms starts a new step", [["type", "a"], ["pause", 650], ["type", "b"]], ["a", ""]],
    ["turning to deleting starts a new step", [["type", "abc"], ["press", "Backspace"]], ["abc", ""]],
    ["a caret move starts a new step", [["type", "ab"], ["press", "ArrowLeft"], ["type", "c"]], ["ab", ""]],
  ];
  for (const [name, steps, afterUndos] of undoCases) {
    it(name, async () => {
      await load([display(""), para("after")], 0);
      await page.evaluate(() => {
        const { state } = window.sheetTest.ops.core;
        const { NodeSelection } = window.sheetTest.pm;
        window.sheetTest.ops.core.apply(state.tr.setSelection(NodeSelection.create(state.doc, 0)));
      });
      await waitFocus("formula");
      for (const [kind, what] of steps) {
        if (kind === "type") await page.keyboard.type(what);
        else if (kind === "press") await page.keyboard.press(what);
        else await pause(what);
      }
      const seen = [];
      for (let i = 0; i < afterUndos.length; i++) {
        await page.keyboard.press("Control+z");
        seen.push((await texts())[0]);
      }
      assert.deepEqual(seen, afterUndos);
    });
  }

  it("an undo puts the caret back where it stood before the edit", async () => {
    await load([para("a", inline("xy"), "b")], 2);
    await page.keyboard.press("ArrowRight");
    await waitFocus("formula");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.type("1");
    await page.keyboard.press("End");
    await page.keyboard.type("2");
    assert.deepEqual(await texts(), ["x1y2"]);
    await page.keyboard.press("Control+z");
    assert.deepEqual(await texts(), ["x1y"]);
    await waitFocus("formula");
    await page.keyboard.type("3");
    assert.deepEqual(await texts(), ["x1y3"], "the caret came back to the end, where the undone edit was made");
    await page.keyboard.press("Control+z");
    await page.keyboard.press("Control+z");
    assert.deepEqual(await texts(), ["xy"]);
    await waitFocus("formula");
    await page.keyboard.type("4");
    assert.deepEqual(await texts(), ["x4y"], "and to the place of the first edit");
  });

  it("leaving the last displayed formula forward makes a paragraph after it, which an undo keeps", async () => {
    await load([para("a"), display("x")], 2);
    await page.keyboard.press("ArrowRight");
    await waitFocus("formula");
    await page.keyboard.type("y");
    await page.keyboard.press("End");
    await page.keyboard.press("ArrowRight");
    await waitFocus("document");
    assert.deepEqual(await blocks(), ["paragraph", "math_display", "paragraph"]);
    await page.keyboard.type("z");
    await page.keyboard.press("Control+z");
    await page.keyboard.press("Control+z");
    assert.deepEqual(await texts(), ["x"], "the formula's edit is undone");
    assert.deepEqual(await blocks(), ["paragraph", "math_display", "paragraph"], "the paragraph stays");
  });

  it("x+ then Space leaves the formula, and y then continues it", async () => {
    await load([para("so ")], 4);
    await page.keyboard.press("Control+m");
    await waitFocus("formula");
    await page.keyboard.type("x+");
    await page.keyboard.press("Space");
    await waitFocus("document");
    assert.deepEqual(await texts(), ["x+"]);
    await page.keyboard.type("y");
    assert.deepEqual(await texts(), ["x+y"]);
    assert.equal(await focus(), "formula");
    await page.keyboard.press("Space");
    await waitFocus("document");
    await page.keyboard.type("is");
    assert.deepEqual(await texts(), ["x+y"]);
    assert.equal(await page.evaluate(() => window.sheetTest.ops.core.state.doc.textContent), "so is");
  });
});

describe("a formula inside a text selection", () => {
  it("is marked, with its frame shown, and unmarked when the selection goes", async () => {
    await load([para("a", inline("x"), "b")], 1);
    const look = () => page.evaluate(() => {
      const f = document.querySelector(".math-inline");
      // At rest a formula holds no box in the page.
      const box = f.querySelector(".math-core-box");
      return { marked: f.classList.contains("in-selection"), frame: !!box && !box.hidden };
    });
    await page.evaluate(() => window.sheetTest.ops.revealRange(1, 4));
    assert.deepEqual(await look(), { marked: true, frame: true });
    await page.evaluate(() => window.sheetTest.ops.revealRange(4, 4));
    assert.deepEqual(await look(), { marked: false, frame: false });
  });
});

describe("presses the document claims", () => {
  const selection = () => page.evaluate(() => {
    const s = window.sheetTest.ops.core.state.selection;
    return { type: s.constructor.name === "NodeSelection" || s.node ? "node" : "text", from: s.from, to: s.to };
  });

  it("Shift and a click on a formula not being edited extends the document's selection over it", async () => {
    await load([para("ab"), display("x+1"), para("cd")], 2);
    const box = await rectOf(".math-block >>> .katex");
    await page.keyboard.down("Shift");
    await page.mouse.click((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    await page.keyboard.up("Shift");
    const sel = await selection();
    assert.equal(sel.type, "text");
    assert.deepEqual([sel.from, sel.to], [2, 6], "from the caret to the text after the formula");
    assert.equal(await focus(), "document");
    assert.equal(await page.evaluate(() => document.querySelector(".math-block").classList.contains("in-selection")), true);
  });

  for (const [side, dx, caret] of [["left", -40, 3], ["right", 40, 6]]) {
    it(`a press well to the ${side} of a displayed formula puts the caret beside it`, async () => {
      await load([para("ab"), display("x+1"), para("cd")], 1);
      const box = await rectOf(".math-block >>> .katex");
      await page.mouse.click((side === "left" ? box.left : box.right) + dx, (box.top + box.bottom) / 2);
      assert.deepEqual(await selection(), { type: "text", from: caret, to: caret });
      assert.equal(await focus(), "document");
    });
  }
});

describe("the formula commands in the document", () => {
  it("Ctrl+Shift+M makes a displayed formula and opens it", async () => {
    await load([para("ab")], 2);
    await page.keyboard.press("Control+Shift+M");
    await waitFocus("formula");
    await page.keyboard.type("z");
    assert.deepEqual(await blocks(), ["paragraph", "math_display", "paragraph"]);
    assert.deepEqual(await texts(), ["z"]);
  });

  it("a matrix is clamped to 1..30 rows and columns, and goes into the formula being edited", async () => {
    await load([para("")]);
    await page.evaluate(() => window.sheetTest.ops.insertMatrix(45, 0));
    await waitFocus("formula");
    const [tex] = await texts();
    const rows = tex.replace(/^\\begin\{pmatrix\}|\\end\{pmatrix\}$/g, "").split(/\s*\\\\\s*/);
    assert.deepEqual([rows.length, rows[0].split("&").length], [30, 1]);
    await load([display("a=")], 0);
    await page.evaluate(() => {
      const { state } = window.sheetTest.ops.core;
      window.sheetTest.ops.core.apply(state.tr.setSelection(window.sheetTest.pm.NodeSelection.create(state.doc, 0)));
    });
    await waitFocus("formula");
    await page.evaluate(() => window.sheetTest.ops.insertMatrix(2, 2));
    const [inside] = await texts();
    assert.match(inside, /^a=\\begin\{pmatrix\}/);
    assert.deepEqual(await blocks(), ["math_display"]);
  });

  it("switches a formula between inline and displayed, entering it", async () => {
    await load([para("see ", inline("x"), " here")], 5);
    await page.keyboard.press("ArrowRight");
    await waitFocus("formula");
    await page.evaluate(() => window.sheetTest.ops.toggleMathDisplay());
    assert.deepEqual(await blocks(), ["paragraph", "math_display", "paragraph"]);
    await waitFocus("formula");
    await page.evaluate(() => window.sheetTest.ops.toggleMathDisplay());
    assert.deepEqual(await blocks(), ["paragraph", "paragraph"]);
    assert.equal(await page.evaluate(() => window.sheetTest.ops.core.state.doc.firstChild.lastChild.type.name), "math_inline");
    await waitFocus("formula");
  });

  it("Backspace in an empty paragraph after a displayed formula removes it and enters the formula at its end", async () => {
    await load([display("x"), para(""), para("b")], 2);
    await page.keyboard.press("Backspace");
    await waitFocus("formula");
    assert.deepEqual(await blocks(), ["math_display", "paragraph"]);
    await page.keyboard.type("2");
    assert.deepEqual(await texts(), ["x2"]);
  });

  it("Backspace right after leaving a displayed formula forward does not join the text to it", async () => {
    await load([display("x"), para("b")], 0);
    await page.evaluate(() => {
      const { state } = window.sheetTest.ops.core;
      window.sheetTest.ops.core.apply(state.tr.setSelection(window.sheetTest.pm.NodeSelection.create(state.doc, 0)));
    });
    await waitFocus("formula");
    await page.keyboard.press("ArrowRight");
    await waitFocus("document");
    await page.keyboard.press("Backspace");
    assert.deepEqual(await blocks(), ["math_display", "paragraph", "paragraph"]);
    assert.equal(await focus(), "document");
    await page.keyboard.type("c");
    assert.equal(await page.evaluate(() => window.sheetTest.ops.core.state.doc.child(1).textContent), "c");
  });
});

// Selects the formula node at `pos`, which opens it.
const selectAt = (pos) => page.evaluate((pos) => {
  const { state } = window.sheetTest.ops.core;
  window.sheetTest.ops.core.apply(state.tr.setSelection(window.sheetTest.pm.NodeSelection.create(state.doc, pos)));
}, pos);
// `selector` may go on inside a formula's drawing after " >>> " (the drawing
// is in the shadow root of the element before it).
const rectOf = (selector) => page.evaluate((s) => {
  const [outer, inner] = s.split(" >>> ");
  const host = document.querySelector(outer);
  const r = (inner ? host?.shadowRoot?.querySelector(inner) : host)?.getBoundingClientRect();
  return r ? { left: r.left, top: r.top, right: r.right, bottom: r.bottom } : null;
}, selector);

describe("Up and Down out of a displayed formula", () => {
  // Each case opens the displayed formula (the caret at its end), presses
  // the keys, types "Z" and reads the blocks: a formula's LaTeX, a
  // paragraph's text. Down on its last line and Up on its first leave it.
  const he = { before: "לפני", after: "אחרי" };
  const cases = [
    ["Down on a one-line formula goes to the paragraph after", ["ArrowDown"], ["before", "x=1", "after"], ["before", "x=1", "Zafter"]],
    ["Up on a one-line formula goes to the paragraph before", ["ArrowUp"], ["before", "x=1", "after"], ["beforeZ", "x=1", "after"]],
    ["Down on the last of two lines goes to the paragraph after", ["ArrowDown"], ["before", "a=1\\\\b=2", "after"], ["before", "a=1\\\\b=2", "Zafter"]],
    ["Up goes to the first line, then to the paragraph before", ["ArrowUp", "ArrowUp"], ["before", "a=1\\\\b=2", "after"], ["beforeZ", "a=1\\\\b=2", "after"]],
    ["Down on a formula that ends the document makes a paragraph after it", ["ArrowDown"], ["before", "x=1"], ["before", "x=1", "Z"]],
    ["Down after Up stays in the formula", ["ArrowUp", "ArrowDown", "ArrowDown"], ["before", "a=1\\\\b=2", "after"], ["before", "a=1\\\\b=2", "Zafter"]],
  ];
  for (const dir of ["ltr", "rtl"]) {
    for (const [name, keys, blocksBefore, want] of cases) {
      it(`${name} (${dir})`, async () => {
        const words = (t) => (dir === "rtl" ? t.replace(/before|after/g, (w) => he[w]) : t);
        const p = (t) => ({ ...para(words(t)), attrs: { dir } });
        await load(blocksBefore.map((b, i) => (i === 1 ? display(b) : p(b))));
        await selectAt((await page.evaluate(() => window.sheetTest.ops.core.state.doc.firstChild.nodeSize)));
        await waitFocus("formula");
        for (const k of keys) await page.keyboard.press(k);
        await page.keyboard.type("Z");
        const got = await page.evaluate(() => {
          const out = [];
          window.sheetTest.ops.core.state.doc.forEach((n) => out.push(n.type.name === "math_display" ? n.attrs.tex : n.textContent));
          return out;
        });
        assert.deepEqual(got, want.map((w, i) => (i === 1 ? w : words(w))));
      });
    }
  }
});

describe("the formula surface on the page", () => {
  // Each character of \frac{a+b}{c}: what a click on its left part and on
  // its right part, then "x", makes of the formula.
  const targets = [
    ["a", "\\frac{xa+b}{c}", "\\frac{ax+b}{c}"],
    ["+", "\\frac{ax+b}{c}", "\\frac{a+xb}{c}"],
    ["b", "\\frac{a+xb}{c}", "\\frac{a+bx}{c}"],
    ["c", "\\frac{a+b}{xc}", "\\frac{a+b}{cx}"],
  ];
  for (const [ch, left, right] of targets) {
    it(`a click on either half of "${ch}" in \\frac{a+b}{c} puts the caret on that side of it`, async () => {
      for (const [part, want] of [[0.2, left], [0.8, right]]) {
        await load([para("before"), display("\\frac{a+b}{c}"), para("after")]);
        const box = await page.evaluate((ch) => {
          // The glyph of the atom (its marker may hold the spacing after it too).
          const el = [...document.querySelector(".math-block").shadowRoot.querySelectorAll("[data-a]")]
            .find((e) => e.firstElementChild?.textContent === ch);
          const r = el.firstElementChild.getBoundingClientRect();
          return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
        }, ch);
        await page.mouse.click(box.left + (box.right - box.left) * part, (box.top + box.bottom) / 2);
        await waitFocus("formula");
        await page.keyboard.type("x");
        assert.deepEqual(await texts(), [want], `a click at ${part} of "${ch}"`);
      }
    });
  }

  it("draws an empty formula as one hole, with the caret in its middle", async () => {
    await load([para("a"), display("")]);
    assert.equal(await page.evaluate(() => document.querySelector(".math-block").shadowRoot.querySelectorAll("[data-hole]").length), 1);
    await selectAt(3);
    await waitFocus("formula");
    const hole = await rectOf(".math-block >>> [data-hole]");
    const caret = await rectOf(".math-block .math-core-caret:not([hidden])");
    assert.ok(caret, "the caret is shown");
    assert.ok(Math.abs((caret.left + caret.right) / 2 - (hole.left + hole.right) / 2) <= 1, "across, in the middle of the hole");
    assert.ok(caret.top > hole.top && caret.bottom < hole.bottom, "inset from its top and bottom");
  });

  it("shows a formula the renderer refuses as its LaTeX, and the caret can still be placed", async () => {
    const tex = "a+\\hspace{zz}b";
    await load([para("a"), display(tex)]);
    assert.equal(await page.evaluate(() => document.querySelector(".math-block").shadowRoot.querySelector(".katex-error")?.textContent), tex);
    const shown = await rectOf(".math-block >>> .katex-error");
    await page.mouse.click(shown.right - 2, (shown.top + shown.bottom) / 2);
    await waitFocus("formula");
    assert.ok(await rectOf(".math-block .math-core-caret:not([hidden])"), "the caret is placed");
    await page.keyboard.type("c");
    assert.deepEqual(await texts(), [`${tex}c`]);
  });

  it("trusts only the marker commands: a formula draws no link and no picture", async () => {
    await load([para("see ", inline("\\href{javascript:alert(1)}{x}+\\includegraphics{https://example.invalid/a.png}"), " and"), display("\\url{javascript:alert(2)}")]);
    const found = await page.evaluate(() => {
      const drawn = [...document.querySelectorAll(".math-core")].map((r) => r.shadowRoot);
      return { formulas: drawn.length, reaching: drawn.reduce((n, r) => n + r.querySelectorAll("a, img, [href], [src]").length, 0), marked: drawn.every((r) => r.querySelector("[data-a]")) };
    });
    assert.deepEqual(found, { formulas: 2, reaching: 0, marked: true });
  });

  it("of a document's 30 formulas on screen, draws 24 at once and the other 6 in the next frame", async () => {
    const content = Array.from({ length: 30 }, (_, i) => para(`${i}: `, inline(`x_{${i}}+\\frac{1}{${i + 2}}`)));
    const { atOnce, byFrame } = await page.evaluate((c) => {
      const drawn = () => [...document.querySelectorAll(".math-inline")].filter((r) => r.shadowRoot.querySelector(".math-core-render").childElementCount > 0).length;
      window.sheetTest.load(c);
      const atOnce = drawn();
      return new Promise((r) => requestAnimationFrame(() => r({ atOnce, byFrame: drawn() })));
    }, content);
    assert.deepEqual([atOnce, byFrame], [24, 30]);
  });

  it("cuts a six-row displayed formula at a page end between rows, the rows after the cut on the next page", async () => {
    const sixRows = "\\begin{aligned}a&=1\\\\b&=2\\\\c&=3\\\\d&=4\\\\e&=5\\\\f&=6\\end{aligned}";
    // How far down the first page the formula must start for the page end
    // to fall after its second row: from the place of one paragraph and the
    // formula's own rows.
    await load([para("p"), para("q"), display(sixRows)]);
    await page.evaluate(() => window.sheetTest.settled());
    const probe = await page.evaluate(() => {
      const ps = document.querySelectorAll(".page > p");
      const sheet = document.querySelector(".page-sheet").getBoundingClientRect();
      const page = document.querySelector(".page");
      // The page is zoomed by a transform: its padding is read unzoomed.
      const pad = parseFloat(getComputedStyle(page).paddingTop) * (page.getBoundingClientRect().width / page.offsetWidth);
      const f = document.querySelector(".math-block").getBoundingClientRect();
      return { step: ps[1].getBoundingClientRect().top - ps[0].getBoundingClientRect().top, areaBottom: sheet.bottom - pad, top: f.top, height: f.height };
    });
    // Enough paragraphs before it for its middle to meet the page's end.
    const extra = Math.round((probe.areaBottom - (probe.top + probe.height / 2)) / probe.step);
    await load([...Array.from({ length: 2 + extra }, (_, i) => para(`line ${i}`)), display(sixRows)]);
    await page.evaluate(() => window.sheetTest.settled(3000));
    const cut = await page.evaluate(() => {
      const el = document.querySelector(".math-block");
      const sheets = [...document.querySelectorAll(".page-sheet")].map((s) => s.getBoundingClientRect());
      const page = document.querySelector(".page");
      const pad = parseFloat(getComputedStyle(page).paddingTop) * (page.getBoundingClientRect().width / page.offsetWidth);
      const table = el.shadowRoot.querySelector(".mtable");
      const column = [...table.children].find((c) => [...c.classList].some((k) => k.startsWith("col-align-")));
      const rows = [...column.querySelector(".vlist").children].filter((r) => r.lastElementChild).map((r) => r.lastElementChild.getBoundingClientRect());
      return {
        split: el.classList.contains("page-split-formula"), line: Number(el.dataset.cutLine), gap: Number(el.dataset.cutGap),
        gapsInside: el.querySelectorAll(".page-gap").length,
        firstBottom: sheets[0].bottom - pad, secondTop: sheets[1] ? sheets[1].top + pad : null,
        rows: rows.map((r) => ({ top: r.top, bottom: r.bottom })),
      };
    });
    assert.equal(cut.split, true, "the formula says it is cut");
    assert.ok(cut.line >= 1 && cut.line <= 5 && cut.gap > 0, `cut before row ${cut.line} by ${cut.gap}px`);
    assert.ok(cut.secondTop !== null, "there is a second page");
    cut.rows.forEach((r, i) => {
      if (i < cut.line) assert.ok(r.bottom <= cut.firstBottom + 0.5, `row ${i} stays on the first page`);
      else assert.ok(r.top >= cut.secondTop - 0.5, `row ${i} is on the second page`);
    });
  });
});
