// The computer's and the user's fonts in the real window: the installed
// families reach the page with their flags, a font file written into the
// fonts folder the way the registry stores one is listed at once and again
// after a restart; a key event without a key string never reaches the
// editor, while Enter, Escape and the arrows still do.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { Key, By } from "selenium-webdriver";
import { afterEach, describe, it } from "./limits.mjs";
import { endApp, inPage, newDocument, repoRoot, sessionHome, startApp, waitFor } from "./window-harness.mjs";

const editor = ".document:not([hidden]) .ProseMirror";
const documentShown = (driver) =>
  waitFor("the page to draw its document", async () => (await driver.findElements(By.css(editor))).length === 1);

const fontData = () =>
  "data:font/ttf;base64," + readFileSync(path.join(repoRoot, "src/editor/fonts/fixtures/own-face.ttf")).toString("base64");

describe("fonts in the window", { timeout: 180000 }, () => {
  let home;
  let app;
  afterEach(async () => {
    await endApp(app, home);
    app = home = null;
  });

  it("lists the installed families, and keeps a stored font file across a restart", async () => {
    home = sessionHome();
    app = await startApp({ home });
    await documentShown(app.driver);
    const first = await inPage(
      app.driver,
      `const [data] = args;
      const installed = await bridge.invoke("system_fonts", {});
      const dir = await bridge.invoke("fonts_dir", {});
      await bridge.invoke("write_data_url", { path: dir + "/Own.ttf", dataUrl: data });
      return { keys: Object.keys(installed[0] ?? {}), count: installed.length, dir, listed: await bridge.invoke("added_fonts", {}) };`,
      fontData(),
    );
    assert.ok(first.ok, first.err);
    const { keys, count, dir, listed } = first.ok;
    assert.deepEqual(keys, ["family", "latin", "hebrew", "arabic", "vowels", "mono"]);
    assert.ok(count > 0, "the computer has installed families");
    assert.equal(dir, path.join(home, "data", "tessarel", "fonts"));
    assert.deepEqual(listed, [path.join(dir, "Own.ttf")]);
    await app.close();

    app = await startApp({ home });
    await documentShown(app.driver);
    const again = await inPage(app.driver, `return bridge.invoke("added_fonts", {});`);
    assert.ok(again.ok, again.err);
    assert.deepEqual(again.ok, [path.join(dir, "Own.ttf")]);
  });

  it("stops key events without a key string and lets Enter, Escape and the arrows reach the editor", async () => {
    app = await startApp();
    const { driver } = app;
    await documentShown(driver);
    await newDocument(driver);
    await driver.executeScript(`
      window.heardKeys = [];
      document.querySelector(${JSON.stringify(editor)}).addEventListener("keydown", (e) => window.heardKeys.push(String(e.key)));`);
    const field = await driver.findElement(By.css(editor));
    await field.click();
    await driver.executeScript(`document.querySelector(${JSON.stringify(editor)}).dispatchEvent(new Event("keydown", { bubbles: true }));`);
    await driver.actions().sendKeys("ab", Key.ENTER, "c", Key.ARROW_LEFT, "d", Key.ESCAPE).perform();
    const typed = () => driver.executeScript(`return Array.from(document.querySelectorAll(${JSON.stringify(editor + " > p")}), (p) => p.textContent).join("|")`);
    await waitFor("two paragraphs typed", async () => (await typed()) === "ab|dc").catch(async (e) => {
      throw new Error(`${e.message}: the editor holds ${JSON.stringify(await typed())}`);
    });
    const heard = await driver.executeScript("return window.heardKeys");
    assert.deepEqual(heard.filter((k) => k.length > 1), ["Enter", "ArrowLeft", "Escape"]);
    assert.ok(!heard.includes("undefined"), "the event without a key was stopped");
  });
});
