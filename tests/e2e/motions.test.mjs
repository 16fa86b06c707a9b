// The command table's caret motions pressed as the user's own bindings in
// Debian's Chromium: the whole page as a plain browser loads it, the keys
// bound in web storage before it starts. Where the caret stands is read by
// a bound self-insert of "|".
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage, openEmptyDocument } from "./built-page.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("keys-page");
  ({ origin, page } = site);
});

after(async () => {
  await site?.close();
});

const editor = ".document:not([hidden]) .ProseMirror";

const binds = [
  { key: "F2", command: "char-right" },
  { key: "F3", command: "word-forward" },
  { key: "F4", command: "math-insert x+y" },
  { key: "F6", command: "line-begin" },
  { key: "F9", command: "self-insert |" },
  { key: "Right", command: "char-right" },
  { key: "F7", command: "char-forward-select" },
  { key: "F8", command: "undo" },
  { key: "S-F2", command: "bookmark-save 3" },
  { key: "S-F3", command: "bookmark-goto 3" },
  { key: "S-F4", command: "bookmark-goto 0" },
  { key: "S-F5", command: "bookmark-goto 4" },
  { key: "S-F6", command: "line-end" },
  { key: "S-F7", command: "note-next" },
  { key: "S-F8", command: "change-next" },
  { key: "S-F9", command: "inset-settings" },
  { key: "C-F2", command: "cut" },
  { key: "C-F3", command: "paste" },
  { key: "C-F4", command: "line-begin-select" },
  { key: "C-F5", command: "screen-recenter" },
  { key: "C-F6", command: "scroll line down" },
  { key: "C-F7", command: "paragraph-down" },
  { key: "C-F8", command: `math-insert ${"\\sqrt{".repeat(14)}x${"}".repeat(14)}` },
  { key: "M-F5", command: "change-previous" },
  { key: "M-F6", command: "change-accept" },
  { key: "M-F7", command: "caption-insert" },
  { key: "C-F9", command: "tab-insert" },
  { key: "C-F10", command: "tab-delete" },
  { key: "C-F11", command: "paragraph-break" },
  { key: "C-F12", command: "line-delete-forward" },
  { key: "M-F8", command: "cell-forward" },
  { key: "M-F9", command: "cell-backward" },
  { key: "M-F10", command: "tabular-insert 2 1" },
];

const notices = () => page.evaluate(() => Array.from(document.querySelectorAll(".notices .notice-text"), (n) => n.textContent));
const waitForNotice = (text) =>
  page.waitForFunction((text) => Array.from(document.querySelectorAll(".notices .notice-text"), (n) => n.textContent).includes(text), text);

// A fresh page with the bindings, the caret in the empty document.
async function fresh() {
  await openEmptyDocument(page, origin, binds);
}

// The first paragraph: its text, each formula as $its LaTeX$.
const paragraph = () =>
  page.evaluate((sel) => {
    const p = document.querySelector(`${sel} p`);
    return Array.from(p.childNodes, (n) => {
      if (n.nodeType === Node.TEXT_NODE) return n.textContent;
      if (n.classList?.contains("math-inline")) return `$${n.getAttribute("aria-label")}$`;
      return "";
    }).join("");
  }, editor);

async function waitForParagraph(text) {
  const limit = Date.now() + 10000;
  for (;;) {
    const now = await paragraph();
    if (now === text) return;
    if (Date.now() > limit) assert.fail(`the paragraph reads ${JSON.stringify(now)}, not ${JSON.stringify(text)}`);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  }
}

describe("caret motions through the user's bindings", { timeout: 120000 }, () => {
  it("char-right in a Hebrew paragraph goes back in the logical order", async () => {
    await fresh();
    await page.keyboard.insertText("שלום");
    await waitForParagraph("שלום");
    await page.keyboard.press("F2");
    await page.keyboard.press("F9");
    await waitForParagraph("שלו|ם");
  });

  it("word-forward passes a word, then the comma and the blank together", async () => {
    await fresh();
    await page.keyboard.insertText("foo, bar");
    await waitForParagraph("foo, bar");
    await page.keyboard.press("F6");
    await page.keyboard.press("F3");
    await page.keyboard.press("F3");
    await page.keyboard.press("F9");
    await waitForParagraph("foo, |bar");
  });

  it("Right bound to char-right moves once in a formula: the key it sends is not looked up again", async () => {
    await fresh();
    await page.keyboard.press("F4");
    await page.waitForFunction((sel) => document.activeElement?.classList.contains("math-core-input") && document.querySelector(`${sel} .math-inline`), editor);
    await page.keyboard.press("Home");
    await page.keyboard.press("ArrowRight");
    await page.keyboard.type("z");
    await page.keyboard.press("Escape");
    await waitForParagraph("$xz+y$");
  });

  it("line-begin at a formula's start leaves it, the caret before the formula", async () => {
    await fresh();
    await page.keyboard.insertText("a");
    await page.keyboard.press("F4");
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.press("Home");
    await page.keyboard.press("F6");
    await page.waitForFunction(() => !document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.press("F9");
    await waitForParagraph("a|$x+y$");
  });

  it("char-forward-select in a formula then a letter replaces one atom, and undo undoes it", async () => {
    await fresh();
    await page.keyboard.press("F4");
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.press("Home");
    await page.keyboard.press("F7");
    await page.keyboard.type("z");
    await waitForParagraph("$z+y$");
    await page.keyboard.press("F8");
    await page.keyboard.press("Escape");
    await waitForParagraph("$x+y$");
  });

  it("bookmark-save 3 and bookmark-goto 3 and 0, and a bookmark not set is told", async () => {
    await fresh();
    await page.keyboard.insertText("one two");
    await waitForParagraph("one two");
    await page.keyboard.press("F6");
    await page.keyboard.press("F3");
    await page.keyboard.press("Shift+F2");
    await page.keyboard.press("Shift+F6");
    await page.keyboard.press("Shift+F3");
    await page.keyboard.press("F9");
    await waitForParagraph("one |two");
    // 0 goes back to where the caret was before the jump: the line's end.
    await page.keyboard.press("Shift+F4");
    await page.keyboard.press("F9");
    await waitForParagraph("one |two|");
    await page.keyboard.press("Shift+F5");
    await waitForNotice("Bookmark 4 is not set.");
  });

  it("note-next without notes and caption-insert off a float say so, the document unchanged, and change-next with no kept version opens the versions panel", async () => {
    await fresh();
    await page.keyboard.insertText("word");
    await waitForParagraph("word");
    await page.keyboard.press("Shift+F7");
    await waitForNotice("There is no note in this document.");
    await page.keyboard.press("Alt+F7");
    await waitForNotice("Put the caret on a figure or a table to give it a caption.");
    await page.keyboard.press("Shift+F8");
    await waitForNotice("Changes are tracked against a kept version — choose one in the versions panel.");
    await page.waitForSelector('.side-panel[data-open="versions"]');
    // No caption nor float came: the one paragraph as it was.
    assert.deepEqual(await page.evaluate((sel) => [[...document.querySelectorAll(`${sel} p`)].map((p) => p.textContent), document.querySelectorAll(`${sel} figure, ${sel} table, ${sel} figcaption`).length], editor), [["word"], 0]);
  });

  it("with tracking on, change-next goes to each change and round to the first, change-previous back round to the last, and change-accept tells its sentence once", async () => {
    await fresh();
    await page.keyboard.insertText("alpha beta gamma delta");
    await waitForParagraph("alpha beta gamma delta");
    // Every notice that comes, though an info notice goes again in seconds.
    await page.evaluate(() => {
      window.seenNotices = [];
      new MutationObserver((records) => {
        for (const r of records) for (const n of r.addedNodes) if (n.nodeType === Node.ELEMENT_NODE) for (const x of [n, ...n.querySelectorAll(".notice-text")]) if (x.classList.contains("notice-text")) window.seenNotices.push(x.textContent);
      }).observe(document.body, { childList: true, subtree: true });
    });
    // A kept version, and "Track" on it.
    await page.click('[data-action~="panel.versions"]');
    await page.fill(".versions-panel .ver-name", "Kept");
    await page.click(".versions-panel .ver-keep-btn");
    await page.click(".version-card .ver-title");
    await page.click(".version-card .ver-track");
    await page.waitForSelector(".version-card .ver-track.on");
    // Three words put in after it.
    await page.locator(editor).click();
    await page.keyboard.press("Control+Home");
    for (const [rights, words] of [[5, " one"], [5, " two"], [6, " three"]]) {
      for (let i = 0; i < rights; i++) await page.keyboard.press("ArrowRight");
      await page.keyboard.insertText(words);
    }
    // Read whole: the tracked words are drawn in runs of their own.
    const text = () => page.$eval(`${editor} p`, (p) => p.textContent);
    await page.waitForFunction((sel) => document.querySelector(`${sel} p`).textContent === "alpha one beta two gamma three delta", editor);
    // The caret's offset in the paragraph's text, and where each stretch of tracked text starts.
    const where = () =>
      page.evaluate((sel) => {
        const p = document.querySelector(`${sel} p`);
        const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT, { acceptNode: (n) => (n.parentElement.closest('[contenteditable="false"]') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT) });
        const s = window.getSelection();
        const focus = document.createRange();
        focus.setStart(s.focusNode, s.focusOffset);
        let at = 0;
        let caret = null;
        let inRun = false;
        const runs = [];
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
          const run = !!n.parentElement.closest(".tracked-run");
          if (run && !inRun) runs.push(at);
          inRun = run;
          if (caret === null && n === s.focusNode) caret = at + s.focusOffset;
          else if (caret === null && focus.comparePoint(n, 0) >= 0) caret = at;
          at += n.length;
        }
        return { caret: caret ?? at, runs };
      }, editor);
    const limit = Date.now() + 10000;
    let now = await where();
    while (now.runs.length !== 3 && Date.now() < limit) {
      await page.waitForTimeout(100);
      now = await where();
    }
    assert.equal(now.runs.length, 3, `the tracked stretches: ${JSON.stringify(now)}`);
    const [a, b, c] = now.runs;
    await page.keyboard.press("Control+Home");
    const steps = [
      ["Shift+F8", a],
      ["Shift+F8", b],
      ["Shift+F8", c],
      ["Shift+F8", a],
      ["Alt+F5", c],
      ["Alt+F5", b],
      ["Alt+F6", c],
      ["Alt+F6", a],
    ];
    for (const [i, [key, expected]] of steps.entries()) {
      await page.keyboard.press(key);
      const stop = Date.now() + 10000;
      while ((now = await where()).caret !== expected && Date.now() < stop) await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
      assert.equal(now.caret, expected, `after press ${i + 1} (${key}) the caret is at ${now.caret}, the changes at ${JSON.stringify([a, b, c])}`);
    }
    const accept = "A change you leave stands. To undo one, put it back from the side-by-side comparison.";
    // The notice is drawn when the page next renders, which on a loaded
    // machine can come after the last press; once every notice has gone
    // again, a second one would have been seen.
    const seen = () => page.evaluate(() => window.seenNotices);
    await page.waitForFunction((text) => window.seenNotices.includes(text), accept, { timeout: 10000 }).catch(async () => assert.fail(`no notice "${accept}" among ${JSON.stringify(await seen())}`));
    await page.waitForFunction(() => document.querySelectorAll(".notices .notice:not(.opening)").length === 0, null, { timeout: 15000 });
    assert.deepEqual((await seen()).filter((n) => n === accept), [accept], JSON.stringify(await seen()));
    assert.equal(await text(), "alpha one beta two gamma three delta");
  });

  it("inset-settings opens the editor's context menu at the caret", async () => {
    await fresh();
    await page.keyboard.insertText("word");
    await page.keyboard.press("Shift+F9");
    await page.waitForSelector(".context-menu[role=menu]");
    const [menu, caret] = await page.evaluate(() => {
      const box = document.querySelector(".context-menu").getBoundingClientRect();
      const at = window.getSelection().getRangeAt(0).getBoundingClientRect();
      return [{ left: box.left, top: box.top }, { left: at.left, bottom: at.bottom }];
    });
    assert.ok(Math.abs(menu.top - caret.bottom) < 40 && Math.abs(menu.left - caret.left) < 200, `the menu at ${JSON.stringify(menu)}, the caret at ${JSON.stringify(caret)}`);
    assert.deepEqual(await notices(), []);
  });


  for (const [name, text, presses, expected] of [
    ["char-right in an Arabic paragraph goes back in the logical order", "مرحبا", ["F2"], "مرحب|ا"],
    ["word-forward in a mixed paragraph passes the Hebrew word whole", "abc שלום def", ["F6", "F3", "F3"], "abc שלום |def"],
  ]) {
    it(name, async () => {
      await fresh();
      await page.keyboard.insertText(text);
      await waitForParagraph(text);
      for (const key of presses) await page.keyboard.press(key);
      await page.keyboard.press("F9");
      await waitForParagraph(expected);
    });
  }

  // Each step's keys, then the text blocks as they stand: a table cell's
  // marked "cell", an indented block with its depth; the caret read by "|".
  for (const [name, text, steps] of [
    ["tab-insert at a paragraph's start indents it, and tab-delete takes it back", "word", [[["F6", "Control+F9"], ["indent 1 word"]], [["Control+F10", "F9"], ["|word"]]]],
    ["paragraph-break splits the paragraph at the caret", "one two", [[["F6", "F3", "Control+F11", "F9"], ["one ", "|two"]]]],
    ["line-delete-forward deletes from the caret to the line's end", "one two", [[["F6", "F3", "Control+F12", "F9"], ["one |"]]]],
    // The new table stands in the empty paragraph's place; a cell gone into has its text selected, which "|" replaces.
    ["cell-forward goes to the next cell of a table, and cell-backward back", "", [
      [["Alt+F10"], ["cell ", "cell "]],
      [["F9", "Alt+F8", "F9"], ["cell |", "cell |"]],
      [["Alt+F9", "F9"], ["cell |", "cell |"]],
    ]],
  ]) {
    it(name, async () => {
      await fresh();
      if (text) {
        await page.keyboard.insertText(text);
        await waitForParagraph(text);
      }
      const blocks = () =>
        page.evaluate((sel) => [...document.querySelectorAll(`${sel} p`)].map((p) => (p.closest("td, th") ? "cell " : "") + (p.closest("[data-indent]") ? `indent ${p.closest("[data-indent]").dataset.indent} ` : "") + p.textContent), editor);
      for (const [keys, expected] of steps) {
        for (const key of keys) await page.keyboard.press(key);
        const limit = Date.now() + 10000;
        let now;
        while (JSON.stringify((now = await blocks())) !== JSON.stringify(expected) && Date.now() < limit) await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
        assert.deepEqual(now, expected, `after ${keys.join(", ")}`);
      }
    });
  }

  it("line-begin on a wrapped Hebrew line goes to that line's logical start", async () => {
    await fresh();
    const words = "הנמל שקט תחת שמיים אפורים ונמוכים והסירות חזרו אחת אחת כשהמפרשים מקופלים והסיפונים רטובים מגשם הבוקר שלא פסק מאז עלות השחר ועד הצהריים. ".repeat(3).trim();
    await page.keyboard.insertText(words);
    await waitForParagraph(words);
    // The offset where the second visual line starts, and the caret put in
    // the middle of that line.
    const start = await page.evaluate((sel) => {
      const text = document.querySelector(`${sel} p`).firstChild;
      const top = (i) => {
        const r = document.createRange();
        r.setStart(text, i);
        r.setEnd(text, i + 1);
        return Math.round(r.getClientRects()[0].top);
      };
      const first = top(0);
      let i = 0;
      while (i < text.length && (top(i) === first || /\s/.test(text.data[i]))) i++;
      window.getSelection().collapse(text, i + 10);
      return i;
    }, editor);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    await page.keyboard.press("F6");
    await page.keyboard.press("F9");
    await waitForParagraph(`${words.slice(0, start)}|${words.slice(start)}`);
  });

  it("cut in a formula, then paste in the text, gives a new inline formula", async () => {
    await fresh();
    await page.keyboard.insertText("a");
    await page.keyboard.press("F4");
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.press("Shift+Home");
    await page.keyboard.press("Control+F2");
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => !document.activeElement?.classList.contains("math-core-input"));
    await page.keyboard.insertText("b");
    await page.keyboard.press("Control+F3");
    await page.waitForFunction((sel) => [...document.querySelectorAll(`${sel} p .math-inline`)].some((m) => m.getAttribute("aria-label") === "x+y"), editor);
    const text = await paragraph();
    assert.ok(text.endsWith("b$x+y$"), text);
  });

  it("screen-recenter brings the caret to the middle of the editor area, and scroll line down scrolls one line", async () => {
    await fresh();
    for (let i = 0; i < 60; i++) {
      await page.keyboard.insertText(`line ${i}`);
      await page.keyboard.press("Enter");
    }
    await page.keyboard.press("Control+Home");
    const where = () =>
      page.evaluate((sel) => {
        const view = document.querySelector(sel);
        let scroller = view;
        while (scroller && !(/(auto|scroll)/.test(getComputedStyle(scroller).overflowY) && scroller.scrollHeight > scroller.clientHeight)) scroller = scroller.parentElement;
        scroller ??= document.scrollingElement;
        const area = scroller.getBoundingClientRect();
        const caret = window.getSelection().getRangeAt(0).getClientRects()[0] ?? window.getSelection().focusNode.parentElement.getBoundingClientRect();
        return { scrollTop: scroller.scrollTop, middle: area.top + scroller.clientHeight / 2, caret: (caret.top + caret.bottom) / 2, line: parseFloat(getComputedStyle(view).lineHeight) || 20 };
      }, editor);
    // The editor area once its scrolling stood still for five frames.
    const settled = async () => {
      await page.evaluate(
        (sel) =>
          new Promise((done) => {
            let scroller = document.querySelector(sel);
            while (scroller && !(/(auto|scroll)/.test(getComputedStyle(scroller).overflowY) && scroller.scrollHeight > scroller.clientHeight)) scroller = scroller.parentElement;
            scroller ??= document.scrollingElement;
            let last = scroller.scrollTop;
            let still = 0;
            const frame = () => {
              still = scroller.scrollTop === last ? still + 1 : 0;
              last = scroller.scrollTop;
              if (still >= 5) done();
              else requestAnimationFrame(frame);
            };
            requestAnimationFrame(frame);
          }),
        editor,
      );
      return where();
    };
    const before = await settled();
    await page.keyboard.press("Control+F6");
    const scrolled = await settled();
    assert.ok(Math.abs(scrolled.scrollTop - before.scrollTop - before.line) <= 1, JSON.stringify({ before, scrolled }));
    // Moved down line by line, the caret stands at the area's lower edge;
    // screen-recenter brings it to the middle.
    await page.keyboard.press("Control+Home");
    await settled();
    for (let i = 0; i < 45; i++) await page.keyboard.press("ArrowDown");
    const low = await settled();
    assert.ok(low.caret - low.middle > 3 * low.line, JSON.stringify(low));
    await page.keyboard.press("Control+F5");
    const centred = await settled();
    assert.ok(Math.abs(centred.caret - centred.middle) <= centred.line, JSON.stringify(centred));
  });

  it("paragraph-down 14 levels deep in a formula stops after 12 Escapes, the document unchanged", async () => {
    await fresh();
    await page.keyboard.insertText("a");
    await page.keyboard.press("Enter");
    await page.keyboard.insertText("below");
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("End");
    await page.keyboard.press("Control+F8");
    await page.waitForFunction(() => document.activeElement?.classList.contains("math-core-input"));
    // Into the innermost root, one level a step.
    for (let i = 0; i < 14; i++) await page.keyboard.press("ArrowLeft");
    const texts = () => page.evaluate((sel) => [...document.querySelectorAll(`${sel} p`)].map((p) => p.textContent + [...p.querySelectorAll(".math-inline")].map((m) => m.getAttribute("aria-label")).join("")), editor);
    const before = await texts();
    await page.keyboard.press("Control+F7");
    // Still in the formula: twelve Escapes did not take the caret out of its fourteen levels.
    assert.equal(await page.evaluate(() => document.activeElement?.classList.contains("math-core-input")), true);
    assert.deepEqual(await texts(), before);
    // More Escapes leave it; paragraph-down then goes to the next paragraph.
    let more = 0;
    while (more < 20 && (await page.evaluate(() => document.activeElement?.classList.contains("math-core-input")))) {
      await page.keyboard.press("Escape");
      more++;
    }
    assert.ok(more >= 1 && more < 20, `left after ${more} more Escapes`);
    await page.keyboard.press("Control+F7");
    await page.keyboard.press("F9");
    await page.waitForFunction((sel) => document.querySelectorAll(`${sel} p`)[1]?.textContent === "|below", editor);
  });
});
