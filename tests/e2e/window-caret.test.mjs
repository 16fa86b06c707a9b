// The drawn caret and the page-gap click in the real window (WebKitGTK):
// at the end of a right-to-left paragraph ending in an English word the
// caret stands at the line's leftmost text edge, and a press in the upper
// part of a page gap puts the caret at the end of the page above.
import assert from "node:assert/strict";
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { Key } from "selenium-webdriver";
import { newDocument, repoRoot, startApp, waitFor } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-caret");

// The caret's middle and the leftmost text edge of the active paragraph's
// last line, measured with a DOM range.
const caretAndLine = `
  const view = document.querySelector(".document:not([hidden]) .ProseMirror");
  const caret = view.parentElement.querySelector(".doc-caret");
  if (!caret || caret.hidden) return null;
  const p = view.querySelector("p");
  const r = document.createRange();
  r.selectNodeContents(p);
  const rects = [...r.getClientRects()].filter((x) => x.width > 0);
  if (!rects.length) return null;
  const bottom = Math.max(...rects.map((x) => x.bottom));
  const left = Math.min(...rects.filter((x) => x.bottom > bottom - 4).map((x) => x.left));
  const c = caret.getBoundingClientRect();
  return { caret: (c.left + c.right) / 2, left, dir: getComputedStyle(p).direction, drawn: view.classList.contains("drawn-caret") };`;

describe("the drawn caret in the window", { timeout: 120000 }, () => {
  let app;
  before(async () => {
    app = await startApp();
    await waitFor("the page to draw its document", () => app.driver.executeScript("return !!document.querySelector('#tessarel-app .ProseMirror')"));
  });
  after(async () => {
    await app?.close();
  });

  it("stands at the left end of a right-to-left line ending in an English word", async () => {
    const { driver } = app;
    await newDocument(driver);
    await driver.actions().sendKeys("שלום לכל החברים world").perform();
    // Once the English keys no longer count as the typed direction the
    // caret goes to the line's visual end.
    await driver.sleep(2400);
    const got = await waitFor("the caret at the line's left end", async () => {
      const m = await driver.executeScript(caretAndLine);
      return m && m.dir === "rtl" && Math.abs(m.caret - m.left) <= 2 ? m : null;
    }, 10000).catch(async () => driver.executeScript(caretAndLine));
    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "rtl-end.png"), Buffer.from(await driver.takeScreenshot(), "base64"));
    assert.ok(got && got.drawn, "the editor carries drawn-caret");
    assert.equal(got.dir, "rtl");
    assert.ok(Math.abs(got.caret - got.left) <= 2, `caret at ${got.caret}, the line's leftmost text at ${got.left}`);
  });

  it("puts the caret at the end of the page above for a press in the upper part of a page gap", async () => {
    const { driver } = app;
    await newDocument(driver);
    // Enough lines for a second page.
    for (let i = 0; i < 40; i++) await driver.actions().sendKeys(`Line ${i} of the text`, Key.ENTER).perform();
    const gap = await waitFor("a page gap", () => driver.executeScript(`
      const view = document.querySelector(".document:not([hidden]) .ProseMirror");
      const g = view.querySelector(".page-gap");
      if (!g) return null;
      g.scrollIntoView({ block: "center", behavior: "instant" });
      return true;`));
    // Measured once the scroll has come to rest.
    await driver.sleep(400);
    const at = await driver.executeScript(`
      const view = document.querySelector(".document:not([hidden]) .ProseMirror");
      const r = view.querySelector(".page-gap").getBoundingClientRect();
      const pr = view.getBoundingClientRect();
      // The toolbar and the tab strip lie over the document: at the end of
      // a short document the gap's top may be under them, so the press goes
      // just below them, still in the gap's upper part.
      const chrome = Math.max(...[".app > .toolbar", ".app > .tab-bar"].map((s) => document.querySelector(s)?.getBoundingClientRect().bottom ?? 0));
      return { x: Math.round((pr.left + pr.right) / 2), y: Math.round(Math.max(r.top, chrome) + 5), upper: r.top + r.height / 2 };`);
    const expected = await driver.executeScript(`
      const view = document.querySelector(".document:not([hidden]) .ProseMirror");
      const g = view.querySelector(".page-gap");
      const prev = g.previousElementSibling;
      return prev ? prev.textContent : null;`);
    assert.ok(gap);
    assert.ok(at.y < at.upper, `the press at ${at.y} is in the gap's upper part, above ${at.upper}`);
    await driver.actions({ async: true }).move({ x: at.x, y: at.y }).press().release().perform();
    const where = await waitFor("the caret at the end of the page above", async () => {
      const w = await driver.executeScript(`
        const sel = getSelection();
        const node = sel.focusNode;
        const p = node && (node.nodeType === 1 ? node : node.parentElement).closest("p");
        return p ? { text: p.textContent, atEnd: sel.focusOffset === (node.nodeType === 3 ? node.length : node.childNodes.length) } : null;`);
      return w && w.text === expected && w.atEnd ? w : null;
    }, 10000).catch(() => null);
    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "page-gap.png"), Buffer.from(await driver.takeScreenshot(), "base64"));
    assert.ok(where, `the caret at the end of "${expected}"`);
  });
});
