// The page behaves as an application in the real window: the browser's
// reload and developer-tool keys, pressed as real keys through the X
// server, do nothing, and files dragged onto the window by another
// program (tests/e2e/drag_source.py, a GTK drag source moved through
// XTEST) open as documents.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { createInterface } from "node:readline";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By } from "selenium-webdriver";
import { endGroup, spawnGroup } from "./processes.mjs";
import { programsOf, repoRoot, startApp, waitFor, x11 } from "./window-harness.mjs";

const fileText = (text) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text }] }] }, versions: [], blobs: {} }, null, 2);

const tabs = (driver) => driver.executeScript(`return Array.from(document.querySelectorAll(".document-tab"), (b) => b.textContent)`);

describe("the page as an application in the real window", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-input-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("does not reload or open developer tools on F5, Ctrl+R (on a Hebrew layout too) and Ctrl+Shift+I, and the editor keeps Ctrl+U", async () => {
    app = await startApp();
    const { driver } = app;
    await waitFor("the shown document", () => driver.executeScript(`return !!document.querySelector(".document:not([hidden]) .ProseMirror")`));
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror")).click();
    // A marker a reload would take away, and what the page made of each key.
    await driver.executeScript(`
      window.__marker = "still here";
      window.__keys = [];
      window.addEventListener("keydown", (e) => {
        if (["Control", "Shift", "Alt"].includes(e.key)) return;
        // Read once the press has gone through every handler of the page.
        setTimeout(() => window.__keys.push({ key: e.key, code: e.code, prevented: e.defaultPrevented }));
      });`);
    const [pid] = programsOf(app.home);
    for (const [keys, as] of [["F5"], ["ctrl+r"], ["ctrl+r", "hebrew_resh"], ["ctrl+shift+i"]]) await x11(["chord", keys, ...(as ? [as] : [])]);
    await waitFor("the four presses", async () => (await driver.executeScript("return window.__keys.length")) >= 4);
    await new Promise((r) => setTimeout(r, 500));
    const seen = await driver.executeScript("return { marker: window.__marker, keys: window.__keys }");
    assert.equal(seen.marker, "still here");
    assert.deepEqual(
      seen.keys.map((k) => [k.key.toLowerCase(), k.code, k.prevented]),
      [
        ["f5", "F5", true],
        ["r", "KeyR", true],
        // The Hebrew press is sent again as the Latin key of its place, which is the one blocked.
        ["r", "KeyR", true],
        ["i", "KeyI", true],
      ],
    );
    assert.ok(pid);

    // Ctrl+U is the browser's page source and the editor's underline: the
    // editor still has it.
    await x11(["type", "word"]);
    await x11(["chord", "ctrl+a"]);
    await x11(["chord", "ctrl+u"]);
    await waitFor("the underline", () => driver.executeScript(`return document.querySelector(".document:not([hidden]) .ProseMirror u")?.textContent ?? null`));
  });

  /// Drags `files` from the drag source to the middle of the shown page;
  /// `whileOver` runs while the drag is over the window, before the drop.
  async function drag(driver, files, whileOver) {
    const [pid] = programsOf(app.home);
    const at = await driver.executeScript(`
      const r = document.querySelector(".document:not([hidden]) .ProseMirror").getBoundingClientRect();
      return [Math.round(r.left + r.width / 2), Math.round(r.top + Math.min(r.height / 2, 200))];`);
    const source = spawnGroup("/usr/bin/python3", [path.join(repoRoot, "tests/e2e/drag_source.py"), String(pid), String(at[0]), String(at[1]), ...files], {
      stdio: ["pipe", "pipe", "pipe"],
    });
    let errors = "";
    source.stderr.on("data", (d) => (errors += d));
    const lines = createInterface({ input: source.stdout });
    const said = [];
    const heard = (word) => waitFor(`the drag source to say "${word}" (${errors})`, async () => said.includes(word), 20000);
    lines.on("line", (l) => said.push(l.trim()));
    try {
      await heard("over");
      await whileOver();
      source.stdin.write("drop\n");
      await heard("dropped");
    } finally {
      await endGroup(source);
    }
  }

  it("opens a dropped document in a new tab, wearing file-over while the file is over the window", async () => {
    const file = path.join(dir, "Dropped.tsrl");
    writeFileSync(file, fileText("Text of the dropped document"));
    app = await startApp();
    const { driver } = app;
    await waitFor("the shown document", () => driver.executeScript(`return !!document.querySelector(".document:not([hidden]) .ProseMirror")`));
    const before = await tabs(driver);
    await drag(driver, [file], async () => {
      await waitFor("the body's file-over", () => driver.executeScript(`return document.body.classList.contains("file-over")`));
    });
    await waitFor("the dropped document's tab", async () => (await tabs(driver)).length === before.length + 1).catch(async (e) => {
      const seen = await driver.executeScript(`return { tabs: Array.from(document.querySelectorAll(".document-tab"), (b) => b.textContent), notices: Array.from(document.querySelectorAll(".notices .notice"), (n) => n.textContent) }`);
      throw new Error(`${e.message}: ${JSON.stringify(seen)} (before: ${JSON.stringify(before)})`);
    });
    await waitFor("its text", () =>
      driver.executeScript(`
        const head = document.querySelector(".document:not([hidden]) .document-head");
        const text = document.querySelector(".document:not([hidden]) .ProseMirror p");
        return head?.textContent === "Dropped.tsrl" && text?.textContent === "Text of the dropped document";`),
    );
    assert.equal(await driver.executeScript(`return document.body.classList.contains("file-over")`), false);
    // The page is still the application's: WebKit did not open the file as a page.
    assert.match(await driver.getCurrentUrl(), /^tessarel:/);
  });

  it("answers a dropped picture that only documents can be dropped for now", async () => {
    const picture = path.join(dir, "picture.png");
    writeFileSync(picture, Buffer.from("89504e470d0a1a0a", "hex"));
    app = await startApp();
    const { driver } = app;
    await waitFor("the shown document", () => driver.executeScript(`return !!document.querySelector(".document:not([hidden]) .ProseMirror")`));
    const before = await tabs(driver);
    await drag(driver, [picture], async () => {});
    await waitFor("the notice", () =>
      driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice"), (n) => n.textContent).some((t) => t.includes(arguments[0]))`,
        "Only documents can be dropped here for now; put pictures in with Insert."),
    );
    assert.deepEqual(await tabs(driver), before);
    assert.match(await driver.getCurrentUrl(), /^tessarel:/);
  });
});
