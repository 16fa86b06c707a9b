// Notes in the real window: in a document opened from its file, a note on
// words stands as a card in the rail right of the sheet, named after its
// words, with its bracket and curve; typing in the card and Ctrl+Z in the
// text take the typing back, one history for both.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const fileText = () =>
  JSON.stringify({
    tessarel: 1,
    doc: {
      type: "doc",
      content: [
        { type: "note", attrs: { id: "nwin" }, content: [{ type: "paragraph", content: [{ type: "text", text: "Look again" }] }] },
        { type: "paragraph", content: [{ type: "text", text: "The " }, { type: "text", text: "quiet harbour", marks: [{ type: "noted", attrs: { note: "nwin" } }] }, { type: "text", text: " at dawn." }] },
      ],
    },
    versions: [],
    blobs: {},
  });

const editor = ".document:not([hidden]) .ProseMirror";

describe("notes in the window", { timeout: 120000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-notes-")));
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

  it("draws a note's card in the rail beside the sheet, and one undo history holds its typing", async () => {
    const file = path.join(dir, "Noted.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ args: [file], home });
    const { driver } = app;
    const state = () =>
      driver.executeScript(`
        const page = document.querySelector(${JSON.stringify(editor)});
        const a = page?.querySelector(".note-anchor");
        if (!a) return null;
        const c = a.querySelector(".note-card").getBoundingClientRect();
        const p = page.getBoundingClientRect();
        return { label: a.querySelector(".note-label").textContent, text: a.querySelector(".note-body").textContent,
          gap: c.left - p.right, shown: getComputedStyle(a.querySelector(".note-card")).display !== "none",
          tucked: page.dataset.railsTucked === "true", lines: page.parentElement.querySelectorAll(".note-rail-layer .note-line").length };`);
    await waitFor("the note's card in the rail", async () => {
      const s = await state();
      return s && s.shown && !s.tucked && Math.abs(s.gap - 28) <= 1.5 && s.lines === 2;
    }).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await state())}`));
    assert.equal((await state()).label, "On “quiet harbour”");
    await driver.findElement(By.css(`${editor} .note-body p`)).click();
    const body = await driver.findElement(By.css(editor));
    await body.sendKeys(Key.END, "!");
    await waitFor("the typing in the card", async () => (await state())?.text === "Look again!");
    await body.sendKeys(Key.ESCAPE);
    await body.sendKeys(Key.chord(Key.CONTROL, "z"));
    await waitFor("the typing taken back", async () => (await state())?.text === "Look again").catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await state())}`));
  });
});
