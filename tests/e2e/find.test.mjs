// The find bar in Debian's Chromium with real key presses, on the whole
// page that reaches the real native commands through the test build's
// loopback bridge (the document it searches is opened from a file by
// them): Ctrl+F over a selection, keys typed before the field is there,
// walking the matches, the replace row by keyboard, Escape, and a pattern
// that backtracks without end while the page goes on answering keys.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let origin;
let page;
let work;

const editor = ".document:not([hidden]) .ProseMirror";
const text = (t) => ({ type: "text", text: t });
const formula = (tex) => ({ type: "math_inline", attrs: { tex } });
const para = (...content) => ({ type: "paragraph", content });

function documentFile(name, blocks) {
  const path = join(work, name);
  writeFileSync(path, JSON.stringify({ tessarel: 1, doc: { type: "doc", content: blocks }, versions: [], blobs: {} }));
  return path;
}

// The document's own text by paragraph, and each formula's LaTeX.
const documentText = () =>
  page.evaluate((sel) => Array.from(document.querySelectorAll(`${sel} > p`), (b) => {
    const copy = b.cloneNode(true);
    copy.querySelectorAll(".math-inline").forEach((f) => f.replaceWith(`[${f.getAttribute("aria-label") ?? ""}]`));
    copy.querySelectorAll('[contenteditable="false"]').forEach((w) => w.remove());
    return copy.textContent;
  }), editor);

const count = () => page.locator(".find-bar .find-count").textContent();
const field = () => page.locator(".find-bar .find-field");
const focusedClass = () => page.evaluate(() => document.activeElement?.className ?? "");

async function until(what, check, ms = 10000) {
  const deadline = Date.now() + ms;
  let last;
  for (;;) {
    last = await check();
    if (last === true) return;
    if (Date.now() > deadline) assert.fail(`${what}; last seen: ${JSON.stringify(last)}`);
    await page.waitForTimeout(30);
  }
}
const countIs = (wanted) => until(`the count to be ${wanted}`, async () => (await count()) === wanted || (await count()));

/** Opens the page on a document holding `blocks`, with the caret at its start. */
async function openOn(blocks) {
  const path = documentFile(`find-${Date.now()}.tsrl`, blocks);
  await page.goto(`${origin}/blank`);
  await page.evaluate((p) => {
    localStorage.clear();
    localStorage.setItem("tessarel.session", JSON.stringify({ paths: [p], active: 0 }));
  }, path);
  await page.goto(`${origin}/`);
  await page.waitForFunction((sel) => document.querySelector(sel)?.textContent.includes("alpha"), editor, { timeout: 30000 });
  await page.locator(`${editor} p`).first().click({ position: { x: 2, y: 4 } });
  await page.keyboard.press("Control+Home");
  await page.waitForFunction((sel) => document.activeElement?.closest(sel), editor);
}

const sample = [para(text("alpha x beta "), formula("x^2")), para(text("gamma x delta")), para(text("x"))];

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-find-"));
  process.env.XDG_DATA_HOME = join(work, "data");
  opened = await openBridgedPage("tabs-page", {
    viewport: { width: 1300, height: 900 },
    timeout: 30000,
    route: (req, res, url) => {
      if (url.pathname !== "/blank") return false;
      res.writeHead(200, { "content-type": "text/html" }).end("<!doctype html><title>blank</title>");
      return true;
    },
  });
  ({ origin, page } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

describe("the find bar", { timeout: 90000 }, () => {
  it("Ctrl+F over a selection searches it at once", async () => {
    await openOn(sample);
    await page.evaluate((sel) => {
      const t = document.querySelector(`${sel} p`).firstChild;
      const at = t.textContent.indexOf("beta");
      const range = document.createRange();
      range.setStart(t, at);
      range.setEnd(t, at + 4);
      getSelection().removeAllRanges();
      getSelection().addRange(range);
    }, editor);
    await page.waitForTimeout(50);
    await page.keyboard.press("Control+f");
    await page.waitForSelector(".find-bar .find-field");
    assert.equal(await field().inputValue(), "beta");
    await countIs("1/1");
    assert.match(await focusedClass(), /find-field/);
    // Only the bar's own scope toggle appears over a selection.
    assert.equal(await page.locator(".find-bar .find-option").count(), 4);
  });

  it("keys typed just after Ctrl+F land in the field, not in the text, and Enter and Shift+Enter walk the matches", async () => {
    await openOn(sample);
    const before = await documentText();
    await page.keyboard.press("Control+f");
    await page.keyboard.type("x");
    await page.waitForSelector(".find-bar .find-field");
    assert.equal(await field().inputValue(), "x");
    assert.deepEqual(await documentText(), before);
    await countIs("1/4");
    const walked = [];
    for (const key of ["Enter", "Enter", "Enter", "Enter", "Shift+Enter"]) {
      await page.keyboard.press(key);
      walked.push(await count());
    }
    assert.deepEqual(walked, ["2/4", "3/4", "4/4", "1/4", "4/4"]);
    // The second match is the formula's x: the formula wears the current mark.
    await page.keyboard.press("Enter");
    await page.keyboard.press("Enter");
    await countIs("2/4");
    assert.equal(await page.locator(`${editor} .math-inline.search-match.current`).count(), 1);
    await page.keyboard.type("zzz");
    await countIs("0/0");
    assert.match(await page.locator(".find-bar .find-count").getAttribute("class"), /\bnone\b/);
  });

  it("the replace row opens by keyboard with the focus in its field, and Enter there replaces the current match", async () => {
    await openOn(sample);
    await page.keyboard.press("Control+f");
    await page.keyboard.type("gamma");
    await countIs("1/1");
    await page.keyboard.press("Shift+Tab");
    assert.match(await focusedClass(), /find-disclose/);
    await page.keyboard.press("Enter");
    await until("the replace field to have the focus", async () => /find-replace-input/.test(await focusedClass()) || (await focusedClass()));
    await page.keyboard.type("omega");
    await page.keyboard.press("Enter");
    await until("the replacement", async () => (await documentText())[1] === "omega x delta" || (await documentText()));
  });

  it("a match in a program's title is painted over the title's text", async () => {
    const program = { type: "code_block", attrs: { head: { title: "Sorting the zebra list" } }, content: [text("sort(words)")] };
    await openOn([para(text("alpha and zebra")), program]);
    await page.keyboard.press("Control+f");
    await page.waitForSelector(".find-bar .find-field");
    await page.keyboard.type("zebra");
    await countIs("1/2");
    await page.waitForFunction(() => CSS.highlights.get("found-head")?.size > 0, null, { timeout: 10000 });
    // The highlight's rule reaches the title's text: drawn with the highlight,
    // the title differs from the title drawn without it.
    const title = page.locator(`${editor} .doc-code-title`);
    const withMark = await title.screenshot();
    await page.evaluate(() => CSS.highlights.delete("found-head"));
    const without = await title.screenshot();
    assert.ok(!withMark.equals(without), "the match in the title is drawn without its mark");
  });

  it("Escape closes the bar and gives the caret back to the text", async () => {
    await openOn(sample);
    await page.keyboard.press("Control+f");
    await page.keyboard.type("delta");
    await countIs("1/1");
    await page.keyboard.press("Escape");
    await page.waitForSelector(".find-bar", { state: "detached" });
    await until("the editor to have the focus", () => page.evaluate((sel) => !!document.activeElement?.closest(sel) || document.activeElement?.outerHTML.slice(0, 120), editor));
    // The caret is on the match, so typing goes there.
    await page.keyboard.type("!");
    await until("the typing in the text", async () => (await documentText())[1] === "gamma x !" || (await documentText()));
  });

  it("a pattern that backtracks without end is given up while the page goes on answering keys, and the document stays as it was", async () => {
    await openOn([para(text("alpha")), para(text("a".repeat(48) + "b"))]);
    const before = await documentText();
    await page.keyboard.press("Control+f");
    await page.waitForSelector(".find-bar .find-field");
    await page.locator(".find-bar .find-option[aria-label='Regular expression']").click();
    await field().focus();
    await page.keyboard.type("(a+)+$");
    await countIs("…");
    // While the pattern runs, the page answers: the caret moves in the
    // field before the search is given up (a search on the page would
    // hold every key until it ended, and this one never ends).
    await page.keyboard.press("Home");
    const during = await page.evaluate(() => ({
      caret: document.querySelector(".find-bar .find-field").selectionStart,
      count: document.querySelector(".find-bar .find-count").textContent,
    }));
    assert.deepEqual(during, { caret: 0, count: "…" });
    await page.waitForSelector(".find-bar .find-note", { timeout: 5000 });
    assert.equal(await page.locator(".find-bar .find-note").textContent(), "This pattern takes too long to search.");
    assert.equal(await count(), "0/0");
    assert.deepEqual(await documentText(), before);
    // A pattern that ends finds again.
    await page.keyboard.press("End");
    await page.keyboard.press("Backspace");
    await page.keyboard.type("b");
    await countIs("1/1");
  });
});
