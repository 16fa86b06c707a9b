// Problem reports in the real window (WebKitGTK): an error thrown in the
// page brings the report card, its report shows the paths and addresses
// scrubbed, an offer the last run could not make is made 4 s after the
// next start, and an account service nobody answers for leaves the card up.
import assert from "node:assert/strict";
import { createServer } from "node:net";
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

// A loopback port nobody listens on: the account service, unreachable.
const closedPort = await new Promise((resolve) => {
  const probe = createServer();
  probe.listen(0, "127.0.0.1", () => {
    const { port } = probe.address();
    probe.close(() => resolve(port));
  });
});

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

  it("with automatic sending on and the service unreachable, shows the card after the failed send, and keeps it when sending fails again", async () => {
    await app.driver.executeScript(
      "localStorage.setItem('tessarel.reports.auto', '1'); localStorage.setItem('tessarel.account.address', arguments[0])",
      `http://127.0.0.1:${closedPort}`,
    );
    await app.close();
    app = await startApp({ home });
    const { driver } = app;
    await documentShown(driver);
    await driver.executeScript("setTimeout(() => { throw new Error('a part fell over'); }, 0)");
    await waitFor("the report card", async () => (await cardTitle(driver)) === "Something went wrong inside Tessarel.");
    await waitFor("the report to be built", () =>
      driver.executeScript("const b = Array.from(document.querySelectorAll('.report-card button')).find((b) => b.textContent === 'Send it'); return !!b && !b.disabled"),
    );
    assert.equal(await clickText(driver, "Send it"), true);
    await waitFor("the failure notice", () =>
      driver.executeScript("return document.body.textContent.includes('Could not send it just now. Try again in a moment.')"),
    );
    assert.equal(await cardTitle(driver), "Something went wrong inside Tessarel.");
  });
});

