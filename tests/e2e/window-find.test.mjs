// Find and replace in the real window: Ctrl+F and a typed "x" find the x
// of the text and the one inside a formula's LaTeX, Enter goes on to the
// formula's; "Replace all" with "y" changes the text and the formulas in
// one step, and one Ctrl+Z brings all of them back.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { startApp, waitFor } from "./window-harness.mjs";

const editor = ".document:not([hidden]) .ProseMirror";
const text = (t) => ({ type: "text", text: t });
const formula = (tex) => ({ type: "math_inline", attrs: { tex } });
const fileText = () => JSON.stringify({
  tessarel: 1,
  doc: { type: "doc", content: [
    { type: "paragraph", content: [text("Let x be "), formula("x^2+1"), text(" here")] },
    { type: "paragraph", content: [text("and x again")] },
  ] },
  versions: [],
  blobs: {},
});

// The paragraphs' text, each inline formula written as its LaTeX in brackets.
const shown = (driver) => driver.executeScript(`
  return [...document.querySelectorAll(arguments[0] + " > p")].map((p) => {
    const copy = p.cloneNode(true);
    copy.querySelectorAll(".math-inline").forEach((f) => f.replaceWith("[" + (f.getAttribute("aria-label") ?? "") + "]"));
    copy.querySelectorAll('[contenteditable="false"]').forEach((w) => w.remove());
    return copy.textContent;
  });`, editor);
const count = (driver) => driver.executeScript("return document.querySelector('.find-bar .find-count')?.textContent ?? null");

describe("find and replace in the real window", { timeout: 150000 }, () => {
  let dir;
  let app;
  before(async () => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-find-")));
    const file = path.join(dir, "Found.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ args: [file] });
    await waitFor("the document to open", async () => (await app.driver.executeScript(
      "return document.querySelector('.document:not([hidden]) .document-head')?.textContent")) === "Found.tsrl", 30000);
  });
  after(async () => {
    try {
      await app?.close();
    } finally {
      if (dir) rmSync(dir, { recursive: true, force: true });
    }
  });

  it("Ctrl+F, x and Enter select the x inside the formula; Replace all with y changes text and formulas; Ctrl+Z brings them back", async () => {
    const { driver } = app;
    const before = await shown(driver);
    assert.deepEqual(before, ["Let x be [x^2+1] here", "and x again"]);
    await driver.findElement(By.css(`${editor} > p:last-of-type`)).click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.HOME).keyUp(Key.CONTROL).perform();
    await driver.actions().keyDown(Key.CONTROL).sendKeys("f").keyUp(Key.CONTROL).perform();
    await driver.actions().sendKeys("x").perform();
    await waitFor("the first of three matches", async () => (await count(driver)) === "1/3");
    assert.deepEqual(await shown(driver), before, "the typed x went into the text");
    await driver.actions().sendKeys(Key.ENTER).perform();
    await waitFor("the formula's x to be current", async () => (await count(driver)) === "2/3");
    assert.equal(await driver.executeScript(`return document.querySelectorAll("${editor} .math-inline.search-match.current").length`), 1);

    // The bar slides out of the chrome; it is pressed once it is in place.
    await waitFor("the bar to be in place", () => driver.executeScript("return document.querySelector('.find-bar').getAnimations().length === 0"));
    // Pressed by the pointer at the button's middle, as a user does: the
    // driver's own check of a button that holds only a drawing reads its
    // drawing as covering it.
    const press = async (selector) => driver.actions().move({ origin: await driver.findElement(By.css(selector)) }).click().perform();
    await press(".find-bar .find-disclose");
    await waitFor("the replace row to have eased open", () =>
      driver.executeScript("const row = document.querySelector('.find-replace'); return !!row && row.getAnimations().length === 0"));
    const replacement = await driver.findElement(By.css(".find-bar .find-replace-input"));
    await replacement.sendKeys("y");
    await press(".find-bar .find-replace-all");
    await waitFor("every x replaced", async () => JSON.stringify(await shown(driver)) === JSON.stringify(["Let y be [y^2+1] here", "and y again"]));
    await waitFor("no match left", async () => (await count(driver)) === "0/0");

    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor("the bar to close and the text to have the focus", () =>
      driver.executeScript(`return !document.querySelector(".find-bar") && !!document.activeElement?.closest("${editor}")`));
    await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitFor("one undo to bring every x back", async () => JSON.stringify(await shown(driver)) === JSON.stringify(before));
  });
});
