// The document's macros in the real window: a formula writing \R draws the
// document's ℝ (or, folded, the macro's upright name), and a LyX file of
// macros alone tells where they went, its "Open Macros" opening the macro
// editor with them listed.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { answerCard, startApp, waitFor, whenStill } from "./window-harness.mjs";

const macrosBlock = { type: "macros", attrs: { open: false, from: "" }, content: [{ type: "text", text: "\\newcommand{\\R}{\\mathbb{R}}\n\\newcommand{\\pair}[2]{\\langle #1, #2\\rangle}" }] };
const tsrl = (blocks) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content: blocks }, versions: [], blobs: {} }, null, 2);
const lyx = (preamble) =>
  `#LyX 2.3 created this file. For more info see https://www.lyx.org/\n\\lyxformat 544\n\\begin_document\n\\begin_header\n\\textclass article\n\\begin_preamble\n${preamble}\n\\end_preamble\n\\end_header\n\n\\begin_body\n\n\\end_body\n\\end_document\n`;

// What each formula's drawing shows: ℝ as the renderer's double-struck R, the macro's mark.
const formulas = (driver) => driver.executeScript(`
  return [...document.querySelectorAll(".document:not([hidden]) .math-inline")].map((f) => {
    const r = f.shadowRoot;
    return { tex: f.getAttribute("aria-label"), mathbb: !!r?.querySelector(".mathbb"), mathrm: !!r?.querySelector(".mathrm"),
      macro: r?.querySelector("[data-macro]")?.getAttribute("data-macro") ?? null, error: !!r?.querySelector(".katex-error") };
  });`);

describe("macros in the window", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-macros-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("draws \\R from the document's macros block as ℝ, and folded as its upright name", async () => {
    const file = path.join(dir, "Reals.tsrl");
    writeFileSync(file, tsrl([macrosBlock, { type: "paragraph", content: [{ type: "text", text: "Let " }, { type: "math_inline", attrs: { tex: "x\\in\\R" } }] }]));
    app = await startApp({ args: [file] });
    const { driver } = app;
    const drawn = await waitFor("the formula drawn with the document's macro", async () => {
      const [f] = (await formulas(driver)) ?? [];
      return f?.mathbb ? f : false;
    }, 30000);
    assert.deepEqual(drawn, { tex: "x\\in\\R", mathbb: true, mathrm: false, macro: "R", error: false });
    // Control+Shift+_ (math-macro-fold) draws every macro as its name.
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p"));
    await text.click();
    await driver.actions().keyDown(Key.CONTROL).keyDown(Key.SHIFT).sendKeys("_").keyUp(Key.SHIFT).keyUp(Key.CONTROL).perform();
    const folded = await waitFor("the formula drawn folded", async () => {
      const [f] = (await formulas(driver)) ?? [];
      return f && !f.mathbb && f.mathrm ? f : false;
    });
    assert.deepEqual(folded, { tex: "x\\in\\R", mathbb: false, mathrm: true, macro: "R", error: false });
  });

  it("opening a LyX file of macros shows the notice; its Open Macros lists them in the macro editor", async () => {
    const file = path.join(dir, "defs.lyx");
    writeFileSync(file, lyx("\\newcommand{\\R}{\\mathbb{R}}\n\\newcommand{\\N}{\\mathbb{N}}"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await answerCard(driver, "Open it as the classic editor set it?", "Tessarel's look");
    const button = await waitFor("the notice of the macros", async () => {
      const buttons = await driver.findElements(By.xpath("//li[contains(@class,'notice')][.//span[contains(.,'Macro definitions in this file: 2.')]]//button[.='Open Macros']"));
      return buttons[0] ?? false;
    }, 30000);
    await (await whenStill(driver, button)).click();
    const names = await waitFor("the macro editor's list", async () => {
      const list = await driver.executeScript("return [...document.querySelectorAll('.macros-card .macros-name')].map((n) => n.textContent)");
      return list?.length ? list : false;
    });
    assert.deepEqual(names, ["\\R", "\\N"]);
  });

  it("in the macro editor, swapped blanks rewrite every use; removing a used macro draws it as an error with Undo; Control+Z stops where the dialog opened", async () => {
    const file = path.join(dir, "Pairs.tsrl");
    const m = (tex) => ({ type: "math_inline", attrs: { tex } });
    writeFileSync(file, tsrl([macrosBlock, { type: "paragraph", content: [{ type: "text", text: "See " }, m("\\pair{a}{b}"), { type: "text", text: " and " }, m("\\pair{c}{d}"), m("x\\in\\R")] }]));
    app = await startApp({ args: [file] });
    const { driver } = app;
    const texs = () => driver.executeScript("return [...document.querySelectorAll('.document:not([hidden]) .math-inline')].map((f) => f.getAttribute('aria-label'))");
    await waitFor("the formulas drawn", async () => (await formulas(driver))?.length === 3 && (await formulas(driver)).every((f) => !f.error), 30000);
    // A change before the dialog opens, which its Control+Z must not undo.
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p"));
    await text.click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).sendKeys(" kept").perform();
    await waitFor("the word typed", async () => (await driver.executeScript("return document.querySelector('.document:not([hidden]) .ProseMirror p').textContent")).endsWith(" kept"));
    await driver.executeScript("window.dispatchEvent(new CustomEvent('tessarel-macros', { detail: {} }))");
    const row = (name) => waitFor(`the row of ${name}`, async () => (await driver.findElements(By.css(`.macros-card .macros-row[data-macro="${name}"]`)))[0] ?? false);

    // The card rises in and its rows grow as their drawings arrive.
    await (await whenStill(driver, await (await row("pair")).findElement(By.xpath(".//button[.='Edit']")))).click();
    const body = await waitFor("the body field", async () => (await driver.findElements(By.css(".macros-card .macro-form textarea")))[0] ?? false);
    await body.click();
    await driver.actions().keyDown(Key.CONTROL).sendKeys("a").keyUp(Key.CONTROL).sendKeys("\\langle \\macroarg{b}, \\macroarg{a}\\rangle").perform();
    await (await driver.findElement(By.xpath("//div[contains(@class,'macros-card')]//button[.='Save']"))).click();
    assert.deepEqual(await waitFor("the uses rewritten", async () => {
      const now = await texs();
      return now[0] === "\\pair{b}{a}" ? now : false;
    }), ["\\pair{b}{a}", "\\pair{d}{c}", "x\\in\\R"]);

    await (await whenStill(driver, await (await row("pair")).findElement(By.xpath(".//button[.='Remove']")))).click();
    const confirm = await waitFor("the question", async () => (await driver.findElements(By.xpath("//div[contains(@class,'modal-card')][.//div[contains(@class,'modal-title')][contains(.,'Remove')]]//button[.='Remove']")))[0] ?? false);
    await (await whenStill(driver, confirm)).click();
    const notice = await waitFor("the removal's notice", async () => {
      const list = await driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice:not(.opening)"), (n) => [n.querySelector(".notice-text").textContent, Array.from(n.querySelectorAll("button"), (b) => b.textContent)])`);
      return list.find(([t]) => t.startsWith("Removed")) ?? false;
    });
    assert.deepEqual(notice, ["Removed \\pair. 2 formulas here now draw it in red.", ["Undo"]]);
    await waitFor("the uses drawn as errors", async () => (await formulas(driver)).map((f) => f.error).join() === "true,true,false");

    // Control+Z outside the fields: the removal, then the edit, and no further.
    await (await driver.findElement(By.css(".macros-card .modal-title"))).click();
    for (let i = 0; i < 4; i++) await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitFor("the edits undone", async () => (await texs())[0] === "\\pair{a}{b}" && (await formulas(driver)).every((f) => !f.error));
    assert.ok((await driver.executeScript("return document.querySelector('.document:not([hidden]) .ProseMirror p').textContent")).endsWith(" kept"));
  });
});
