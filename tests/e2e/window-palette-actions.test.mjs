// The real window: the user's own keys for a named action of the interface
// (`tessarel-action` with its id) and for a LyX function that stands for
// one run that action: the selected word is set in upper case, and the
// panes zoom in. Neither says it is not available.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

const notices = (driver) =>
  driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice .notice-text"), (n) => n.textContent)`);

// The page's zoom as drawn, after the frame in which a zoom is applied.
const level = (driver) =>
  driver.executeAsyncScript(`
    const done = arguments[0];
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const page = document.querySelector('.page-frame > .page');
      done(page ? page.getBoundingClientRect().width / page.offsetWidth : null);
    }));`);

describe("the user's keys for named actions in the window", { timeout: 120000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-actions-")));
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

  it("runs tessarel-action case.upper on the selected word and buffer-zoom-in as the zoom", async () => {
    const file = path.join(dir, "Loud.tsrl");
    writeFileSync(file, fileText("Say it quietly"));
    app = await startApp({ home });
    await app.driver.executeScript(
      `localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds: [{ key: "C-M-y", command: "tessarel-action case.upper" }, { key: "C-M-z", command: "buffer-zoom-in" }], unbinds: [], from: "" }));`,
    );
    await app.close();

    app = await startApp({ args: [file], home });
    const { driver } = app;
    const paragraph = ".document:not([hidden]) .ProseMirror p";
    await waitFor("the document", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)})?.textContent === "Say it quietly"`));
    await driver.findElement(By.css(paragraph)).click();
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    // The last word selected by real keys.
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END), Key.chord(Key.CONTROL, Key.SHIFT, Key.ARROW_LEFT));
    await waitFor("the word selected", async () => driver.executeScript(`return String(getSelection()) === "quietly"`));
    const chord = (key) => driver.actions().keyDown(Key.CONTROL).keyDown(Key.ALT).sendKeys(key).keyUp(Key.ALT).keyUp(Key.CONTROL).perform();
    await chord("y");
    await waitFor("the word in upper case", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)}).textContent === "Say it QUIETLY"`));

    // A set level first, so that no fit of the page changes it meanwhile.
    await driver.executeScript("document.querySelector('.zoom-out').click()");
    await waitFor("a set level", async () => JSON.parse((await driver.executeScript("return localStorage.getItem('tessarel.zoom')")) || "null")?.fit === "none");
    const before = await level(driver);
    await driver.findElement(By.css(paragraph)).click();
    await chord("z");
    await waitFor("the page zoomed in", async () => (await level(driver)) > before + 0.01);
    const said = await notices(driver);
    assert.ok(!said.includes("That is not available here."), JSON.stringify(said));
  });
});
