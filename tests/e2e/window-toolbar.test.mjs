// The real window at its default size: the toolbar stands over the
// document with the file name and the export button's words put away by
// the window's width; "B" bolds the selected word; Edit › Uppercase,
// reached by the keys alone from the Edit button, changes it; "Search
// anything" opens the palette; the light and dark switch turns the page;
// and a step the command table hands on is served by whoever knows it,
// the last answer "That is not available here." only for what nobody does.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

describe("the toolbar in the window", { timeout: 150000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-toolbar-")));
    home = sessionHome();
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  it("bolds, changes case from the Edit menu by keys, opens the palette, turns the theme and serves the steps", async () => {
    const file = path.join(dir, "Bounded.tsrl");
    writeFileSync(file, fileText("Every sequence converges"));
    app = await startApp({ args: [file], home });
    const { driver } = app;
    const paragraph = ".document:not([hidden]) .ProseMirror p";
    await waitFor("the document", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)})?.textContent === "Every sequence converges"`));

    // The window's own size, and what its width puts away.
    const frame = await driver.executeScript(`
      const shown = (sel) => { const e = document.querySelector(sel); return !!e && getComputedStyle(e).display !== "none"; };
      const bar = document.querySelector(".app > .toolbar").getBoundingClientRect();
      const page = document.querySelector(".document:not([hidden])").getBoundingClientRect();
      return { width: innerWidth, height: innerHeight, fileName: shown(".tb-file-name"), exportWords: shown(".tb-primary-label"), exportButton: shown(".tb-primary"),
        overDocument: bar.top === 0 && page.top < bar.bottom, names: document.querySelector(".tb-file-name")?.textContent };`);
    assert.equal(frame.width, 1280, JSON.stringify(frame));
    assert.equal(frame.height, 820, JSON.stringify(frame));
    assert.deepEqual(
      { fileName: frame.fileName, exportWords: frame.exportWords, exportButton: frame.exportButton, overDocument: frame.overDocument },
      { fileName: false, exportWords: false, exportButton: true, overDocument: true },
      JSON.stringify(frame),
    );

    // The last word, selected by real keys.
    await driver.findElement(By.css(paragraph)).click();
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await driver.actions().keyDown(Key.SHIFT).sendKeys(...Array(9).fill(Key.ARROW_LEFT)).keyUp(Key.SHIFT).perform();
    const selected = () => driver.executeScript(`return String(getSelection())`);
    await waitFor("the word selected", async () => (await selected()) === "converges", 5000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await selected())}`));

    // "B" bolds it.
    await driver.findElement(By.css('.toolbar [data-action="mark.bold"]')).click();
    await waitFor("the word in bold", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)} + " strong")?.textContent === "converges"`), 5000);

    // Edit › Uppercase by the keys alone, from the Edit button.
    await driver.executeScript(`document.querySelector('.toolbar [data-menu="edit"]').focus()`);
    await driver.actions().sendKeys(Key.ARROW_DOWN).perform();
    await waitFor("the Edit menu", async () => driver.executeScript(`return document.activeElement?.dataset.id === "edit.find"`), 5000);
    await driver.actions().sendKeys("u").perform();
    assert.equal(await driver.executeScript(`return document.activeElement?.dataset.id`), "case.upper");
    await driver.actions().sendKeys(Key.ENTER).perform();
    await waitFor("the word in capitals", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)})?.textContent === "Every sequence CONVERGES"`), 5000)
      .catch(async (e) => assert.fail(`${e.message}: ${await driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)})?.textContent`)}`));
    assert.equal(await driver.executeScript(`return document.querySelector(".tb-dropdown-menu")`), null);

    // "Search anything" opens the palette.
    await driver.findElement(By.css(".tb-palette-field")).click();
    await waitFor("the palette", async () => driver.executeScript(`return document.querySelector(".palette-panel") !== null`), 5000);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor("the palette closed", async () => driver.executeScript(`return document.querySelector(".palette-panel") === null`), 5000);

    // The light and dark switch.
    const theme = () => driver.executeScript(`return document.body.getAttribute("data-theme")`);
    const was = await theme();
    await driver.findElement(By.css(".toolbar .tb-theme")).click();
    await waitFor("the other face", async () => (await theme()) !== was && (await theme()) !== null, 5000);
    await driver.findElement(By.css(".toolbar .tb-theme")).click();
    await waitFor("the face back", async () => (await theme()) === was, 5000);

    // Steps of the command table: an action id is served by the registry,
    // the menu call by the toolbar, and only a name nobody knows gets the
    // last answer.
    const step = (name, args = []) =>
      driver.executeScript(
        `const detail = { name: arguments[0], args: arguments[1], done: false, why: "" };
         window.dispatchEvent(new CustomEvent("tessarel-bind-step", { detail }));
         return { done: detail.done, why: detail.why };`,
        name,
        args,
      );
    await driver.findElement(By.css(paragraph)).click();
    await driver.executeScript(`document.querySelector(".document:not([hidden]) .ProseMirror").focus()`);
    await text.sendKeys(Key.chord(Key.CONTROL, "a"));
    assert.deepEqual(await step("case.lower"), { done: true, why: "" });
    await waitFor("the text in lower case", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)})?.textContent === "every sequence converges"`), 5000);
    assert.deepEqual(await step("menu", ["view"]), { done: true, why: "" });
    await waitFor("the View menu", async () => driver.executeScript(`return document.querySelector('.tb-dropdown-menu[data-menu-of="view"]') !== null`), 5000);
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    assert.deepEqual(await step("no-such-step"), { done: false, why: "That is not available here." });
  });
});
