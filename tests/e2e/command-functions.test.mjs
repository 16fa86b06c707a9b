// The command table's editing functions pressed as the user's own bindings
// on a page with the real native commands behind it, in Debian's Chromium:
// a caption given to a table float, a numbered list going on from the last
// one, and note-next going round the document's notes.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;
let origin;

before(async () => {
  opened = await openBridgedPage("pdf-page", { viewport: { width: 1200, height: 900 } });
  ({ origin, page } = opened);
});

after(async () => {
  await opened?.close();
});

const binds = [
  { key: "F2", command: "caption-insert" },
  { key: "F3", command: "layout Enumerate-Resume" },
  { key: "F4", command: "note-next" },
];

const text = (t) => ({ type: "text", text: t });
const para = (t) => ({ type: "paragraph", content: t ? [text(t)] : [] });
const cell = (t) => ({ type: "table_cell", content: [para(t)] });
const item = (t) => ({ type: "list_item", content: [para(t)] });

// A fresh page with the bindings and `content`, the caret in the first
// text block holding `at`.
async function fresh(content, at) {
  await page.goto(`${origin}/`);
  await page.evaluate((binds) => localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds, unbinds: [], from: "" })), binds);
  await page.reload();
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((c) => window.pdfTest.load(c), content);
  await page.evaluate(() => window.pdfTest.settled());
  await caretIn(at);
}

// Puts the caret at the start of the text block holding `words`, with the focus.
async function caretIn(words) {
  await page.evaluate((words) => {
    const view = window.pdfTest.ops.view;
    let at = null;
    view.state.doc.descendants((node, pos) => {
      if (at === null && node.isTextblock && node.textContent === words) at = pos + 1;
      return at === null;
    });
    view.focus();
    view.dispatch(view.state.tr.setSelection(view.state.selection.constructor.near(view.state.doc.resolve(at))));
  }, words);
  await page.waitForFunction(() => document.activeElement?.closest(".ProseMirror"));
}

const doc = () => page.evaluate(() => window.pdfTest.ops.view.state.doc.toJSON());
const caretBlock = () => page.evaluate(() => window.pdfTest.ops.view.state.selection.$head.parent.textContent);

describe("editing functions through the user's bindings", { timeout: 120000 }, () => {
  it("caption-insert gives a table float without a caption its caption", async () => {
    const table = { type: "table", content: [{ type: "table_row", content: [cell("x"), cell("y")] }] };
    await fresh([para("before"), { type: "table_float", attrs: { captioned: false }, content: [{ type: "caption" }, table] }], "x");
    await page.keyboard.press("F2");
    await page.waitForFunction(() => window.pdfTest.ops.view.state.doc.child(1).attrs.captioned === true);
    await caretIn("before");
    await page.keyboard.press("F2");
    assert.equal((await doc()).content.length, 2);
  });

  it("layout Enumerate-Resume after a list of 1 to 3 starts the new list at 4", async () => {
    await fresh([{ type: "ordered_list", attrs: { order: 1 }, content: [item("one"), item("two"), item("three")] }, para("between"), para("four")], "four");
    await page.keyboard.press("F3");
    await page.waitForFunction(() => window.pdfTest.ops.view.state.doc.lastChild.type.name === "ordered_list");
    const last = (await doc()).content.at(-1);
    assert.deepEqual([last.attrs.order, last.content.length], [4, 1]);
    // The list is drawn numbered from 4.
    assert.equal(await page.evaluate(() => [...document.querySelectorAll(".ProseMirror ol")].at(-1).getAttribute("start")), "4");
  });

  it("note-next goes into each note in turn and round to the first", async () => {
    const note = (t) => ({ type: "note", content: [para(t)] });
    await fresh([para("start"), note("first note"), para("middle"), note("second note")], "start");
    for (const expected of ["first note", "second note", "first note"]) {
      await page.keyboard.press("F4");
      await page.waitForFunction((t) => window.pdfTest.ops.view.state.selection.$head.parent.textContent === t, expected).catch(async () => assert.fail(`the caret is in ${JSON.stringify(await caretBlock())}, not ${JSON.stringify(expected)}`));
      await page.keyboard.press("End");
    }
  });
});
