// Problem reports in the real window (WebKitGTK): an error thrown in the
// page brings the report card, its report shows the paths and addresses
// scrubbed, and an offer the last run could not make is made 4 s after the
// next start.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { after, before, describe, it } from "./limits.mjs";
import { By } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const cardTitle = (driver) =>
  driver.executeScript("const t = document.querySelector('.report-card .report-title'); return t ? t.textContent : null");
const clickText = (driver, text) =>
  driver.executeScript(
    "const b = Array.from(document.querySelectorAll('.report-card button')).find((b) => b.textContent === arguments[0]); if (!b) return false; b.click(); return true;",
    text,
  );
const documentShown = (driver) =>
  waitFor("the page to draw its document", () => driver.executeScript("return !!document.querySelector('#tessarel-app .document:not([hidden]) .ProseMirror')"));

describe("problem reports in the window", { timeout: 120000 }, () => {
  let app;
  let home;
  before(async () => {
    home = sessionHome();
    app = await startApp({ home });
    await documentShown(app.driver);
  });
  after(async () => {
    await app?.close();
    if (home) rmSync(home, { recursive: true, force: true });
  });

  it("offers a report of an error thrown in the page, with its path and address scrubbed", async () => {
    const { driver } = app;
    await driver.executeScript("setTimeout(() => { throw new Error('cannot open /home/ann/Thesis.tsrl for ann@example.com'); }, 0)");
    await waitFor("the report card", async () => (await cardTitle(driver)) === "Something went wrong inside Tessarel.");
    await waitFor("the report to be built", () =>
      driver.executeScript("const b = Array.from(document.querySelectorAll('.report-card button')).find((b) => b.textContent === 'Send it'); return !!b && !b.disabled"),
    );
    assert.equal(await clickText(driver, "Look at it first"), true);
    const shown = JSON.parse(await driver.findElement(By.css(".report-card .report-json")).getText());
    assert.equal(shown.kind, "error");
    assert.equal(shown.detail, "cannot open <path> for <email>");
    assert.equal(shown.desktop, true);
    assert.match(shown.errors[0], /^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d cannot open <path> for <email> \(/);
    assert.equal(/Thesis|example\.com|\/home/.test(JSON.stringify(shown)), false);
    assert.equal(await clickText(driver, "Not now"), true);
    await waitFor("the card to close", async () => (await cardTitle(driver)) === null);
  });

  it("makes a stored offer again 4 s after the next start, with \"Last time: \"", async () => {
    const { driver } = app;
    await driver.executeScript("localStorage.setItem('tessarel.reportPending', JSON.stringify(['loop', 'pages kept coming']))");
    await app.close();
    app = await startApp({ home });
    await documentShown(app.driver);
    const started = Date.now();
    assert.equal(await app.driver.executeScript("return localStorage.getItem('tessarel.reportPending')"), null);
    await waitFor("the stored offer", async () => (await cardTitle(app.driver)) === "Tessarel kept adding pages, over and over.", 15000);
    assert.ok(Date.now() - started >= 2500, "the offer waited after the start");
    await clickText(app.driver, "Look at it first");
    const shown = JSON.parse(await app.driver.findElement(By.css(".report-card .report-json")).getText());
    assert.equal(shown.detail, "Last time: pages kept coming");
  });
});
