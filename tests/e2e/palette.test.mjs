// The command palette on the page's root in Debian's Chromium, against the
// real native commands (the test build's loopback bridge): keys typed right
// after Ctrl+K land in its field, Escape before it opens calls it off, the
// arrows stop at the ends, Enter runs the highlighted row, a row that opens
// something is held while a card is open, and the count reads as it should.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;
let origin;

before(async () => {
  opened = await openBridgedPage("palette-page", { viewport: { width: 1200, height: 900 } });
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
  await page.waitForSelector(editor);
  await page.click(editor);
  await page.keyboard.press("Control+a");
  await page.keyboard.press("Delete");
  await page.keyboard.type(words);
  // The page has taken every key and the editor still holds the keys' focus.
  await page.waitForFunction(
    ([sel, text]) => document.querySelector(`${sel} p`)?.textContent === text && document.activeElement === document.querySelector(sel),
    [editor, words],
    { timeout: 5000 },
  ).catch(async (e) => {
    throw new Error(`${e.message}: ${await page.evaluate((sel) => JSON.stringify([document.querySelector(`${sel} p`)?.textContent, document.activeElement?.className]), editor)}`);
  });
}

// Ctrl+K and then `keys`, all sent before the page has handled the first,
// so that every key comes before the palette can be drawn.
async function ctrlKThen(keys) {
  const cdp = await page.context().newCDPSession(page);
  const send = (type, key, code, vk, { modifiers = 0, text } = {}) =>
    cdp.send("Input.dispatchKeyEvent", { type, key, code, modifiers, windowsVirtualKeyCode: vk, ...(text ? { text, unmodifiedText: text } : {}) });
  const sent = [
    send("rawKeyDown", "Control", "ControlLeft", 17, { modifiers: 2 }),
    send("rawKeyDown", "k", "KeyK", 75, { modifiers: 2 }),
    send("keyUp", "k", "KeyK", 75, { modifiers: 2 }),
    send("keyUp", "Control", "ControlLeft", 17),
  ];
  for (const key of keys) {
    const [code, vk, text] = key === "Escape" ? ["Escape", 27, undefined] : [`Key${key.toUpperCase()}`, key.toUpperCase().charCodeAt(0), key];
    sent.push(send(text ? "keyDown" : "rawKeyDown", key, code, vk, { text }), send("keyUp", key, code, vk));
  }
  try {
    await Promise.all(sent);
  } finally {
    await cdp.detach();
  }
}

const field = () => page.$eval(".palette-field", (f) => f.value);
const chosenIndex = () => page.$$eval(".palette-row", (rows) => rows.findIndex((r) => r.classList.contains("chosen")));
const rowCount = () => page.$$eval(".palette-row", (rows) => rows.length);
const text = () => page.$eval(`${editor} p`, (e) => e.textContent);

describe("the command palette on the page", { timeout: 120000 }, () => {
  it("keeps the keys typed at once after Ctrl+K for its field, and Escape before it opens calls it off", async () => {
    await fresh();
    await ctrlKThen([..."bold"]);
    await page.waitForSelector(".palette-field");
    await page.waitForFunction(() => document.querySelector(".palette-field")?.value === "bold", null, { timeout: 5000 }).catch(async (e) => {
      throw new Error(`${e.message}: the field holds ${JSON.stringify(await field())}`);
    });
    assert.equal(await text(), "Every convergent sequence is bounded");
    await page.keyboard.press("Escape");
    await page.waitForSelector(".palette-panel", { state: "detached" });

    await page.click(editor);
    await ctrlKThen(["Escape"]);
    // Give it a few frames to show up if it were still coming.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 200)))));
    assert.equal(await page.$(".palette-panel"), null);
    assert.equal(await text(), "Every convergent sequence is bounded");
  });

  it("moves the highlight with the arrows, stopping at both ends, and counts the results", async () => {
    await fresh();
    await page.keyboard.press("Control+k");
    await page.waitForSelector(".palette-field");
    await page.keyboard.type("bold");
    await page.waitForSelector(".palette-row");
    const n = await rowCount();
    assert.ok(n > 1, `rows: ${n}`);
    assert.equal(await page.$eval(".palette-count", (c) => c.textContent), `${n} results`);
    assert.equal(await chosenIndex(), 0);
    await page.keyboard.press("ArrowUp");
    assert.equal(await chosenIndex(), 0);
    for (let i = 0; i < n + 2; i++) await page.keyboard.press("ArrowDown");
    assert.equal(await chosenIndex(), n - 1);
    await page.keyboard.press("ArrowUp");
    assert.equal(await chosenIndex(), n - 2);
    // A new text puts the highlight back on the first row.
    await page.keyboard.type("x");
    assert.equal(await chosenIndex(), 0);

    // Nothing found: with no assistant set up, guessing is off and the palette says how to have it.
    await page.fill(".palette-field", "zzqqv");
    await page.waitForSelector(".palette-nothing");
    const said = await page.$eval(".palette-nothing", (n) => n.textContent);
    assert.match(said, /^Nothing matches zzqqv\./);
    assert.ok(said.includes("A model on this machine could name the action you meant, from a phrase like “make this a theorem”. Settings › Assistant."), said);
    assert.equal(await page.$(".thinking-text"), null);
  });

  it("reads 1 result for one find in the document", async () => {
    await fresh("Every convergent sequence is bounded by Xylophonic");
    await page.keyboard.press("Control+k");
    await page.waitForSelector(".palette-field");
    await page.keyboard.type("xylophonic");
    await page.waitForSelector(".palette-row");
    const labels = await page.$$eval(".palette-row .palette-label", (rows) => rows.map((r) => r.textContent));
    assert.deepEqual(labels, ["Every convergent sequence is bounded by Xylophonic"]);
    assert.equal(await page.$eval(".palette-count", (c) => c.textContent), "1 result");
    assert.equal(await page.$eval(".palette-group", (g) => g.textContent), "In this document");
  });

  it("runs the highlighted row on Enter: the selected word turns bold", async () => {
    await fresh();
    await page.keyboard.press("End");
    await page.keyboard.press("Shift+Control+ArrowLeft");
    await page.waitForFunction(() => String(getSelection()) === "bounded", null, { timeout: 5000 }).catch(async (e) => {
      throw new Error(`${e.message}: ${JSON.stringify(await page.evaluate(() => String(getSelection())))}`);
    });
    await page.keyboard.press("Control+k");
    await page.keyboard.type("bold");
    await page.waitForSelector(".palette-row");
    assert.equal(await page.$eval(".palette-row.chosen", (r) => r.dataset.id), "mark.bold");
    await page.keyboard.press("Enter");
    await page.waitForSelector(".palette-panel", { state: "detached" });
    await page.waitForFunction((sel) => document.querySelector(`${sel} strong`)?.textContent === "bounded", editor, { timeout: 5000 }).catch(async (e) => {
      throw new Error(`${e.message}: ${await page.$eval(`${editor} p`, (p) => p.innerHTML)} ${JSON.stringify(await page.evaluate(() => [...document.querySelectorAll(".notice-text")].map((n) => n.textContent)))}`);
    });
  });

  it("holds a row that opens something while a card is open", async () => {
    await fresh();
    await page.evaluate(() => window.paletteTest.askSomething());
    await page.waitForSelector(".modal-card");
    await page.keyboard.press("Control+k");
    await page.waitForSelector(".palette-field");
    await page.keyboard.type("Display equation");
    await page.waitForSelector(".palette-row");
    assert.equal(await page.$eval(".palette-row.chosen", (r) => r.dataset.id), "insert.displayMath");
    await page.keyboard.press("Enter");
    await page.waitForSelector(".palette-held");
    assert.equal(await page.$eval(".palette-held", (h) => h.textContent), "Close the card first: this opens something the card would hide.");
    assert.notEqual(await page.$(".palette-panel"), null);
    assert.equal(await page.$(`${editor} .math-display, ${editor} [data-display]`), null);

    // A row that opens nothing runs, and the focus goes back into the card.
    await page.fill(".palette-field", "bold");
    await page.waitForFunction(() => document.querySelector(".palette-row.chosen")?.dataset.id === "mark.bold");
    await page.keyboard.press("Enter");
    await page.waitForSelector(".palette-panel", { state: "detached" });
    await page.waitForFunction(() => document.activeElement?.closest(".modal-card") != null, null, { timeout: 5000 });
  });
});
