// Equation styles, matrices and cases in Debian's Chromium, on the page the
// window shows: each style set on a displayed formula through the document's
// operation and through its keys draws without a renderer error; multline is
// set across the column, its first row at the left and its last at the right
// edge; the row and column keys act on the caret's row and column; a cases
// and a matrix typed as LaTeX become arrays.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  const { origin } = site;
  page = site.page;
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => Promise.all(["KaTeX_Main", "KaTeX_Math", "KaTeX_Size1", "KaTeX_AMS"].map((f) => document.fonts.load(`1em ${f}`))));
});

after(async () => {
  await site?.close();
});

const display = (tex) => ({ type: "math_display", attrs: { tex } });
const para = (t) => ({ type: "paragraph", content: t ? [{ type: "text", text: t }] : [] });

// Loads a document of a displayed formula between two paragraphs and opens the formula.
async function openDisplay(tex) {
  await page.evaluate((c) => {
    window.sheetTest.load(c);
    window.sheetTest.ops.revealRange(1, 1);
  }, [para("before"), display(tex), para("after")]);
  await frames(2);
  await page.evaluate(() => {
    const { state } = window.sheetTest.ops.core;
    const at = state.doc.firstChild.nodeSize;
    window.sheetTest.ops.core.apply(state.tr.setSelection(window.sheetTest.pm.NodeSelection.create(state.doc, at)));
  });
  await waitInFormula();
}

const frames = (n) => page.evaluate((n) => new Promise((r) => {
  const step = (k) => (k === 0 ? r() : requestAnimationFrame(() => step(k - 1)));
  step(n);
}), n);

const waitInFormula = () => page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));

// The stored LaTeX of the displayed formula, and what its drawing shows.
const drawn = () => page.evaluate(() => {
  let tex = null;
  window.sheetTest.ops.core.state.doc.descendants((n) => { if (n.type.name === "math_display") tex = n.attrs.tex; });
  const block = document.querySelector(".document:not([hidden]) .math-block");
  const render = block?.shadowRoot?.querySelector(".math-core-render");
  return {
    tex,
    label: block?.getAttribute("aria-label") ?? null,
    drawn: !!render?.querySelector(".katex"),
    errors: render ? render.querySelectorAll(".katex-error, .formula-unreadable").length : -1,
  };
});

// Waits for the formula's LaTeX to match `pattern` and its drawing to show it.
async function settledAs(pattern) {
  await page.waitForFunction((source) => {
    let tex = null;
    window.sheetTest.ops.core.state.doc.descendants((n) => { if (n.type.name === "math_display") tex = n.attrs.tex; });
    const block = document.querySelector(".document:not([hidden]) .math-block");
    return tex !== null && new RegExp(source).test(tex) && block?.getAttribute("aria-label") === tex && block.shadowRoot.querySelector(".katex");
  }, pattern.source).catch(async (e) => {
    throw new Error(`the formula never read ${pattern}: ${JSON.stringify(await drawn())}`, { cause: e });
  });
  return drawn();
}

const press = async (...keys) => {
  for (const k of keys) await page.keyboard.press(k);
};

describe("equation styles in the page", { timeout: 60000 }, () => {
  const styles = [
    ["simple", /^a=b\+c$/],
    ["align", /^\\begin\{aligned\}a & =b\+c\\\\/],
    ["alignat", /^\\begin\{alignedat\}\{2\}a & =b\+c & /],
    ["gather", /^\\begin\{gathered\}a=b\+c\\\\/],
    ["eqnarray", /^\\begin\{array\}\{rcl\}a & = & b\+c\\\\/],
    ["cases", /^\\begin\{cases\}a & =b\+c\\\\/],
    ["multline", /^\\begin\{multline\}a=b\+c\\\\/],
    ["flalign", /^\\begin\{flalign\}a & =b\+c\\\\/],
  ];
  for (const [key, pattern] of styles) {
    it(`sets ${key} on a=b+c through the operation, drawn without an error, the caret at the start`, async () => {
      await openDisplay("a=b+c");
      assert.equal(await page.evaluate((k) => window.sheetTest.ops.setMathEnvironment(k), key), true);
      const d = await settledAs(pattern);
      assert.deepEqual([d.drawn, d.errors], [true, 0], d.tex);
      await waitInFormula();
      await page.keyboard.type("x");
      const typed = await settledAs(/x/);
      assert.ok(/^(\\begin\{\w+\}(\{\w+\})?)?xa/.test(typed.tex), typed.tex);
    });
  }

  const keyed = [
    ["a", /^\\begin\{aligned\}/],
    ["e", /^\\begin\{array\}\{rcl\}/],
    ["m", /^\\begin\{multline\}/],
    ["d", /^a ?=b\+c$/],
  ];
  for (const [letter, pattern] of keyed) {
    it(`Alt+M T ${letter.toUpperCase()} sets its style on the formula being edited`, async () => {
      await openDisplay(letter === "d" ? "\\begin{aligned}a & =b+c\\end{aligned}" : "a=b+c");
      await press("Alt+m", "t", letter);
      const d = await settledAs(pattern);
      assert.deepEqual([d.drawn, d.errors], [true, 0], d.tex);
    });
  }

  it("Alt+M T N makes the displayed formula inline, its rows on one line", async () => {
    await openDisplay("\\begin{aligned}a & =b\\\\c & =d\\end{aligned}");
    await press("Alt+m", "t", "n");
    await page.waitForFunction(() => {
      const out = [];
      window.sheetTest.ops.core.state.doc.descendants((n) => { if (n.type.name.startsWith("math_")) out.push(n.type.name + ":" + n.attrs.tex); });
      return out.length === 1 && out[0] === "math_inline:a =b c =d";
    });
  });

  it("sets a multline across the column: its first row at the left edge, its last at the right", async () => {
    await openDisplay("\\begin{gathered}a=b\\\\c=d\\end{gathered}");
    await page.evaluate(() => window.sheetTest.ops.setMathEnvironment("multline"));
    await settledAs(/^\\begin\{multline\}a=b\\\\c=d\\end\{multline\}$/);
    await page.evaluate(() => window.sheetTest.settled(3000));
    const m = await page.evaluate(() => {
      const block = document.querySelector(".document:not([hidden]) .math-block");
      const katex = block.shadowRoot.querySelector(".katex");
      const box = block.getBoundingClientRect();
      // The page is drawn zoomed: lengths on screen are the zoom times the laid-out ones.
      const z = box.width / block.offsetWidth;
      const font = parseFloat(getComputedStyle(katex).fontSize) * z;
      const cs = getComputedStyle(block);
      const left = box.left + z * parseFloat(cs.paddingLeft);
      const right = box.right - z * parseFloat(cs.paddingRight);
      // The glyphs of each row, grouped by their line.
      const glyphs = [...block.shadowRoot.querySelectorAll("[data-a]")].map((e) => e.getBoundingClientRect()).filter((r) => r.width > 0);
      const top = Math.min(...glyphs.map((r) => r.top));
      const bottom = Math.max(...glyphs.map((r) => r.bottom));
      const first = glyphs.filter((r) => r.top < top + 2);
      const last = glyphs.filter((r) => r.bottom > bottom - 2);
      return {
        font,
        firstFromLeft: Math.min(...first.map((r) => r.left)) - left,
        lastFromRight: right - Math.max(...last.map((r) => r.right)),
        width: right - left,
        errors: block.shadowRoot.querySelectorAll(".katex-error, .formula-unreadable").length,
      };
    });
    assert.equal(m.errors, 0);
    assert.ok(m.width > 20 * m.font, `the column is wide: ${JSON.stringify(m)}`);
    assert.ok(Math.abs(m.firstFromLeft - m.font) < 3, `the first row 1 em from the left: ${JSON.stringify(m)}`);
    assert.ok(Math.abs(m.lastFromRight - m.font) < 3, `the last row 1 em from the right: ${JSON.stringify(m)}`);
  });

  it("sets a flalign across the column: its first pair at the left edge, its second at the right", async () => {
    await openDisplay("\\begin{flalign}a & =b & c & =d\\end{flalign}");
    await settledAs(/^\\begin\{flalign\}a & =b & c & =d\\end\{flalign\}$/);
    await page.evaluate(() => window.sheetTest.settled(3000));
    const m = await page.evaluate(() => {
      const block = document.querySelector(".document:not([hidden]) .math-block");
      const box = block.getBoundingClientRect();
      const z = box.width / block.offsetWidth;
      const font = parseFloat(getComputedStyle(block.shadowRoot.querySelector(".katex")).fontSize) * z;
      const cs = getComputedStyle(block);
      const glyphs = [...block.shadowRoot.querySelectorAll("[data-a]")].map((e) => e.getBoundingClientRect()).filter((r) => r.width > 0);
      return {
        font,
        fromLeft: Math.min(...glyphs.map((r) => r.left)) - (box.left + z * parseFloat(cs.paddingLeft)),
        fromRight: box.right - z * parseFloat(cs.paddingRight) - Math.max(...glyphs.map((r) => r.right)),
      };
    });
    assert.ok(m.fromLeft < m.font && m.fromRight < m.font, JSON.stringify(m));
  });

  it("takes a formula the program broke to fit the column into a style as it was written, and keeps the style", async () => {
    const long = Array.from({ length: 14 }, (_, i) => `a_{${i}}+b_{${i}}`).join("=");
    await openDisplay(long);
    await page.waitForFunction(() => {
      let broken = false;
      window.sheetTest.ops.core.state.doc.descendants((n) => { if (n.type.name === "math_display") broken = n.attrs.autoBroken === true; });
      return broken;
    });
    assert.equal(await page.evaluate(() => window.sheetTest.ops.setMathEnvironment("gather")), true);
    const want = `\\begin{gathered}${long}\\\\\\placeholder{}\\end{gathered}`;
    await settledAs(new RegExp(`^${want.replace(/[\\^$.*+?()[\]{}|]/g, "\\$&")}$`));
    // Left to itself, the page takes none of the writer's rows for lines of its own.
    await page.evaluate(() => window.sheetTest.settled(3000));
    const after = await page.evaluate(() => {
      let attrs = null;
      window.sheetTest.ops.core.state.doc.descendants((n) => { if (n.type.name === "math_display") attrs = n.attrs; });
      return { tex: attrs.tex, autoBroken: attrs.autoBroken };
    });
    assert.deepEqual(after, { tex: want, autoBroken: false });
  });

  it("adds and deletes rows and columns at the caret with Alt+M W I, W D, C I and C D", async () => {
    await openDisplay("\\begin{pmatrix}1 & 2\\\\3 & 4\\end{pmatrix}");
    // The caret into the second row's first cell, by a click on its 3.
    await page.locator(".document:not([hidden]) .math-block .math-core-render [data-a]", { hasText: "3" }).first().click();
    await press("Alt+m", "w", "i");
    let d = await settledAs(/^\\begin\{pmatrix\}1 & 2\\\\ & \\\\3 & 4\\end\{pmatrix\}$/);
    assert.equal(d.errors, 0);
    await page.keyboard.type("5");
    await settledAs(/^\\begin\{pmatrix\}1 & 2\\\\5 & \\\\3 & 4\\end\{pmatrix\}$/);
    // A column after the caret's, the caret in its cell of the caret's row.
    await press("Alt+m", "c", "i");
    await page.keyboard.type("6");
    await settledAs(/^\\begin\{pmatrix\}1 &  & 2\\\\5 & 6 & \\\\3 &  & 4\\end\{pmatrix\}$/);
    await press("Alt+m", "c", "d");
    await settledAs(/^\\begin\{pmatrix\}1 & 2\\\\5 & \\\\3 & 4\\end\{pmatrix\}$/);
    await press("Alt+m", "w", "d");
    d = await settledAs(/^\\begin\{pmatrix\}1 & 2\\\\3 & 4\\end\{pmatrix\}$/);
    assert.equal(d.errors, 0);
  });

  it("types \\begin{cases} as a cases of one row of two cells, and \\pmatrix as a matrix", async () => {
    await openDisplay("");
    await page.keyboard.type("f=\\begin{cases}");
    await page.keyboard.type("1&x>0");
    await settledAs(/^f=\\begin\{cases\}1 & x>0\\end\{cases\}$/);
    await openDisplay("");
    await page.keyboard.type("\\bmatrix ");
    await page.keyboard.type("1&2");
    const d = await settledAs(/^\\begin\{bmatrix\}1 & 2\\end\{bmatrix\}$/);
    assert.equal(d.errors, 0);
  });
});
