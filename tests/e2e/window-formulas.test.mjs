// Formulas typed with real keys in the real window, as a writer of LaTeX
// types them: each script and argument written without braces takes one
// character or one command, as when the same text is pasted, and the drawn
// formula shows it. Down at the end of a displayed formula leaves it.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { startApp, waitFor } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

// The formula's LaTeX (its accessible label) and what its drawing holds:
// the text of each drawn script and whether a fraction stands outside them.
const drawn = (driver, selector) => driver.executeScript(`
  const f = document.querySelector(".document:not([hidden]) " + arguments[0]);
  if (!f || !f.shadowRoot?.querySelector(".katex")) return null;
  const render = f.shadowRoot;
  const scripts = [...render.querySelectorAll(".msupsub")].map((s) => s.textContent.replace(/[\\u200b\\s]/g, ""));
  const fractions = [...render.querySelectorAll(".mfrac")].filter((m) => !m.closest(".msupsub")).length;
  return { tex: f.getAttribute("aria-label"), scripts, fractions };`, selector);

const paragraphs = (driver) => driver.executeScript(`
  return [...document.querySelectorAll(".document:not([hidden]) .ProseMirror > *")].map((b) =>
    b.classList.contains("math-block") ? "formula" : b.textContent);`);

const inFormula = (driver) => driver.executeScript("return document.activeElement?.classList.contains('math-core-input')");

describe("formulas typed in the window", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-formulas-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("reads x^2+\\frac{1}{2} and \\int_0^1 x^2\\,dx=\\frac{1}{3} as TeX does, and Down leaves the displayed one", async () => {
    const file = path.join(dir, "Typed.tsrl");
    writeFileSync(file, fileText("Let"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await waitFor("the document to open", async () => (await driver.executeScript(
      "return document.querySelector('.document:not([hidden]) .document-head')?.textContent")) === "Typed.tsrl", 30000);
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END), " ");

    // An inline formula: the exponent takes the 2 alone.
    await driver.actions().keyDown(Key.CONTROL).sendKeys("m").keyUp(Key.CONTROL).perform();
    await waitFor("the inline formula to take the keys", () => inFormula(driver));
    await driver.actions().sendKeys("x^2+\\frac{1}{2}").perform();
    assert.deepEqual(await waitFor("the inline formula drawn", async () => {
      const d = await drawn(driver, ".math-inline");
      return d?.tex === "x^{2}+\\frac{1}{2}" ? d : false;
    }), { tex: "x^{2}+\\frac{1}{2}", scripts: ["2"], fractions: 1 });

    // A displayed formula: the limits take 0 and 1, the integrand stands
    // beside the integral. The space after the limits leaves the formula
    // and the x typed next goes on with it, as after any big operator.
    await driver.actions().sendKeys(Key.SPACE).perform();
    await waitFor("the inline formula left", async () => !(await inFormula(driver)));
    await driver.actions().keyDown(Key.CONTROL).keyDown(Key.SHIFT).sendKeys("m").keyUp(Key.SHIFT).keyUp(Key.CONTROL).perform();
    await waitFor("the displayed formula to take the keys", () => inFormula(driver));
    await driver.actions().sendKeys("\\int_0^1 x^2\\,dx=\\frac{1}{3}").perform();
    const want = "\\int_{0}^{1}x^{2}\\,dx=\\frac{1}{3}";
    const shown = await waitFor("the displayed formula drawn", async () => {
      const d = await drawn(driver, ".math-block");
      return d?.tex === want ? d : false;
    });
    assert.deepEqual(shown.scripts.map((s) => [...s].sort().join("")).sort(), ["01", "2"]);
    assert.equal(shown.fractions, 1);

    // Down on its one line leaves it: the next word is no part of it.
    await driver.actions().sendKeys(Key.ARROW_DOWN).perform();
    await waitFor("the displayed formula left", async () => !(await inFormula(driver)));
    await driver.actions().sendKeys("Then").perform();
    await waitFor("the word after the formula", async () => (await paragraphs(driver)).at(-1) === "Then");
    assert.equal((await drawn(driver, ".math-block")).tex, want);
  });
});
