// Links in the real window: Ctrl-click and the link bar's "Open" hand the
// address to the user's browser, here a desktop entry of our own made the
// default for https in the session's private folders, which records every
// address it is started with; the page itself never navigates. A plain
// click only places the caret; an ftp: link is refused in words; a doi:
// name opens at doi.org while the link keeps its own address.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { newDocument, sessionHome, startApp, waitFor } from "./window-harness.mjs";

// The browser stand-in: appends each address it is given as one JSON line.
const HANDLER = `import json, sys
with open(sys.argv[1], "a") as out:
    out.write(json.dumps(sys.argv[2:]) + "\\n")
`;

const editor = ".document:not([hidden]) .ProseMirror";

describe("links in the real window", { timeout: 120000 }, () => {
  let home;
  let app;
  let seen;

  before(async () => {
    home = sessionHome();
    const apps = path.join(home, "data", "applications");
    const config = path.join(home, "config");
    mkdirSync(apps, { recursive: true });
    mkdirSync(config, { recursive: true });
    const handler = path.join(home, "handler.py");
    seen = path.join(home, "seen.jsonl");
    writeFileSync(handler, HANDLER);
    writeFileSync(path.join(apps, "test-browser.desktop"),
      "[Desktop Entry]\nType=Application\nName=Test browser\n" +
      `Exec=/usr/bin/python3 ${handler} ${seen} %u\n` +
      "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n");
    writeFileSync(path.join(config, "mimeapps.list"),
      "[Default Applications]\nx-scheme-handler/https=test-browser.desktop\nx-scheme-handler/http=test-browser.desktop\n");
    app = await startApp({ home, env: { XDG_CONFIG_HOME: config } });
    await waitFor("the tour", () => app.driver.executeScript(`return !!document.querySelector("${editor} > h2, ${editor} > p")`));
    await newDocument(app.driver);
  });

  after(async () => {
    try {
      await app?.close();
    } finally {
      if (home) rmSync(home, { recursive: true, force: true });
    }
  });

  const opened = () => (existsSync(seen) ? readFileSync(seen, "utf8").trim().split("\n").filter(Boolean).map((l) => JSON.parse(l)[0]) : []);
  const where = () => app.driver.executeScript("return location.href");
  const linkAt = (n) => app.driver.findElement(By.css(`${editor} a.doc-link:nth-of-type(${n})`));

  // Types `text` at the end of the line and waits for its link (`made`, a
  // script's condition) before waiting for the links to stand still: the
  // keys may still be arriving when the typing returns, and links that are
  // not there yet keep their places trivially.
  async function typeLine(text, what, made) {
    const { driver } = app;
    await driver.actions().sendKeys(Key.END).perform();
    await driver.actions().sendKeys(text).perform();
    await waitFor(what, () => driver.executeScript(`return ${made}`));
    await steadyLinks();
  }

  // The lines are laid out in frames, and a new tab takes its fitted zoom
  // about a second after it opened (later on a busy machine): a press is
  // aimed only once every link has kept its place for 1.5 s.
  async function steadyLinks() {
    const rects = () => app.driver.executeScript(
      `return JSON.stringify([...document.querySelectorAll("${editor} a.doc-link")].map((a) => { const r = a.getBoundingClientRect(); return [r.left, r.top, r.width, r.height].map(Math.round); }))`);
    let last = await rects();
    let since = Date.now();
    await waitFor("the links to keep their places", async () => {
      const now = await rects();
      if (now !== last) {
        last = now;
        since = Date.now();
      }
      return Date.now() - since >= 1500;
    });
  }

  async function ctrlClick(element) {
    await app.driver.actions().keyDown(Key.CONTROL).click(element).keyUp(Key.CONTROL).perform();
  }

  it("Ctrl-click and “Open” hand the address to the browser; a plain click only places the caret", async () => {
    const { driver } = app;
    const start = await where();
    await typeLine("see www.example.org now ", "the typed address to be a link", `document.querySelectorAll("${editor} a.doc-link").length === 1`);
    await ctrlClick(await linkAt(1));
    await waitFor("the browser to be started with the address", () => opened().length === 1);
    assert.deepEqual(opened(), ["https://www.example.org"]);
    assert.equal(await where(), start);

    await driver.findElement(By.css(`${editor} a.doc-link`)).click();
    await waitFor("the link bar", () => driver.executeScript(`return !!document.querySelector(".link-bar:not(.closing) .link-bar-address")`));
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal(opened().length, 1, "a plain click opened the link");
    assert.equal(await where(), start);
    const caretInLink = await driver.executeScript("return !!getSelection().anchorNode?.parentElement?.closest('a.doc-link')");
    assert.equal(caretInLink, true);

    const open = await driver.findElement(By.xpath("//div[contains(@class,'link-bar')]//button[text()='Open']"));
    await open.click();
    await waitFor("the second opening", () => opened().length === 2);
    assert.deepEqual(opened(), ["https://www.example.org", "https://www.example.org"]);
    assert.equal(await where(), start);
  });

  it("a doi: name opens at doi.org and the link keeps its own address", async () => {
    const { driver } = app;
    await typeLine("and doi:10.1000/182 too ", "the doi link", `!!document.querySelector('${editor} a.doc-link[href="doi:10.1000/182"]')`);
    const before = opened().length;
    await ctrlClick(await driver.findElement(By.css(`${editor} a.doc-link[href="doi:10.1000/182"]`)));
    await waitFor("the doi opening", () => opened().length === before + 1);
    assert.equal(opened().at(-1), "https://doi.org/10.1000/182");
  });

  it("an ftp: link is refused with “Only a web address can be opened.”", async () => {
    const { driver } = app;
    await typeLine("or ftp://files.example.org/a here ", "the ftp link", `!!document.querySelector('${editor} a.doc-link[href^="ftp:"]')`);
    const before = opened().length;
    await ctrlClick(await driver.findElement(By.css(`${editor} a.doc-link[href^="ftp:"]`)));
    await waitFor("the refusal", () =>
      driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice-text"), (n) => n.textContent).includes("Only a web address can be opened.")`));
    assert.equal(opened().length, before);
  });
});
