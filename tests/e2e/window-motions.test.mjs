// The command table's line motions and its plain paste in the real window
// (WebKitGTK), pressed as the user's own bindings: on wrapped English and
// Hebrew paragraphs as WebKitGTK lays them out, line-end stays on the
// caret's visual line at its end, line-begin goes to its logical start,
// and up and down go to the lines above and below at about the same
// place; text another program put on the clipboard (xclip) comes
// in with clipboard-paste-simple, the window granting its own page the
// clipboard read.
import assert from "node:assert/strict";
import { rmSync } from "node:fs";
import { after, before, describe, it } from "./limits.mjs";
import { Key } from "selenium-webdriver";
import { newDocument, runGroup, sessionHome, startApp, waitFor } from "./window-harness.mjs";
import { endGroup, spawnGroup } from "./processes.mjs";

const editor = ".document:not([hidden]) .ProseMirror";
const binds = [
  { key: "F2", command: "line-end" },
  { key: "F3", command: "up" },
  { key: "F4", command: "line-begin" },
  { key: "F6", command: "clipboard-paste-simple" },
  { key: "F7", command: "down" },
];

const english = "The harbour lay quiet under a low grey sky while the boats came in one by one, their sails folded and their decks wet with the morning rain that had not stopped since dawn.";
const hebrew = "הנמל שקט תחת שמיים אפורים ונמוכים והסירות חזרו אחת אחת כשהמפרשים מקופלים והסיפונים רטובים מגשם הבוקר שלא פסק מאז עלות השחר ועד הצהריים.";

// Where the caret stands in the last paragraph: its offset in the text,
// the lines (counted from 0 by their tops) of the letters before and after
// it, the paragraph's number of lines, and the caret's x (the near edge of
// the letter before it, or of the one after at a line's start).
const caret = `
  const p = [...document.querySelectorAll(${JSON.stringify(editor)} + " p")].pop();
  // The paragraph's own text nodes (marks of the checks may split it), not the widgets drawn in it.
  const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT, { acceptNode: (n) => n.parentElement.closest('[contenteditable="false"]') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT });
  const nodes = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) nodes.push(n);
  const place = (i) => {
    for (const n of nodes) {
      if (i < n.length) return [n, i];
      i -= n.length;
    }
    return null;
  };
  const total = nodes.reduce((sum, n) => sum + n.length, 0);
  const sel = window.getSelection();
  const k = nodes.indexOf(sel.focusNode);
  if (k < 0) return null;
  const at = nodes.slice(0, k).reduce((sum, n) => sum + n.length, 0) + sel.focusOffset;
  const rtl = getComputedStyle(p).direction === "rtl";
  const box = (i) => {
    const found = i >= 0 && i < total ? place(i) : null;
    if (!found) return null;
    const r = document.createRange();
    r.setStart(found[0], found[1]);
    r.setEnd(found[0], found[1] + 1);
    const b = r.getClientRects()[0];
    return b ? { top: Math.round(b.top), left: b.left, right: b.right } : null;
  };
  const tops = [];
  for (let i = 0; i < total; i++) {
    const b = box(i);
    if (b && !tops.some((t) => Math.abs(t - b.top) <= 2)) tops.push(b.top);
  }
  const line = (b) => b && tops.findIndex((t) => Math.abs(t - b.top) <= 2);
  const before = box(at - 1);
  const after = box(at);
  const x = before ? (rtl ? before.left : before.right) : after ? (rtl ? after.right : after.left) : null;
  // The line of the next letter drawn with a width: a blank at a line's end hangs on that line, drawn with none.
  const all = nodes.map((n) => n.data).join("");
  const blank = (i) => /\\s/.test(all[i]) || !box(i) || box(i).right - box(i).left < 0.5;
  let k2 = at;
  while (k2 < total && blank(k2)) k2++;
  return { at, total, before: line(before), after: line(after), next: line(box(k2)), lines: tops.length, x, rtl };`;

// The visual line (counted from 0) of each letter of the last paragraph,
// by the last box the browser gives it: a letter starting a line may come
// with an empty box at the end of the line above first.
const letterLines = `
  const p = [...document.querySelectorAll(${JSON.stringify(editor)} + " p")].pop();
  const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT, { acceptNode: (n) => n.parentElement.closest('[contenteditable="false"]') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT });
  const tops = [];
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    for (let i = 0; i < n.length; i++) {
      const r = document.createRange();
      r.setStart(n, i);
      r.setEnd(n, i + 1);
      const boxes = r.getClientRects();
      tops.push(boxes.length ? Math.round(boxes[boxes.length - 1].top) : null);
    }
  }
  const lines = [...new Set(tops.filter((t) => t !== null))].sort((a, b) => a - b).reduce((ls, t) => (ls.length && t - ls[ls.length - 1] <= 2 ? ls : [...ls, t]), []);
  return tops.map((t) => (t === null ? -1 : lines.findIndex((l) => Math.abs(l - t) <= 2)));`;

// Puts the caret at `offset` of the last paragraph's text, as a press
// would; done once the editor took the selection (its selectionchange
// comes as a task of its own, before the second frame).
const placeCaret = (offset) => `
  const done = arguments[arguments.length - 1];
  const settle = () => requestAnimationFrame(() => requestAnimationFrame(() => done(true)));
  const p = [...document.querySelectorAll(${JSON.stringify(editor)} + " p")].pop();
  const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT, { acceptNode: (n) => n.parentElement.closest('[contenteditable="false"]') ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT });
  let i = ${offset};
  for (let n = walker.nextNode(); n; n = walker.nextNode()) {
    if (i <= n.length) {
      window.getSelection().collapse(n, i);
      return settle();
    }
    i -= n.length;
  }
  done(false);`;

describe("line motions and the plain paste in the window", { timeout: 180000 }, () => {
  let app;
  let home;
  before(async () => {
    home = sessionHome();
    // The user's own keys, kept as the shortcut editor keeps them; the
    // window reads them when it starts.
    app = await startApp({ home });
    await app.driver.executeScript(`localStorage.setItem("tessarel.userBinds", ${JSON.stringify(JSON.stringify({ binds, unbinds: [], from: "" }))});`);
    await app.close();
    app = await startApp({ home });
    await waitFor("the page to draw its document", () => app.driver.executeScript("return !!document.querySelector('#tessarel-app .ProseMirror')"));
    await newDocument(app.driver);
  });
  after(async () => {
    await app?.close();
    if (home) rmSync(home, { recursive: true, force: true });
  });

  const press = (key) => app.driver.actions().sendKeys(key).perform();

  async function caretAfter(what, check) {
    let last = null;
    try {
      return await waitFor(what, async () => {
        last = await app.driver.executeScript(caret);
        return last && check(last) ? last : null;
      }, 10000);
    } catch (e) {
      assert.fail(`${e.message}: ${JSON.stringify(last)}`);
    }
  }

  for (const [name, words] of [["English", english], ["Hebrew", hebrew]]) {
    it(`line-end and line-begin stay on their visual line in a wrapped ${name} paragraph, and up and down go to the lines above and below at about the same place`, async () => {
      const { driver } = app;
      await driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).sendKeys(Key.ENTER).perform();
      await driver.actions().sendKeys(`${words} ${words}`).perform();
      const start = await caretAfter("the typed paragraph", (c) => c.at === words.length * 2 + 1 && c.lines >= 3);
      assert.equal(start.rtl, name === "Hebrew");
      // The second line's first letter, found by placing the caret.
      let second = 0;
      for (let i = 0; i < words.length * 2; i++) {
        await driver.executeAsyncScript(placeCaret(i));
        const c = await caretAfter("the caret placed", (x) => x.at === i);
        if (c.before === 1) {
          second = i;
          break;
        }
      }
      assert.ok(second > 0, "no second line");
      // From inside the second line, line-end goes to the end of that
      // line, not to the next line's start.
      const middle = second + 8;
      await driver.executeAsyncScript(placeCaret(middle));
      const placed = await caretAfter("the caret in the second line", (c) => c.at === middle && c.before === 1);
      await press(Key.F2);
      const end = await caretAfter("the caret at the line's end", (c) => c.at > middle);
      assert.equal(end.before, 1, `line-end left the line: ${JSON.stringify(end)}`);
      assert.equal(end.next, 2, `line-end stopped before the line's end: ${JSON.stringify(end)}`);
      // The end is the right edge in English, the left in Hebrew.
      assert.ok(name === "Hebrew" ? end.x < placed.x : end.x > placed.x, `the end's edge: ${JSON.stringify({ placed, end })}`);

      await driver.executeAsyncScript(placeCaret(middle));
      await caretAfter("the caret back in the second line", (c) => c.at === middle);
      await press(Key.F3);
      const up = await caretAfter("the caret on the first line", (c) => c.at < second);
      assert.ok(up.before === 0 || up.after === 0, `up did not reach the first line: ${JSON.stringify(up)}`);
      assert.ok(Math.abs(up.x - placed.x) < 16, `up went from x ${placed.x} to ${up.x}`);

      // down goes to the line below at about the same place.
      await driver.executeAsyncScript(placeCaret(middle));
      await caretAfter("the caret back in the second line", (c) => c.at === middle);
      await press(Key.F7);
      const down = await caretAfter("the caret on the third line", (c) => c.at > middle);
      assert.ok(down.before === 2 || down.after === 2, `down did not reach the third line: ${JSON.stringify(down)}`);
      assert.ok(Math.abs(down.x - placed.x) < 16, `down went from x ${placed.x} to ${down.x}`);

      // line-begin goes to the logical start of the caret's visual line:
      // after the letters drawn on the lines above.
      await driver.executeAsyncScript(placeCaret(middle));
      await caretAfter("the caret back in the second line", (c) => c.at === middle);
      await press(Key.F4);
      const begin = await caretAfter("the caret at the line's start", (c) => c.at < middle);
      const lines = await driver.executeScript(letterLines);
      let lineStart = middle;
      while (lineStart > 0 && lines[lineStart - 1] === lines[middle]) lineStart--;
      assert.equal(begin.at, lineStart, `line-begin did not stop at the line's start: ${JSON.stringify({ begin, lines: lines.slice(lineStart - 3, lineStart + 3) })}`);
    });
  }

  it("clipboard-paste-simple puts in the text another program put on the clipboard", async () => {
    const text = "from the clipboard";
    // xclip keeps serving the clipboard until it is ended; WebKitGTK reads
    // a page's text from the clipboard's "text/plain;charset=utf-8" form.
    const xclip = spawnGroup("xclip", ["-quiet", "-selection", "clipboard", "-t", "text/plain;charset=utf-8"], { stdio: ["pipe", "ignore", "ignore"] });
    try {
      xclip.stdin.end(text);
      await app.driver.actions().keyDown(Key.CONTROL).sendKeys(Key.END).keyUp(Key.CONTROL).sendKeys(Key.ENTER).perform();
      await waitFor("xclip to hold the clipboard", async () => (await runGroup("xclip", ["-o", "-selection", "clipboard"]).catch(() => "")) === text);
      await press(Key.F6);
      await waitFor("the pasted text", () =>
        app.driver.executeScript(`return [...document.querySelectorAll(${JSON.stringify(editor)} + " p")].pop()?.textContent === ${JSON.stringify(text)}`),
      15000).catch(async (e) =>
        assert.fail(`${e.message}: ${await app.driver.executeScript(`return [...document.querySelectorAll(${JSON.stringify(editor)} + " p")].pop()?.textContent`)}`),
      );
    } finally {
      await endGroup(xclip);
    }
  });
});
