// Insets in the real window: in a document opened from its file, a press
// on a footnote's marker folds and unfolds it, Backspace in the emptied
// footnote removes it, and the user's key for the named action
// "insert.hrule" (`tessarel-action`) puts a horizontal line in.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const fileText = () =>
  JSON.stringify(
    {
      tessarel: 1,
      doc: {
        type: "doc",
        // Footnotes at the end: their marks fold them in the sentence.
        attrs: { footnotes: "end" },
        content: [
          { type: "paragraph", content: [{ type: "text", text: "Before" }, { type: "footnote", attrs: { open: false }, content: [{ type: "text", text: "Note" }] }, { type: "text", text: " after." }] },
        ],
      },
      versions: [],
      blobs: {},
    },
    null,
    2,
  );

const editor = ".document:not([hidden]) .ProseMirror";

describe("insets in the window", { timeout: 120000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-insets-")));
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

  it("folds a footnote from its marker, removes it emptied, and puts in a line from the named action", async () => {
    const file = path.join(dir, "Noted.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ home });
    await app.driver.executeScript(
      `localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds: [{ key: "C-M-h", command: "tessarel-action insert.hrule" }], unbinds: [], from: "" }));`,
    );
    await app.close();

    app = await startApp({ args: [file], home });
    const { driver } = app;
    const state = () =>
      driver.executeScript(`
        const note = document.querySelector(${JSON.stringify(editor)} + " .inset-footnote");
        return note ? { open: note.classList.contains("open"), text: note.querySelector(".inset-body").textContent, marker: note.querySelector(".inset-marker")?.textContent ?? null } : null;`);
    await waitFor("the document", async () =>
      driver.executeScript(`return document.querySelector(${JSON.stringify(editor)} + " p")?.textContent.startsWith("Before") === true`),
    );
    await waitFor("the footnote drawn folded with its marker", async () => {
      const s = await state();
      return s && !s.open && s.marker === "1";
    }).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await state())}`));
    const marker = () => driver.findElement(By.css(`${editor} .inset-footnote > .inset-marker`));
    await (await marker()).click();
    await waitFor("the footnote unfolded", async () => (await state())?.open === true);
    await (await marker()).click();
    await waitFor("the footnote folded again", async () => (await state())?.open === false);
    await (await marker()).click();
    await waitFor("the footnote unfolded again", async () => (await state())?.open === true);
    // Opening it put the caret at its end: its words go with Backspace, then the footnote.
    const text = await driver.findElement(By.css(editor));
    for (let i = 0; i < 4; i++) await text.sendKeys(Key.BACK_SPACE);
    await waitFor("the footnote emptied", async () => (await state())?.text === "").catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await state())}`));
    await text.sendKeys(Key.BACK_SPACE);
    await waitFor("the footnote removed", async () => (await state()) === null);
    const paragraph = await driver.executeScript(`return document.querySelector(${JSON.stringify(editor)} + " p").textContent`);
    assert.equal(paragraph, "Before after.");

    await driver.actions().keyDown(Key.CONTROL).keyDown(Key.ALT).sendKeys("h").keyUp(Key.ALT).keyUp(Key.CONTROL).perform();
    await waitFor("a horizontal line after the paragraph", async () =>
      driver.executeScript(`return !!document.querySelector(${JSON.stringify(editor)} + " > p + .doc-hrule + p")`),
    );
  });
});
