// Problem reports in the real window (WebKitGTK): an error thrown in the
// page brings the report card, its report shows the paths and addresses
// scrubbed, an offer the last run could not make is made 4 s after the
// next start, an account service nobody answers for leaves the card up, and
// one that answers on the address the run is given receives the report.
import assert from "node:assert/strict";
import { createServer as createHttpServer } from "node:http";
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
// The report's text once the card shows it: the card arrives again with
// its text, and text under a card still fading in is not yet shown.
const shownReport = async (driver) =>
  JSON.parse(await waitFor("the report's text", () => driver.findElement(By.css(".report-card .report-json")).getText(), 10000));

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
    const shown = await shownReport(driver);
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
    // Judged on the page's own clock: the offer is made 4 s after the page
    // took it up, which is after the page began, so no card may be there
    // before 4 s since the page began, however slowly the window came up.
    const early = await app.driver.executeScript("return { now: performance.now(), card: !!document.querySelector('.report-card') }");
    assert.ok(!early.card || early.now >= 4000, `the offer was there ${Math.round(early.now)} ms after the page began`);
    assert.equal(await app.driver.executeScript("return localStorage.getItem('tessarel.reportPending')"), null);
    await waitFor("the stored offer", async () => (await cardTitle(app.driver)) === "Tessarel kept adding pages, over and over.", 15000);
    await clickText(app.driver, "Look at it first");
    const shown = await shownReport(app.driver);
    assert.equal(shown.detail, "Last time: pages kept coming");
  });

  it("with automatic sending on and the service unreachable, shows the card after the failed send, and keeps it when sending fails again", async () => {
    await app.driver.executeScript("localStorage.setItem('tessarel.reports.auto', '1')");
    await app.close();
    app = await startApp({ home, env: { TESSAREL_ACCOUNT_ADDRESS: `http://127.0.0.1:${closedPort}` } });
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


describe("sending a report from the window", { timeout: 90000 }, () => {
  let app;
  let home;
  let server;
  const received = [];
  before(async () => {
    // The account service, as the window meets it: a page of another
    // origin, so the send is asked for first (CORS) and then made.
    server = createHttpServer((req, res) => {
      let body = "";
      req.on("data", (c) => (body += c));
      req.on("end", () => {
        const allow = {
          "Access-Control-Allow-Origin": req.headers.origin ?? "*",
          "Access-Control-Allow-Methods": "POST",
          "Access-Control-Allow-Headers": "Content-Type",
        };
        if (req.method === "POST") received.push({ url: req.url, type: req.headers["content-type"], body });
        res.writeHead(req.method === "OPTIONS" || req.url === "/v1/report" ? 204 : 404, allow).end();
      });
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    home = sessionHome();
    app = await startApp({ home, env: { TESSAREL_ACCOUNT_ADDRESS: `http://127.0.0.1:${server.address().port}/` } });
    await documentShown(app.driver);
  });
  after(async () => {
    await app?.close();
    if (home) rmSync(home, { recursive: true, force: true });
    server?.closeAllConnections();
    await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
  });

  it("posts the scrubbed report to the address the run was given, and says it was sent", async () => {
    const { driver } = app;
    // The page's own setting is not the desktop's: it would go nowhere.
    await driver.executeScript("localStorage.setItem('tessarel.account.address', arguments[0])", `http://127.0.0.1:${closedPort}`);
    await driver.executeScript("setTimeout(() => { throw new Error('cannot open /home/ann/Thesis.tsrl for ann@example.com'); }, 0)");
    await waitFor("the report card", async () => (await cardTitle(driver)) === "Something went wrong inside Tessarel.");
    await waitFor("the report to be built", () =>
      driver.executeScript("const b = Array.from(document.querySelectorAll('.report-card button')).find((b) => b.textContent === 'Send it'); return !!b && !b.disabled"),
    );
    assert.equal(await clickText(driver, "Send it"), true);
    await waitFor("the success notice", () =>
      driver.executeScript("return document.body.textContent.includes('Sent — thank you. It helps me find what happened.')"),
    );
    assert.equal(received.length, 1);
    assert.equal(received[0].url, "/v1/report");
    assert.equal(received[0].type, "application/json");
    const report = JSON.parse(received[0].body);
    assert.equal(report.kind, "error");
    assert.equal(report.detail, "cannot open <path> for <email>");
    assert.equal(report.desktop, true);
    assert.equal(/Thesis|example\.com|\/home/.test(received[0].body), false);
    await waitFor("the card to close", async () => (await cardTitle(driver)) === null);
  });
});
