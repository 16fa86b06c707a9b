// Matrices and equation styles in the real window: a document whose
// formula was stored as a plain-TeX \pmatrix opens with a drawn matrix and
// is not unsaved by the tidying on the way in; typed keys set a displayed
// formula's style and add a row to a matrix at the caret.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { startApp, waitFor } from "./window-harness.mjs";

const fileText = (content) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} }, null, 2);
const para = (text) => ({ type: "paragraph", content: [{ type: "text", text }] });

// The document's name as its head shows it (a mark while unsaved), and each
// displayed formula: its LaTeX, whether it is drawn, the rows of its drawn
// matrices and any renderer error.
const shown = (driver) => driver.executeScript(`
  const head = document.querySelector(".document:not([hidden]) .document-head");
  const blocks = [...document.querySelectorAll(".document:not([hidden]) .math-block")];
  return {
    name: head ? head.textContent : null,
    formulas: blocks.map((b) => ({
      tex: b.getAttribute("aria-label"),
      drawn: !!b.shadowRoot?.querySelector(".katex"),
      // A drawn matrix: the text of each of its columns.
      columns: [...(b.shadowRoot?.querySelectorAll(".mtable > .col-align-c") ?? [])].map((c) => c.textContent.replace(/[\\u200b\\s]/g, "")),
      errors: b.shadowRoot?.querySelectorAll(".katex-error, .formula-unreadable").length ?? -1,
    })),
  };`);

describe("matrices and styles in the window", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-matrices-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("opens a stored \\pmatrix{1&0\\cr0&1} as a drawn matrix, the document not unsaved", async () => {
    const file = path.join(dir, "Stored.tsrl");
    writeFileSync(file, fileText([para("The identity"), { type: "math_display", attrs: { tex: "\\pmatrix{1&0\\cr0&1}" } }, para("is kept.")]));
    app = await startApp({ args: [file] });
    const { driver } = app;
    const seen = await waitFor("the matrix drawn", async () => {
      const s = await shown(driver);
      return s?.name === "Stored.tsrl" && s.formulas[0]?.drawn ? s : false;
    }, 30000);
    assert.deepEqual(seen.formulas, [{ tex: "\\begin{pmatrix}1&0\\\\0&1\\end{pmatrix}", drawn: true, columns: ["10", "01"], errors: 0 }]);
    // Still saved a moment later: the tidying is no edit.
    await driver.sleep(1500);
    assert.equal((await shown(driver)).name, "Stored.tsrl");
  });

  it("sets the aligned style with Alt+M T A and adds a row above the caret's with Alt+M W I", async () => {
    const file = path.join(dir, "Typed.tsrl");
    writeFileSync(file, fileText([para("Let")]));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await waitFor("the document to open", async () => (await shown(driver))?.name === "Typed.tsrl", 30000);
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await driver.actions().keyDown(Key.CONTROL).keyDown(Key.SHIFT).sendKeys("m").keyUp(Key.SHIFT).keyUp(Key.CONTROL).perform();
    await waitFor("the displayed formula to take the keys", () => driver.executeScript("return document.activeElement?.classList.contains('math-core-input')"));
    await driver.actions().sendKeys("a=b+c").perform();
    await waitFor("the formula typed", async () => (await shown(driver)).formulas[0]?.tex === "a=b+c");
    const altM = () => driver.actions().keyDown(Key.ALT).sendKeys("m").keyUp(Key.ALT).perform();
    await altM();
    await driver.actions().sendKeys("t", "a").perform();
    const aligned = await waitFor("the aligned style", async () => {
      const f = (await shown(driver)).formulas[0];
      return f?.tex?.startsWith("\\begin{aligned}a & =b+c\\\\") && f.drawn ? f : false;
    });
    assert.equal(aligned.errors, 0);
    // The caret went to the start, in the first row: a row above it, typed into.
    await altM();
    await driver.actions().sendKeys("w", "i").perform();
    await driver.actions().sendKeys("x").perform();
    const added = await waitFor("a row above", async () => {
      const f = (await shown(driver)).formulas[0];
      return /^\\begin\{aligned\}x & \\\\a & =b\+c\\\\/.test(f?.tex ?? "") ? f : false;
    });
    assert.equal(added.errors, 0);
  });
});
