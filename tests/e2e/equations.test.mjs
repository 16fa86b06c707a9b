// Equation numbers on the page the window shows, in Debian's Chromium with
// real layout: the numbers the document's numbering gives each row stand
// at the centres of those rows, the spacing of a formula's lines moves its
// rows apart in the drawing, and a pasted `\eqref{…}` becomes a reference.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let chromium;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  ({ origin, chromium, page } = site);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => Promise.all(["KaTeX_Main", "KaTeX_Math"].flatMap((f) => [document.fonts.load(`1em ${f}`), document.fonts.load(`italic 1em ${f}`)])));
});

after(async () => {
  await site?.close();
});

const text = (t) => ({ type: "text", text: t });
const para = (t) => ({ type: "paragraph", content: t ? [text(t)] : [] });
const display = (tex, attrs = {}) => ({ type: "math_display", attrs: { tex, ...attrs } });

// Loads a document and waits until its pages and formulas have settled and
// every numbered formula shows its numbers.
async function load(content, attrs = {}) {
  await page.evaluate(([c, a]) => window.sheetTest.load(c, a), [content, attrs]);
  await page.evaluate(() => window.sheetTest.settled());
  const numbered = content.filter((b) => b.type === "math_display" && b.attrs.numbered).length;
  await page.waitForFunction((n) => [...document.querySelectorAll(".math-block")].filter((f) => f.querySelector(".eq-num")).length === n, numbered);
}

// For each displayed formula: its numbers (text, one a row or not, vertical
// centre on the page), the centres of its rows measured from one letter
// drawn in each (`letters[f][i]`), its drawn font size and the page's zoom.
const formulas = (letters) => page.evaluate((letters) => [...document.querySelectorAll(".math-block")].map((el, f) => {
  const numbers = [...el.querySelectorAll(".eq-num")].map((s) => {
    const r = s.getBoundingClientRect();
    return { text: s.textContent, perLine: s.classList.contains("per-line"), centre: (r.top + r.bottom) / 2 };
  });
  const glyphs = [...el.shadowRoot.querySelectorAll(".mord")].filter((g) => g.children.length === 0);
  const rows = (letters[f] ?? []).map((letter) => {
    const r = glyphs.find((g) => g.textContent === letter)?.getBoundingClientRect();
    return r ? (r.top + r.bottom) / 2 : null;
  });
  const katex = el.shadowRoot.querySelector(".katex");
  return { numbers, rows, fontPx: parseFloat(getComputedStyle(katex).fontSize), zoom: el.getBoundingClientRect().width / el.offsetWidth };
}), letters);

describe("numbers beside the rows of a formula", () => {
  it("stand at the centres of the rows they number, and the next formula counts on", async () => {
    await load([
      display("\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}", { numbered: true, unnumbered: [1] }),
      display("\\begin{gathered}a+b\\\\c\\\\d\\end{gathered}", { numbered: true, unnumbered: [0, 1] }),
      display("e=mc^2", { numbered: true }),
      para("after"),
    ]);
    const [aligned, last, single] = await formulas([["x", "y", "z"], ["a", "c", "d"], ["e"]]);

    assert.deepEqual(aligned.numbers.map((x) => [x.text, x.perLine]), [["(1)", true], ["(2)", true]]);
    assert.ok(aligned.rows.every((r) => r !== null), "every row's letter is drawn");
    // Rows 0 and 2 carry the numbers, each nearer its own row than any other.
    for (const [number, row] of [[aligned.numbers[0], 0], [aligned.numbers[1], 2]]) {
      const off = aligned.rows.map((c) => Math.abs(c - number.centre));
      assert.ok(off[row] <= 4, `${number.text} stands at row ${row}'s centre (off by ${off[row].toFixed(2)} px)`);
      assert.equal(off.indexOf(Math.min(...off)), row, `${number.text} is nearest row ${row}`);
    }

    assert.deepEqual(last.numbers.map((x) => [x.text, x.perLine]), [["(3)", true]]);
    assert.ok(Math.abs(last.numbers[0].centre - last.rows[2]) <= 4, "a formula numbered only on its last row has its number there");

    assert.deepEqual(single.numbers.map((x) => [x.text, x.perLine]), [["(4)", false]]);
    assert.ok(Math.abs(single.numbers[0].centre - single.rows[0]) <= 4, "a one-line formula's number stands beside it");
  });

  it("follow a change of the numbers: a row taken out of them loses its number and the rest count on", async () => {
    await load([display("\\begin{aligned}x&=1\\\\y&=2\\end{aligned}", { numbered: true }), display("q", { numbered: true })]);
    await page.evaluate(() => {
      const { ops } = window.sheetTest;
      ops.view.dispatch(ops.view.state.tr.setNodeAttribute(0, "unnumbered", [0]));
    });
    await page.waitForFunction(() => document.querySelector(".math-block .eq-num")?.textContent === "(1)" && document.querySelectorAll(".eq-num").length === 2);
    const [rows, q] = await formulas([["x", "y"], ["q"]]);
    assert.deepEqual([rows.numbers.map((x) => x.text), q.numbers.map((x) => x.text)], [["(1)"], ["(2)"]]);
    assert.ok(Math.abs(rows.numbers[0].centre - rows.rows[1]) <= 4, "the number moved to the row that keeps one");
  });

  it("move with the rows when the formula's lines are spaced 1.5 times in a 12 pt document", async () => {
    const tex = "\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}";
    await load([display(tex, { numbered: true }), display(tex, { numbered: true, rowGap: "1.5x" })], { fontSize: 12 });
    const [plain, spaced] = await formulas([["x", "y", "z"], ["x", "y", "z"]]);
    const step = (f) => [f.rows[1] - f.rows[0], f.rows[2] - f.rows[1]];
    step(spaced).forEach((s, i) => {
      // 0.75 em further apart than single, an em being the drawn size.
      const extra = (s - step(plain)[i]) / spaced.zoom;
      assert.ok(Math.abs(extra - 0.75 * spaced.fontPx) <= 1, `rows ${i} and ${i + 1} are ${extra.toFixed(2)} px further apart, not ${(0.75 * spaced.fontPx).toFixed(2)}`);
    });
    spaced.numbers.forEach((number, i) => {
      assert.ok(Math.abs(number.centre - spaced.rows[i]) <= 4, `${number.text} follows its row`);
    });
    const tex2 = await page.evaluate(() => window.sheetTest.ops.core.state.doc.child(1).attrs.tex);
    assert.equal(tex2, tex, "the gap is drawn, never written into the formula");
  });
});

describe("pasting a written reference", () => {
  // Puts the caret at the end of the paragraph whose text is `t`, in the focused editor.
  const caretAfter = (t) => page.evaluate((t) => {
    const { ops, pm } = window.sheetTest;
    let at = -1;
    ops.core.state.doc.descendants((node, pos) => {
      if (at < 0 && node.isTextblock && node.textContent === t) at = pos + node.nodeSize - 1;
      return at < 0;
    });
    ops.view.focus();
    ops.view.dispatch(ops.view.state.tr.setSelection(pm.TextSelection.create(ops.view.state.doc, at)));
  }, t);
  const paragraphs = () => page.evaluate(() => {
    const out = [];
    window.sheetTest.ops.core.state.doc.forEach((b) => {
      if (b.type.name !== "paragraph") return;
      const row = [];
      b.forEach((c) => row.push(c.isText ? c.text : { node: c.type.name, ...c.attrs }));
      out.push(row);
    });
    return out;
  });

  it("turns a text that is only \\eqref{eq:a}, blanks around it, into a reference that shows the number", async () => {
    await load([display("a=b", { numbered: true }), display("c=d", { numbered: true, label: "eq:a" }), para("See ")]);
    await chromium.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
    await page.evaluate(() => navigator.clipboard.writeText("  \\eqref{eq:a}\n"));
    await caretAfter("See ");
    await page.keyboard.press("Control+V");
    await page.waitForFunction(() => document.querySelector(".doc-ref") !== null);
    assert.deepEqual(await paragraphs(), [["See ", { node: "ref", target: "eq:a", kind: "eqref" }]]);
    assert.equal(await page.evaluate(() => document.querySelector(".doc-ref").getAttribute("data-shown")), "(2)");
  });

  it("pastes any other text as text", async () => {
    await load([para("See ")]);
    await page.evaluate(() => navigator.clipboard.writeText("see \\eqref{eq:a}"));
    await caretAfter("See ");
    await page.keyboard.press("Control+V");
    await page.waitForFunction(() => window.sheetTest.ops.core.state.doc.textContent !== "See ");
    assert.deepEqual(await paragraphs(), [["See see \\eqref{eq:a}"]]);
  });
});
