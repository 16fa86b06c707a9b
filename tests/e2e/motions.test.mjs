// The command table's caret motions pressed as the user's own bindings in
// Debian's Chromium: the whole page as a plain browser loads it, the keys
// bound in web storage before it starts. Where the caret stands is read by
// a bound self-insert of "|".
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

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
];

// A fresh page with the bindings, the caret in the empty document.
async function fresh() {
  await page.goto(`${origin}/`);
  await page.evaluate((binds) => {
    localStorage.clear();
    localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds, unbinds: [], from: "" }));
  }, binds);
  await page.reload();
  await page.locator(".document-tab-close").click();
  await page.waitForFunction((sel) => {
    const text = document.querySelector(sel);
    return document.querySelectorAll("#tessarel-app .document").length === 1 && !!text && text.querySelectorAll("p, h2").length === 1 && text.querySelector("p")?.textContent === "";
  }, editor);
  await page.locator(editor).click();
  await page.waitForFunction((sel) => document.activeElement?.closest(sel), editor);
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
});
