// The editor's typing rules, base keys, paste and Hebrew typing mode in
// Debian's Chromium with real key presses: the whole page as a plain
// browser loads it.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage, openEmptyDocument } from "./built-page.mjs";

let site;
let origin;
let page;

before(async () => {
  site = await openBuiltPage("keys-page");
  ({ origin, page } = site);
  await page.context().grantPermissions(["clipboard-read", "clipboard-write"], { origin });
});

after(async () => {
  await site?.close();
});

const editor = ".document:not([hidden]) .ProseMirror";

// A fresh page with the user's bindings `binds` and the caret in the empty document.
const fresh = (binds = []) => openEmptyDocument(page, origin, binds);

// The document's text blocks as [kind, text]: a heading by its layout, a
// list item's paragraph as "li", a quotation's as "quote"; formulas as
// $tex$ (as the formula tells it to a screen reader), references as [ref:target]; the editor's own widgets left out.
const blocks = () =>
  page.evaluate((sel) => {
    const own = (el) => Array.from(el.childNodes, (n) => {
      if (n.nodeType === Node.TEXT_NODE) return n.textContent;
      if (n.classList?.contains("math-inline")) return `$${n.getAttribute("aria-label")}$`;
      if (n.classList?.contains("doc-ref")) return `[${n.getAttribute("data-kind")}:${n.getAttribute("data-target")}]`;
      if (n.nodeName === "BR" || n.getAttribute?.("contenteditable") === "false") return "";
      return own(n);
    }).join("");
    return Array.from(document.querySelector(sel).querySelectorAll("p, h1, h2, h3, h4, h5, h6"), (b) => {
      const kind = b.getAttribute("data-layout") ?? (b.closest("li") ? "li" : b.closest("blockquote") ? "quote" : "p");
      return [kind, own(b)];
    });
  }, editor);

// Waits, frame by frame, for the blocks to read `expected`.
async function expectBlocks(expected) {
  const limit = Date.now() + 5000;
  for (;;) {
    const got = await blocks();
    if (JSON.stringify(got) === JSON.stringify(expected)) return;
    if (Date.now() > limit) assert.deepEqual(got, expected);
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(r)));
  }
}

const noticeTexts = () => page.evaluate(() => Array.from(document.querySelectorAll(".notices .notice:not(.opening) .notice-text"), (n) => n.textContent));

async function waitForNotice(text) {
  await page.waitForFunction((text) => Array.from(document.querySelectorAll(".notices .notice-text"), (n) => n.textContent).includes(text), text, { timeout: 5000 })
    .catch(async () => assert.fail(`no notice “${text}”; shown: ${JSON.stringify(await noticeTexts())}`));
}

// Keys: a string is typed, an array of names is pressed one by one.
async function keys(...steps) {
  for (const step of steps) {
    if (Array.isArray(step)) for (const k of step) await page.keyboard.press(k);
    else await page.keyboard.type(step);
  }
}

describe("typing in the editor", { timeout: 120000 }, () => {
  const cases = [
    ["“--” then “-” gives an em dash", ["--", "-"], [["p", "—"]]],
    ["a letter and “--” give the letter and an en dash", ["a--"], [["p", "a–"]]],
    ["“# ” makes a Section", ["# Intro"], [["Section", "Intro"]]],
    ["“#### ” does nothing", ["#### Intro"], [["p", "#### Intro"]]],
    ["“2. ” continues the list before", ["1. one", ["Enter", "Enter"], "2. two"], [["li", "one"], ["li", "two"]]],
    ["“2. ” under no list stays text", ["2. two"], [["p", "2. two"]]],
    ["“$x^2$” becomes an inline formula", ["so $x^2$"], [["p", "so $x^2$"]]],
    ["Backspace right after “# ” restores the text", ["# ", ["Backspace"]], [["p", "# "]]],
    ["Backspace after “--” deletes the dash", ["a--", ["Backspace"]], [["p", "a"]]],
    ["“> ” makes a quotation", ["> said"], [["quote", "said"]]],
    ["Delete at an item's end pulls the next item up", ["- a", ["Enter"], "b", ["ArrowUp", "End", "Delete"], "|"], [["li", "a|b"]]],
  ];
  for (const [name, steps, expected] of cases) {
    it(name, async () => {
      await fresh();
      await keys(...steps);
      await expectBlocks(expected);
    });
  }

  it("Tab at eight steps of indent says so", async () => {
    await fresh();
    await keys("far", Array(8).fill("Tab"));
    await page.waitForFunction((sel) => document.querySelector(`${sel} p`)?.getAttribute("data-indent") === "8", editor);
    await keys(["Tab"]);
    await waitForNotice("As far in as an indent goes: eight steps.");
  });

  it("PageDown in the last screen goes to the document's end", async () => {
    await fresh();
    await keys("one", ["Enter"], "two", ["Enter"], "three", ["Control+Home"]);
    await keys(["PageDown"], "!");
    await expectBlocks([["p", "one"], ["p", "two"], ["p", "three!"]]);
    await keys(["PageUp"], "^");
    await expectBlocks([["p", "^one"], ["p", "two"], ["p", "three!"]]);
  });

  it("a pasted \\ref{x} alone becomes a reference, other text stays text", async () => {
    await fresh();
    await keys("see ");
    await page.evaluate(() => navigator.clipboard.writeText("  \\ref{x} "));
    await keys(["Control+v"], " and ");
    await page.evaluate(() => navigator.clipboard.writeText("\\ref{y} too"));
    await keys(["Control+v"]);
    await expectBlocks([["p", "see [ref:x] and \\ref{y} too"]]);
  });
});

describe("the Hebrew typing mode", { timeout: 120000 }, () => {
  const toggle = { key: "F9", command: "keymap-toggle" };
  const cases = [
    ["S, H, L, O and M type דיךםצ", ["s", "h", "l", "o", "m"], "דיךםצ"],
    ["Shift with A types A", ["Shift+A"], "A"],
    ["Quote types a comma and Comma types ת", ["'", ","], ",ת"],
    ["keys outside the table type what the keyboard types", ["1", "="], "1="],
    // The typed character is offered to the editor's own typing rules
    // first: a bracket closes itself.
    ["a bracket outside the table closes itself", ["1", "["], "1[]"],
  ];
  for (const [name, presses, expected] of cases) {
    it(name, async () => {
      await fresh([toggle]);
      await keys(["F9"]);
      await waitForNotice("Typing Hebrew. The same key goes back.");
      await keys(presses);
      await expectBlocks([["p", expected]]);
    });
  }

  it("leaves Ctrl+C copying", async () => {
    await fresh([toggle]);
    await keys("ab", ["F9", "Shift+ArrowLeft", "Control+c"]);
    await page.waitForFunction(() => navigator.clipboard.readText().then((t) => t === "b"), null, { timeout: 5000 });
    await expectBlocks([["p", "ab"]]);
  });

  it("keymap-toggle twice tells both modes and leaves the keyboard's own letters", async () => {
    await fresh([toggle]);
    await keys(["F9"]);
    await waitForNotice("Typing Hebrew. The same key goes back.");
    await keys(["F9"]);
    await waitForNotice("Typing what the keyboard types.");
    await keys("sh");
    await expectBlocks([["p", "sh"]]);
  });
});
