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

// The zoom as the window keeps it and as its zoom control shows it.
const zoom = async (driver) => ({
  level: JSON.parse((await driver.executeScript("return localStorage.getItem('tessarel.zoom')")) || "null")?.level ?? null,
  shown: await driver.executeScript("return document.querySelector('.zoom-level')?.textContent ?? document.querySelector('.zoom-level')?.value ?? null"),
});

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
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await driver.actions().keyDown(Key.SHIFT).sendKeys(...Array(7).fill(Key.ARROW_LEFT)).keyUp(Key.SHIFT).perform();
    const selected = () => driver.executeScript(`return String(getSelection())`);
    await waitFor("the word selected", async () => (await selected()) === "quietly", 5000).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await selected())}`));
    const chord = (key) => driver.actions().keyDown(Key.CONTROL).keyDown(Key.ALT).sendKeys(key).keyUp(Key.ALT).keyUp(Key.CONTROL).perform();
    await chord("y");
    await waitFor("the word in upper case", async () => driver.executeScript(`return document.querySelector(${JSON.stringify(paragraph)}).textContent === "Say it QUIETLY"`));

    // A set level first, so that no fit of the page changes it meanwhile.
    await driver.executeScript("document.querySelector('.zoom-out').click()");
    await waitFor("a set level", async () => JSON.parse((await driver.executeScript("return localStorage.getItem('tessarel.zoom')")) || "null")?.fit === "none");
    const before = await zoom(driver);
    await driver.findElement(By.css(paragraph)).click();
    await chord("z");
    await waitFor("the zoom in", async () => (await zoom(driver)).level > before.level + 0.01, 10000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ before, now: await zoom(driver), said: await notices(driver) })}`),
    );
    const now = await zoom(driver);
    assert.notEqual(now.shown, before.shown);
    const said = await notices(driver);
    assert.ok(!said.includes("That is not available here."), JSON.stringify(said));
  });
});
