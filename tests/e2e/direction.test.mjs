// Text direction in Debian's Chromium with real key events: the arrows move
// visually in right-to-left text, one grapheme at a time; Ctrl+Backspace
// deletes by words; typing Hebrew, a digit and a Hebrew list marker draws
// the blocks' directions as `dir` attributes.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";
import { drawn, drawnDirs, steps } from "./direction-scenario.mjs";

let site;
let origin;
let chromium;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  ({ origin, chromium, page } = site);
});

after(async () => {
  await site?.close();
});

async function fresh() {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
}

const para = (text) => ({ type: "paragraph", content: text ? [{ type: "text", text }] : [] });

// Loads paragraphs and puts the caret at `at` (a document position).
async function loadAt(content, at) {
  // The pages are laid out first: a layout pass after the caret is placed
  // would leave the browser's own selection elsewhere.
  await page.evaluate((c) => window.sheetTest.load(c), content);
  await page.evaluate(() => window.sheetTest.settled(5000));
  await page.evaluate((pos) => window.sheetTest.ops.revealRange(pos, pos), at);
}

// The keys of a Hebrew keyboard that type the scenario's letters.
const hebrewKeys = { "ש": "KeyA", "ל": "KeyK", "ו": "KeyU", "ם": "KeyO", "א": "KeyT", "ב": "KeyC" };

// One key pressed and released. A Hebrew letter goes through the browser's
// input as a key of a Hebrew keyboard (Playwright's own keyboard knows only
// the US layout and would insert it without any key event).
async function pressKey(ch) {
  const code = hebrewKeys[ch];
  if (!code) return page.keyboard.press(ch === " " ? "Space" : ch);
  const cdp = await page.context().newCDPSession(page);
  try {
    await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", key: ch, code, text: ch, unmodifiedText: ch });
    await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", key: ch, code });
  } finally {
    await cdp.detach();
  }
}

const caret = () => page.evaluate(() => window.sheetTest.ops.core.state.selection.head);

// The editor takes a move the browser made itself from the next selection
// change, so the caret is waited for (briefly), then compared.
async function caretAt(want) {
  await page
    .waitForFunction((w) => window.sheetTest.ops.core.state.selection.head === w, want, { timeout: 2000 })
    .catch(() => {});
  assert.equal(await caret(), want);
}
const text = () => page.evaluate(() => window.sheetTest.ops.core.state.doc.textContent);

describe("text direction in Chromium", { timeout: 60000 }, () => {
  it("moves Left to the next character of a right-to-left paragraph, and Right back", async () => {
    await fresh();
    await loadAt([para("שלום")], 1);
    await page.keyboard.press("ArrowLeft");
    await caretAt(2);
    await page.keyboard.press("ArrowLeft");
    await caretAt(3);
    await page.keyboard.press("ArrowRight");
    await caretAt(2);
  });

  it("steps over a pointed Hebrew letter as one", async () => {
    await fresh();
    // Shin with its dot and qamats, then lamed.
    await loadAt([para("שָׁל")], 1);
    await page.keyboard.press("ArrowLeft");
    await caretAt(4);
    await page.keyboard.press("ArrowRight");
    await caretAt(1);
  });

  it("moves Right forward in a left-to-right paragraph", async () => {
    await fresh();
    await loadAt([para("Hello")], 1);
    await page.keyboard.press("ArrowRight");
    await caretAt(2);
  });

  it("deletes by words with Ctrl+Backspace and Ctrl+Delete", async () => {
    await fresh();
    await loadAt([para("שלום עולם יפה")], 14);
    await page.keyboard.press("Control+Backspace");
    assert.equal(await text(), "שלום עולם ");
    await page.keyboard.press("Control+Backspace");
    assert.equal(await text(), "שלום ");
    await page.evaluate(() => window.sheetTest.ops.revealRange(1, 1));
    await page.keyboard.press("Control+Delete");
    assert.equal(await text(), " ");
  });

  it("moves by words with Ctrl+Left in right-to-left text", async () => {
    await fresh();
    await loadAt([para("שלום עולם")], 1);
    await page.keyboard.press("Control+ArrowLeft");
    await caretAt(5);
    await page.keyboard.press("Control+ArrowLeft");
    await caretAt(10);
  });

  it("draws the typed blocks' directions as dir attributes", async () => {
    await fresh();
    await loadAt([para("")], 1);
    for (const s of steps) {
      if (s === "Enter") await page.keyboard.press("Enter");
      else for (const ch of s) await pressKey(ch);
    }
    await page.waitForFunction((want) => {
      const view = document.querySelector(".document:not([hidden]) .ProseMirror");
      return view && view.querySelectorAll("p, ol, ul, li").length === want;
    }, drawn.length);
    assert.deepEqual(await page.evaluate(new Function(drawnDirs)), drawn);
  });
});
