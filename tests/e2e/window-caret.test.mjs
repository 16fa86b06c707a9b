// The drawn caret and the page-gap click in the real window (WebKitGTK):
// at the end of a right-to-left paragraph ending in an English word the
// caret stands at the line's leftmost text edge, and a press in the upper
// part of a page gap puts the caret at the end of the page above. A file
// closed and opened again comes back where it was being read.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { Key } from "selenium-webdriver";
import { endApp, launchAgain, newDocument, repoRoot, sessionHome, startApp, waitFor, pageShot } from "./window-harness.mjs";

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
    }).catch(async () => driver.executeScript(caretAndLine));
    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "rtl-end.png"), await pageShot(app));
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
    }).catch(() => null);
    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "page-gap.png"), await pageShot(app));
    assert.ok(where, `the caret at the end of "${expected}"`);
  });
});

describe("the reading place of a file opened again", { timeout: 180000 }, () => {
  let dir;
  let home;
  let app;
  let file;
  const text = (n) => `Paragraph ${n} of a long file, with enough words in it to fill most of a line.`;
  // The first paragraph whose bottom is below the pane's top, and how far
  // below the pane's top its own top stands, in the page's own pixels (the
  // zoom of a tab may change while it opens: the page's place is kept).
  const reading = `
    const view = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!view) return null;
    const pane = view.closest(".editor-wrap");
    const top = pane.getBoundingClientRect().top;
    const zoom = view.getBoundingClientRect().width / view.offsetWidth;
    const p = [...view.querySelectorAll(":scope > p")].find((el) => el.getBoundingClientRect().bottom > top);
    return p ? { text: p.textContent, offset: (p.getBoundingClientRect().top - top) / zoom, name: document.querySelector(".document:not([hidden]) .document-name")?.textContent } : null;`;
  before(async () => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-place-")));
    file = path.join(dir, "Long.tsrl");
    const content = Array.from({ length: 400 }, (_, i) => ({ type: "paragraph", content: [{ type: "text", text: text(i + 1) }] }));
    writeFileSync(file, JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} }));
    home = sessionHome();
    app = await startApp({ home, args: [file] });
  });
  after(async () => {
    try {
      await endApp(app, home);
    } finally {
      if (dir) rmSync(dir, { recursive: true, force: true });
    }
  });

  it("stands at the paragraph it was read at, cut 10 px by the pane's top, over the frames its pages take to settle", async () => {
    const { driver } = app;
    await waitFor("the file to open with its pages", () => driver.executeScript(
      `return document.querySelector(".document:not([hidden]) .document-name")?.textContent === "Long.tsrl" && document.querySelectorAll(".document:not([hidden]) .page-sheet").length >= 10`));
    // Paragraph 250 put at the pane's top, its first 10 px above it, as a reader scrolls there.
    await driver.executeScript(`
      const view = document.querySelector(".document:not([hidden]) .ProseMirror");
      const pane = view.closest(".editor-wrap");
      const p = [...view.querySelectorAll(":scope > p")].find((el) => el.textContent === arguments[0]);
      pane.scrollTop += p.getBoundingClientRect().top - pane.getBoundingClientRect().top + 10;`, text(250));
    const was = await waitFor("the pane to rest", async () => {
      const a = await driver.executeScript(reading);
      await driver.sleep(600);
      const b = await driver.executeScript(reading);
      return a && b && a.text === b.text && Math.abs(a.offset - b.offset) < 0.5 ? b : null;
    });
    assert.equal(was.text, text(250));
    // Closed, then opened again by a later launch, as from a file manager.
    await driver.actions().keyDown(Key.CONTROL).sendKeys("w").keyUp(Key.CONTROL).perform();
    await waitFor("the file to close", async () => (await driver.executeScript(reading))?.name !== "Long.tsrl");
    const again = await launchAgain(app, [file]);
    assert.equal(again.code, 0, again.output);
    await waitFor("the file to open again", async () => (await driver.executeScript(reading))?.name === "Long.tsrl");
    // Read over the next two seconds, while its pages are laid out.
    const seen = [];
    for (const started = Date.now(); Date.now() - started < 2000; ) {
      seen.push(await driver.executeScript(reading));
      await driver.sleep(100);
    }
    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "reading-place.png"), await pageShot(app));
    const off = seen.filter((r) => !r || r.text !== was.text || Math.abs(r.offset - was.offset) > 1.5);
    assert.deepEqual(off, [], `read at "${was.text}", ${was.offset} page px below the pane's top`);
  });
});
