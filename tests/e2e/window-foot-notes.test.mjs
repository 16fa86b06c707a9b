// Footnotes at the foot of the page in the real window: a document opened
// from its file shows its footnote at the foot of its sheet, not in the
// sentence; a press on the note's text puts the caret there, and what is
// typed goes into the footnote and shows at the foot.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";

const fileText = () =>
  JSON.stringify({
    tessarel: 1,
    doc: {
      type: "doc",
      content: [
        { type: "paragraph", content: [{ type: "text", text: "Before" }, { type: "footnote", content: [{ type: "text", text: "Note text" }] }, { type: "text", text: " after." }] },
        { type: "paragraph", content: [{ type: "text", text: "A second paragraph." }] },
      ],
    },
    versions: [],
    blobs: {},
  });

const editor = ".document:not([hidden]) .ProseMirror";

describe("footnotes at the foot in the window", { timeout: 120000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-foot-notes-")));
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

  it("shows the footnote at its sheet's foot and writes it there", async () => {
    const file = path.join(dir, "Noted.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ args: [file], home });
    const { driver } = app;
    const state = () =>
      driver.executeScript(`
        const page = document.querySelector(${JSON.stringify(editor)});
        const note = page?.querySelector(".page-note");
        const sheet = page?.querySelector(".page-sheet");
        if (!note || !sheet) return null;
        const pad = parseFloat(getComputedStyle(page).paddingTop) * page.getBoundingClientRect().width / page.offsetWidth;
        const box = note.closest(".page-notes").getBoundingClientRect();
        const inSentence = [...page.querySelectorAll(".inset-footnote > .inset-body")].filter((b) => b.getClientRects().length > 0 && !b.closest(".inset-footnote").classList.contains("at-foot")).length;
        return { text: note.querySelector(".page-note-body").textContent, footGap: Math.abs(sheet.getBoundingClientRect().bottom - pad - box.bottom), inSentence };`);
    await waitFor("the note at the foot of the first sheet", async () => {
      const s = await state();
      return s && s.text === "Note text" && s.footGap <= 2 && s.inSentence === 0;
    }).catch(async (e) => assert.fail(`${e.message}: ${JSON.stringify(await state())}`));
    // A press at the end of the note's text, then typing.
    await driver.executeScript(`
      const body = document.querySelector(${JSON.stringify(editor)} + " .page-note .page-note-body");
      body.scrollIntoView({ block: "center" });`);
    const point = await driver.executeScript(`
      const body = document.querySelector(${JSON.stringify(editor)} + " .page-note .page-note-body");
      const range = document.createRange();
      range.setStart(body.firstChild, 4);
      range.setEnd(body.firstChild, 5);
      const r = range.getBoundingClientRect();
      return { x: Math.round(r.left + 1), y: Math.round(r.top + r.height / 2) };`);
    await driver.actions().move({ x: point.x, y: point.y }).press().release().perform();
    await driver.actions().sendKeys("X").perform();
    await waitFor("the typed letter in the footnote, shown at the foot", async () => (await state())?.text === "NoteX text").catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify(await state())}`),
    );
    const footnote = await driver.executeScript(`return document.querySelector(${JSON.stringify(editor)} + " .inset-footnote > .inset-body").textContent`);
    assert.equal(footnote, "NoteX text");
  });
});
