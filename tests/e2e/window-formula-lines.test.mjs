// Long displayed formulas of a saved document in the real window: opened,
// each is broken to fit its column; after the window narrows they still fit;
// none of that makes the document unsaved, and a save writes the lines as
// they are drawn.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { Key } from "selenium-webdriver";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { startApp, waitFor } from "./window-harness.mjs";

const chain = (n, v) => Array.from({ length: n }, (_, i) => `${v}_{${i}}+${v}_{${i + 1}}^{2}`).join("=");
const fileText = () => JSON.stringify({
  tessarel: 1,
  doc: {
    type: "doc",
    content: [
      { type: "paragraph", content: [{ type: "text", text: "Three long formulas." }] },
      { type: "math_display", attrs: { tex: chain(14, "a") } },
      { type: "math_display", attrs: { tex: chain(16, "b") } },
      { type: "math_display", attrs: { tex: chain(18, "c") } },
      { type: "paragraph", content: [{ type: "text", text: "The end." }] },
    ],
  },
  versions: [],
  blobs: {},
}, null, 2);

// Each displayed formula: whether it holds lines, and whether every drawn
// atom lies inside its column.
const formulas = (driver) => driver.executeScript(`
  return [...document.querySelectorAll(".document:not([hidden]) .math-block")].map((f) => {
    const col = f.parentElement;
    const cs = getComputedStyle(col);
    const c = col.getBoundingClientRect();
    const z = c.width / col.offsetWidth;
    const left = c.left + parseFloat(cs.paddingLeft) * z - 0.5, right = c.right - parseFloat(cs.paddingRight) * z + 0.5;
    const atoms = [...f.shadowRoot.querySelectorAll("[data-a]")].map((a) => a.getBoundingClientRect()).filter((r) => r.width > 0);
    return { label: f.getAttribute("aria-label"), lines: /\\\\begin\\{aligned\\}/.test(f.getAttribute("aria-label")), inside: atoms.length > 0 && atoms.every((r) => r.left >= left && r.right <= right) };
  });`);

const head = (driver) => driver.executeScript(`return document.querySelector(".document:not([hidden]) .document-head")?.textContent ?? null`);

describe("long formulas of a document opened in the window", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-formula-lines-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("are broken to fit on opening and still fit after the window narrows; the document stays saved, and a save keeps the lines", async () => {
    const file = path.join(dir, "Long.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ args: [file] });
    const { driver } = app;
    await waitFor("the document to open", async () => (await head(driver)) === "Long.tsrl", 30000);
    const fitted = async (what) => waitFor(what, async () => {
      const f = await formulas(driver);
      return f.length === 3 && f.every((x) => x.lines && x.inside) ? f : false;
    }, 20000);
    const wide = await fitted("the formulas broken to fit");
    const rect = await driver.manage().window().getRect();
    await driver.manage().window().setRect({ width: Math.round(rect.width * 0.7), height: rect.height });
    // The page keeps its paper's width in a narrower window: the lines still fit, unchanged.
    const narrow = await fitted("the formulas broken to fit the narrower window");
    assert.deepEqual(narrow.map((f) => f.label), wide.map((f) => f.label));
    // Wait a moment for any late change, then the title and tab show no unsaved mark.
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(await head(driver), "Long.tsrl");
    assert.ok(!(await driver.getTitle()).includes("•"), await driver.getTitle());

    // A save writes each formula with the lines it is drawn with, marked as the program's own.
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    const saved = await waitFor("the save", () => {
      const d = JSON.parse(readFileSync(file, "utf8")).doc.content.filter((b) => b.type === "math_display");
      return d.every((b) => b.attrs.autoBroken === true) ? d : false;
    }, 20000);
    const now = await formulas(driver);
    assert.deepEqual(saved.map((b) => b.attrs.tex), now.map((f) => f.label));
    assert.deepEqual(now.map((f) => f.label), narrow.map((f) => f.label));
    for (const b of saved) assert.ok(b.attrs.brokenFor > 100, `broken for ${b.attrs.brokenFor}`);
    assert.equal(await head(driver), "Long.tsrl");
  });
});
