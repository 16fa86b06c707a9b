// The status bar and the focus between panes on the page's root in
// Debian's Chromium, against the real native commands: F6 and Shift+F6
// between the editor and the bars, F6 held while a modal dialog is open,
// Escape back to the editor and not out of a field holding text, the focus
// rescued into the editor when the menu item holding it goes, the page box
// (Ctrl+G) and "Page n of m" as pages are added, and the word count menu.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;
let origin;

before(async () => {
  opened = await openBridgedPage("toolbar-page", { viewport: { width: 1500, height: 900 } });
  ({ origin, page } = opened);
});

after(async () => {
  await opened?.close();
});

const editor = ".document:not([hidden]) .ProseMirror";

async function fresh(words = "Every convergent sequence is bounded") {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate(() => localStorage.clear());
  await page.goto(`${origin}/`);
  await page.waitForSelector(editor);
  await page.waitForSelector(".status-bar .status-page");
  await page.click(editor);
  await page.keyboard.press("Control+a");
  await page.keyboard.press("Delete");
  await page.keyboard.type(words);
  await page.waitForFunction(([sel, text]) => document.querySelector(`${sel} p`)?.textContent === text, [editor, words], { timeout: 5000 });
}

// Where the focus is: the pane holding it, by its class.
const focusIn = () =>
  page.evaluate((sel) => {
    const a = document.activeElement;
    if (!a || a === document.body) return "body";
    if (a.closest(sel)) return "editor";
    for (const pane of ["toolbar", "tab-bar", "status-bar", "palette-panel"]) if (a.closest("." + pane)) return pane;
    return a.className || a.tagName;
  }, editor);

const pageText = () => page.evaluate(() => document.querySelector(".status-bar .status-page").textContent);

describe("the focus between panes", () => {
  it("moves with F6 and Shift+F6, holds under a modal dialog, and comes back with Escape", async () => {
    await fresh();
    // The table of steps: a key, and where the focus is after it.
    const steps = [
      ["F6", "toolbar"],
      ["Shift+F6", "editor"],
      ["Shift+F6", "status-bar"],
      ["Escape", "editor"],
      ["F6", "toolbar"],
      ["Escape", "editor"],
    ];
    for (const [key, where] of steps) {
      await page.keyboard.press(key);
      assert.equal(await focusIn(), where, `after ${key}`);
    }
    // A modal dialog (the palette) keeps F6 from moving the focus.
    await page.keyboard.press("Control+k");
    await page.waitForSelector(".palette-panel");
    await page.waitForFunction(() => document.activeElement?.classList.contains("palette-field"));
    await page.keyboard.press("F6");
    assert.equal(await focusIn(), "palette-panel");
    await page.keyboard.press("Escape");
    await page.waitForSelector(".palette-panel", { state: "detached" });
  });

  it("keeps the focus in a toolbar field holding text on Escape", async () => {
    await fresh();
    await page.focus(".toolbar .tb-size-field");
    assert.notEqual(await page.inputValue(".toolbar .tb-size-field"), "");
    await page.keyboard.press("Escape");
    assert.equal(await page.evaluate(() => document.activeElement?.classList.contains("tb-size-field")), true);
  });

  it("brings the focus back to the editor when the menu item that held it goes", async () => {
    await fresh();
    const trigger = ".toolbar .toolbar-row.menus button[aria-haspopup]";
    await page.focus(trigger);
    await page.keyboard.press("ArrowDown");
    await page.waitForFunction(() => document.activeElement?.matches("[role^=menuitem]"));
    // The menu goes while its item holds the focus, as when the window
    // closes it from elsewhere.
    await page.evaluate(() => document.activeElement.closest("[role=menu]").remove());
    await page.waitForFunction((sel) => document.activeElement?.closest(sel), editor, { timeout: 3000 });
    assert.equal(await focusIn(), "editor");
  });
});

describe("the status bar", () => {
  it("follows the pages as they are added, and the page box goes to a page", async () => {
    await fresh("Opening words");
    // The pages follow the text once it has been laid out again.
    await page.waitForFunction(() => document.querySelector(".status-bar .status-page").textContent === "Page 1 of 1", null, { timeout: 5000 });
    const paragraph = "A bounded monotone sequence converges to its supremum, and the proof takes the least upper bound of its terms. ".repeat(4);
    for (let i = 0; i < 30; i++) {
      await page.keyboard.press("Enter");
      await page.keyboard.insertText(paragraph);
    }
    // At least three pages, and the count standing still for half a second:
    // the last paragraphs may still be laid out into a page of their own.
    const pagesNow = () => page.evaluate(() => Number(/Page \d+ of (\d+)/.exec(document.querySelector(".status-bar .status-page").textContent)?.[1] ?? 0));
    let pages = 0;
    for (let seen = -1, tries = 0; pages < 3 || pages !== seen; tries++) {
      assert.ok(tries < 30, `the page count settled at ${pages}`);
      seen = pages;
      await page.waitForTimeout(500);
      pages = await pagesNow();
    }

    await page.keyboard.press("Control+g");
    await page.waitForSelector(".status-goto-field");
    assert.equal(await page.evaluate(() => document.activeElement?.classList.contains("status-goto-field")), true);
    // Letters cannot be typed; 0 goes nowhere and leaves the box open.
    await page.keyboard.press("Control+a");
    await page.keyboard.type("x0y");
    assert.equal(await page.inputValue(".status-goto-field"), "0");
    await page.keyboard.press("Enter");
    assert.equal(await page.isVisible(".status-goto-field"), true);
    await page.keyboard.press("Control+a");
    await page.keyboard.type("2");
    await page.keyboard.press("Enter");
    await page.waitForSelector(".status-goto-field", { state: "detached" });
    await page.waitForFunction((n) => document.querySelector(".status-bar .status-page").textContent === `Page 2 of ${n}`, pages, { timeout: 5000 });
    assert.equal(await focusIn(), "editor");
  });

  it("counts the selection in the word count menu when there is one, the document's otherwise", async () => {
    await fresh("one two three four");
    await page.waitForFunction(() => document.querySelector(".status-words")?.textContent === "4 words");
    await page.click(".status-words");
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".status-counts > *")].map((e) => e.textContent)), [
      "In the document", "4 words", "15 characters", "18 with spaces",
    ]);
    await page.click(editor);
    await page.keyboard.press("Home");
    await page.keyboard.press("Shift+End");
    await page.keyboard.press("Shift+ArrowLeft");
    await page.keyboard.press("Shift+ArrowLeft");
    await page.keyboard.press("Shift+ArrowLeft");
    await page.keyboard.press("Shift+ArrowLeft");
    await page.keyboard.press("Shift+ArrowLeft");
    await page.waitForFunction(() => document.querySelector(".status-words")?.textContent === "3 words");
    await page.click(".status-words");
    assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll(".status-counts > *")].map((e) => e.textContent)), [
      "In the selection", "3 words", "11 characters", "13 with spaces",
    ]);
  });
});

describe("the context menu's keys", () => {
  it("wrap over enabled items, jump by letter, go Home and End, and run an item after closing", async () => {
    await fresh("plain words");
    // Text below enough to scroll the page, the caret back at its start.
    await page.keyboard.press("Enter");
    await page.keyboard.insertText("More words about limits and their proofs. ".repeat(200));
    await page.keyboard.press("Control+Home");
    // Once the caret's reveal has ended: the text stands still for ten frames.
    await page.evaluate(() => new Promise((done) => {
      let last = null, still = 0;
      const look = () => {
        const top = document.querySelector(".document:not([hidden]) .ProseMirror").getBoundingClientRect().top;
        still = top === last ? still + 1 : 0;
        last = top;
        if (still >= 10) done();
        else requestAnimationFrame(look);
      };
      look();
    }));
    await page.keyboard.press("Shift+F10");
    await page.waitForSelector(".context-menu.context-prose");
    const lit = () => page.evaluate(() => document.querySelector(".context-menu .ui-menu-item.warm > span")?.textContent ?? null);
    const cases = [
      ["ArrowDown", "Bold"],
      ["ArrowUp", "Paste"],
      ["ArrowUp", "Find and replace…"], // Cut and Copy are disabled without a selection
      ["Home", "Bold"],
      ["End", "Paste"],
      ["i", "Italic"],
      ["i", "Indent"],
      ["i", "Inline formula"], // Outdent is disabled at the margin
      ["ArrowDown", "Display formula"],
    ];
    for (const [key, want] of cases) {
      await page.keyboard.press(key);
      assert.equal(await lit(), want, `after ${key}`);
    }
    // Scrolling the text under the menu carries the menu with it.
    const moved = await page.evaluate(async () => {
      const menu = document.querySelector(".context-menu");
      const before = menu.getBoundingClientRect().top;
      let scroller = null;
      for (let el = document.querySelector(".document:not([hidden]) .ProseMirror"); el && !scroller; el = el.parentElement)
        if (/auto|scroll/.test(getComputedStyle(el).overflowY) && el.scrollHeight > el.clientHeight + 50) scroller = el;
      const was = scroller.scrollTop;
      scroller.scrollTop = was + 40;
      await new Promise((r) => setTimeout(r, 300));
      return { scrolled: Math.round(scroller.scrollTop - was), moved: Math.round(before - menu.getBoundingClientRect().top) };
    });
    assert.deepEqual(moved, { scrolled: 40, moved: 40 }, "the menu moved up with the text");
    // Running an item: the menu is gone first, then the item runs (a displayed formula).
    await page.evaluate(() => {
      window.__menuGoneFirst = null;
      new MutationObserver((_, o) => {
        if (document.querySelector(".ProseMirror .math-block")) {
          window.__menuGoneFirst = !document.querySelector(".context-menu");
          o.disconnect();
        }
      }).observe(document.body, { childList: true, subtree: true });
    });
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => window.__menuGoneFirst !== null, null, { timeout: 5000 });
    assert.equal(await page.evaluate(() => window.__menuGoneFirst), true);
  });
});
