// The formula surface in Debian's Chromium, with real layout and KaTeX's
// own drawing: clicks on the atoms of a fraction put the caret where the
// measured boxes say, holes, renderer errors, what is trusted, the queue of
// first drawings, and a displayed formula split at a page end.
import { after, before, beforeEach, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let chromium;
let page;

before(async () => {
  site = await openBuiltPage("formula-page");
  ({ origin, chromium, page } = site);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.formulaTest !== undefined);
  // The renderer's fonts decide every box: measure only once they are in.
  await page.evaluate(() => window.formulaTest.fontsReady());
});

after(async () => {
  await site?.close();
});

beforeEach(async () => {
  await page.evaluate(() => window.formulaTest.clear());
});

describe("clicking the atoms of a fraction", () => {
  // Each character of \frac{a+b}{c}, where it lives in the tree: the gap
  // before it and the gap after it (cell path "atom.role", then the index).
  const expected = [
    ["a", "0.num/0", "0.num/1"],
    ["+", "0.num/1", "0.num/2"],
    ["b", "0.num/2", "0.num/3"],
    ["c", "0.den/0", "0.den/1"],
  ];

  it("puts the caret on the side of the atom that was clicked, where its measured box says", async () => {
    await page.evaluate(() => window.formulaTest.add(["\\frac{a+b}{c}"]));
    const { atoms } = await page.evaluate(() => window.formulaTest.targets(0));
    assert.deepEqual(atoms.map((a) => a.text).sort(), expected.map((e) => e[0]).sort());
    for (const [text, before, after] of expected) {
      const { rect } = atoms.find((a) => a.text === text);
      const y = (rect.top + rect.bottom) / 2;
      const w = rect.right - rect.left;
      for (const [x, want, edge] of [[rect.left + w * 0.2, before, rect.left], [rect.right - w * 0.2, after, rect.right]]) {
        await page.mouse.click(x, y);
        const caret = await page.evaluate(() => window.formulaTest.caret(0));
        assert.equal(caret.path, want, `a click at ${x.toFixed(1)} on "${text}"`);
        assert.ok(caret.shown && caret.focused, "the caret is shown in the focused formula");
        assert.ok(Math.abs(caret.rect.left - edge) <= 1.5, `the caret stands at the edge of "${text}" (${caret.rect.left} vs ${edge})`);
      }
    }
  });

  it("keeps the caret where the keys move it, over the same boxes", async () => {
    await page.evaluate(() => window.formulaTest.add(["\\frac{a+b}{c}"]));
    const { atoms } = await page.evaluate(() => window.formulaTest.targets(0));
    const a = atoms.find((t) => t.text === "a").rect;
    await page.mouse.click(a.left + 1, (a.top + a.bottom) / 2);
    await page.keyboard.press("ArrowRight");
    const caret = await page.evaluate(() => window.formulaTest.caret(0));
    assert.equal(caret.path, "0.num/1");
    assert.ok(Math.abs(caret.rect.left - a.right) <= 1.5);
    await page.keyboard.type("x");
    assert.equal(await page.evaluate(() => window.formulaTest.latex(0)), "\\frac{ax+b}{c}");
  });
});

describe("Hebrew letters in a formula", () => {
  it("read right to left: the caret starts at their right edge and the left arrow moves it on, leftwards", async () => {
    await page.evaluate(() => window.formulaTest.add(["אב"]));
    await page.evaluate(() => window.formulaTest.focus(0, "start"));
    const start = await page.evaluate(() => window.formulaTest.caret(0));
    const { atoms } = await page.evaluate(() => window.formulaTest.targets(0));
    const alef = atoms.find((a) => a.text === "א").rect;
    assert.equal(start.path, "0");
    assert.ok(Math.abs(start.rect.left - alef.right) <= 1.5, "at the right edge of the first letter");
    await page.keyboard.press("ArrowLeft");
    const next = await page.evaluate(() => window.formulaTest.caret(0));
    assert.equal(next.path, "1");
    assert.ok(next.rect.left < start.rect.left - 2, "the caret moved left");
  });
});

describe("holes and failures", () => {
  it("draws an empty formula as one hole with the caret in its middle", async () => {
    await page.evaluate(() => window.formulaTest.add([""]));
    const { holes } = await page.evaluate(() => window.formulaTest.targets(0));
    assert.equal(holes.length, 1);
    await page.evaluate(() => window.formulaTest.focus(0));
    const caret = await page.evaluate(() => window.formulaTest.caret(0));
    const h = holes[0].rect;
    assert.ok(caret.shown);
    assert.ok(Math.abs(caret.rect.left - (h.left + h.right) / 2) <= 1, "horizontally in the middle");
    assert.ok(caret.rect.top > h.top && caret.rect.bottom < h.bottom, "inset from the hole's top and bottom");
  });

  it("shows the formula's own LaTeX for a renderer error, and still places the caret", async () => {
    const tex = "a+\\hspace{zz}b";
    await page.evaluate((tex) => window.formulaTest.add([tex]), tex);
    const shown = await page.evaluate(() => document.querySelector(".math-core").shadowRoot.querySelector(".katex-error")?.textContent);
    assert.equal(shown, tex);
    await page.evaluate(() => window.formulaTest.focus(0));
    const caret = await page.evaluate(() => window.formulaTest.caret(0));
    assert.ok(caret.shown && caret.rect, "the caret is placed");
    await page.keyboard.type("c");
    assert.equal(await page.evaluate(() => window.formulaTest.latex(0)), "a+\\hspace{zz}bc");
  });

  it("trusts only the marker commands: no link and no picture", async () => {
    await page.evaluate(() => window.formulaTest.add(["\\href{javascript:alert(1)}{x}+\\includegraphics{https://example.invalid/a.png}+\\url{javascript:alert(2)}"]));
    const found = await page.evaluate(() => {
      const r = document.querySelector(".math-core").shadowRoot;
      return { links: r.querySelectorAll("a").length, pictures: r.querySelectorAll("img").length, marked: r.querySelectorAll("[data-a]").length, addresses: r.querySelectorAll("[href], [src]").length };
    });
    assert.deepEqual({ links: found.links, pictures: found.pictures, addresses: found.addresses }, { links: 0, pictures: 0, addresses: 0 });
    assert.ok(found.marked > 0, "the markers themselves are drawn");
  });
});

describe("the queue of first drawings", () => {
  const thirty = Array.from({ length: 30 }, (_, i) => `x_{${i}}+\\frac{1}{${i + 2}}`);

  it("draws 24 of 30 new formulas at once and the other 6 in the next frame when they are on screen", async () => {
    const { atOnce, byFrame } = await page.evaluate((l) => window.formulaTest.addAndWatch(l), thirty);
    assert.deepEqual([atOnce, byFrame], [24, 30]);
  });

  it("leaves formulas far below the screen to later tasks", async () => {
    const { atOnce, byFrame } = await page.evaluate((l) => window.formulaTest.addAndWatch(l, { top: 20000 }), thirty);
    assert.deepEqual([atOnce, byFrame], [24, 24]);
    await page.evaluate(() => window.formulaTest.settled());
    assert.equal(await page.evaluate(() => window.formulaTest.drawnCount()), 30);
  });
});

describe("a displayed formula at a page end", () => {
  const sixRows = "\\begin{aligned}a&=1\\\\b&=2\\\\c&=3\\\\d&=4\\\\e&=5\\\\f&=6\\end{aligned}";

  it("is split between rows: the rows on the next page move down by the page gap and the element says so", async () => {
    await page.evaluate((t) => window.formulaTest.add([t]), sixRows);
    const ends = await page.evaluate(() => window.formulaTest.ends(0));
    assert.equal(ends.length, 6);
    const before = await page.evaluate(() => window.formulaTest.rowRects(0));
    // A page whose area ends halfway down the formula's fourth row.
    const top = 100;
    const height = top + (ends[2] + ends[3]) / 2;
    const r = await page.evaluate(([h, t]) => window.formulaTest.flowAndCut(0, { height: h, top: t, margin: 0 }), [height, top]);
    assert.deepEqual(r.fragments.map((f) => [f.line, f.area]), [[0, 0], [3, 1]]);
    const px = Math.round(r.fragments[1].top - r.fragments[1].naturalTop);
    assert.ok(px > 0);
    assert.equal(r.split, true);
    assert.deepEqual(r.data, { cutTop: String(Math.round(ends[2])), cutGap: String(px), cutLine: "3" });
    const afterRects = await page.evaluate(() => window.formulaTest.rowRects(0));
    afterRects.forEach((cells, i) => cells.forEach((c, k) => {
      const moved = c.top - before[i][k].top;
      assert.ok(Math.abs(moved - (i >= 3 ? px : 0)) <= 0.5, `row ${i} moved ${moved}`);
    }));
    // The ends stay those of the uncut formula, so that the flow reads the same rows again.
    r.ends.forEach((e, i) => assert.ok(Math.abs(e - ends[i]) <= 0.5));
    assert.equal(await page.evaluate(() => window.formulaTest.uncut(0)), false);
    const back = await page.evaluate(() => window.formulaTest.rowRects(0));
    back.forEach((cells, i) => cells.forEach((c, k) => assert.ok(Math.abs(c.top - before[i][k].top) <= 0.5)));
  });
});

describe("a scaled formula measured at its natural size", () => {
  it("is measured on its unscaled copy where the unscaled drawing puts every atom, its ink and its frame", async () => {
    // Real formulas: those of the LyX fixture without macros of their own, and a long chain in lines.
    const fixture = JSON.parse(readFileSync(new URL("../../src/editor/mathcore/fixtures/lyx-display-formulas.json", import.meta.url), "utf8"));
    const lines = `\\begin{aligned} & ${Array.from({ length: 6 }, (_, k) => Array.from({ length: 8 }, (_, i) => `a_{${8 * k + i}}`).join("+")).join("=\\\\ & \\quad=")}\\end{aligned}`;
    const latexes = [lines, ...fixture.filter((f) => !f.macros).slice(0, 120).map((f) => f.tex)];
    const differs = await page.evaluate(([l, s]) => window.formulaTest.naturalCopyDiffers(l, s), [latexes, [0.992, 0.8, 0.55]]);
    assert.deepEqual(differs, []);
  });
});
