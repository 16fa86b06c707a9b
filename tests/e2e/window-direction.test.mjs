// The real window (WebKitGTK): the Hebrew typing scenario the Chromium test
// types gives the same `dir` attributes here, as the directions are the
// editor's own and not the browser's.
import assert from "node:assert/strict";
import { after, before, describe, it } from "./limits.mjs";
import { Key } from "selenium-webdriver";
import { newDocument, startApp, waitFor } from "./window-harness.mjs";
import { drawn, drawnDirs, steps } from "./direction-scenario.mjs";

describe("text direction in the window", { timeout: 120000 }, () => {
  let app;
  before(async () => {
    app = await startApp();
    await waitFor("the page to draw its document", () => app.driver.executeScript("return !!document.querySelector('#tessarel-app .ProseMirror')"));
  });
  after(async () => {
    await app?.close();
  });

  it("draws the same directions for the typed Hebrew scenario as Chromium", async () => {
    const { driver } = app;
    // Typed into a new document, as the program starts on the tour.
    await newDocument(driver);
    for (const s of steps) await driver.actions().sendKeys(s === "Enter" ? Key.ENTER : s).perform();
    const got = await waitFor("the typed blocks", async () => {
      const dirs = await driver.executeScript(drawnDirs);
      return dirs && dirs.length === drawn.length ? dirs : null;
    });
    assert.deepEqual(got, drawn);
  });
});
