// Equation numbers in Debian's Chromium, with real layout: the numbers the
// document's numbering gives each row are drawn at the centres of those
// rows, the spacing of a formula's lines moves its rows apart in the
// drawing, and a pasted `\eqref{…}` becomes a reference.
import { after, before, describe, it } from "node:test";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let chromium;
let page;

before(async () => {
  site = await openBuiltPage("equations-page");
  ({ origin, chromium, page } = site);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.equationTest !== undefined);
  await page.evaluate(() => window.equationTest.fontsReady());
});

after(async () => {
  await site?.close();
});

async function show(blocks, settings = {}) {
  await page.evaluate(([b, s]) => window.equationTest.show(b, s), [blocks, settings]);
  await page.evaluate(() => window.equationTest.settled());
}

describe("numbers beside the rows of a formula", () => {
  it("stand at the centres of the rows they number, and the next formula counts on", async () => {
    await show([
      { tex: "\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}", attrs: { numbered: true, unnumbered: [1] } },
      { tex: "\\begin{gathered}a+b\\\\c\\\\d\\end{gathered}", attrs: { numbered: true, unnumbered: [0, 1] } },
      { tex: "e=mc^2", attrs: { numbered: true } },
    ]);
    const [aligned, last, single] = await page.evaluate(() => window.equationTest.formulas([["x", "y", "z"], ["a", "c", "d"], ["e"]]));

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

  it("move with the rows when the formula's lines are spaced 1.5 times in a 12 pt document", async () => {
    const tex = "\\begin{aligned}x&=1\\\\y&=2\\\\z&=3\\end{aligned}";
    await show([{ tex, attrs: { numbered: true } }, { tex, attrs: { numbered: true, rowGap: "1.5x" } }], { fontSize: 12 });
    const [plain, spaced] = await page.evaluate(() => window.equationTest.formulas([["x", "y", "z"], ["x", "y", "z"]]));
    const step = (f) => [f.rows[1] - f.rows[0], f.rows[2] - f.rows[1]];
    for (const [i, extra] of step(spaced).map((s, i) => [i, s - step(plain)[i]])) {
      // 0.75 em further apart than single, as the drawn size measures an em.
      assert.ok(Math.abs(extra - 0.75 * spaced.fontPx) <= 1, `rows ${i} and ${i + 1} are ${extra.toFixed(2)} px further apart, not ${(0.75 * spaced.fontPx).toFixed(2)}`);
    }
    spaced.numbers.forEach((number, i) => {
      assert.ok(Math.abs(number.centre - spaced.rows[i]) <= 4, `${number.text} follows its row`);
    });
  });
});

describe("pasting a written reference", () => {
  it("turns a text that is only \\eqref{eq:a}, blanks around it, into a reference that shows the number", async () => {
    await show([
      { tex: "a=b", attrs: { numbered: true } },
      { tex: "c=d", attrs: { numbered: true, label: "eq:a" } },
      { text: "See " },
    ]);
    await chromium.context.grantPermissions(["clipboard-read", "clipboard-write"], { origin });
    await page.evaluate(() => navigator.clipboard.writeText("  \\eqref{eq:a}\n"));
    await page.evaluate(() => window.equationTest.caretAfter("See "));
    await page.keyboard.press("Control+V");
    await page.waitForFunction(() => window.equationTest.paragraphs()[0]?.length === 2);
    assert.deepEqual(await page.evaluate(() => window.equationTest.paragraphs()), [["See ", { node: "ref", target: "eq:a", kind: "eqref" }]]);
    assert.deepEqual(await page.evaluate(() => window.equationTest.shownRefs()), ["(2)"]);
  });

  it("pastes any other text as text", async () => {
    await show([{ text: "See " }]);
    await page.evaluate(() => navigator.clipboard.writeText("see \\eqref{eq:a}"));
    await page.evaluate(() => window.equationTest.caretAfter("See "));
    await page.keyboard.press("Control+V");
    await page.waitForFunction(() => window.equationTest.paragraphs()[0]?.join("") !== "See ");
    assert.deepEqual(await page.evaluate(() => window.equationTest.paragraphs()), [["See see \\eqref{eq:a}"]]);
  });
});
