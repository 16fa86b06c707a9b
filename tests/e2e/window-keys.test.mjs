// The window's keys in the real window, pressed through WebKit's own
// driver: Ctrl+S saves the document to its file, and F11 takes the window
// to full screen and back. The test display has no window manager, so
// tests/e2e/x11.py answers the window's full-screen requests as one would.
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { createInterface } from "node:readline";
import { endGroup, spawnGroup } from "./processes.mjs";
import { programsOf, repoRoot, startApp, waitFor } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

const state = (driver) =>
  driver.executeScript(`
    const head = document.querySelector(".document:not([hidden]) .document-head");
    return {
      name: head ? head.textContent : null,
      fullscreen: document.fullscreenElement !== null,
      window: [window.innerWidth, window.innerHeight],
      screen: [screen.width, screen.height],
    };`);

describe("the window's keys", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-keys-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("saves with Ctrl+S, and goes to full screen and back with F11", async () => {
    const file = path.join(dir, "Keys.tsrl");
    writeFileSync(file, fileText("Before"));
    app = await startApp({ args: [file] });
    const { driver } = app;
    await waitFor("the document to open", async () => (await state(driver)).name === "Keys.tsrl");
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await text.sendKeys(" and after");
    await waitFor("the unsaved mark", async () => (await state(driver)).name === "Keys.tsrl•");

    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the save", async () => (await state(driver)).name === "Keys.tsrl");
    const saved = JSON.parse(readFileSync(file, "utf8"));
    assert.equal(saved.doc.content[0].content.map((t) => t.text).join(""), "Before and after");

    // What the window manager is asked, and answers: two requests, in and out.
    const [pid] = programsOf(app.home);
    const manager = spawnGroup("/usr/bin/python3", [path.join(repoRoot, "tests/e2e/x11.py"), "fullscreen", String(pid), "2"], {
      stdio: ["ignore", "pipe", "inherit"],
    });
    try {
      // Every line is kept as it comes: one may arrive before it is waited for.
      const said = [];
      createInterface({ input: manager.stdout }).on("line", (l) => said.push(l));
      const heard = (what, line) => waitFor(what, () => said.includes(line));
      await heard("the window manager's start", "listening");
      const before = await state(driver);
      assert.equal(before.fullscreen, false);
      await driver.actions().sendKeys(Key.F11).perform();
      await heard("the request for full screen", "fullscreen");
      const full = await waitFor("full screen", async () => {
        const s = await state(driver);
        return s.fullscreen && s.window[0] === s.screen[0] && s.window[1] === s.screen[1] && s;
      });
      assert.notDeepEqual(full.window, before.window);

      await driver.actions().sendKeys(Key.F11).perform();
      await heard("the request to leave full screen", "normal");
      await waitFor("the window back from full screen", async () => {
        const s = await state(driver);
        return !s.fullscreen && s.window[0] === before.window[0] && s.window[1] === before.window[1];
      });
    } finally {
      await endGroup(manager);
    }
  });
});
