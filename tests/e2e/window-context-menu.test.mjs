// The editor's own context menu and the status bar in the real window. A
// real press of the menu button through the X server over an inline
// formula opens the application's menu about the formula, never the
// engine's own, and "Delete this formula" removes it. The status bar says
// "Unsaved changes" after a key and "Saved" after Ctrl+S, Ctrl+G opens the
// page box and 2 goes to page 2, and at 1280 × 820 no item of the bar
// overlaps another. Shift+F10 in a formula opens the menu at its caret.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { programsOf, startApp, waitFor, x11 } from "./window-harness.mjs";

// A paragraph with an inline formula, then pages enough of plain text.
const filler = "A bounded monotone sequence converges to its supremum, and the proof takes the least upper bound of its terms. ".repeat(4);
const fileText = () =>
  JSON.stringify({
    tessarel: 1,
    doc: {
      type: "doc",
      content: [
        { type: "paragraph", content: [{ type: "text", text: "Before " }, { type: "math_inline", attrs: { tex: "x^2" } }, { type: "text", text: " after" }] },
        ...Array.from({ length: 30 }, () => ({ type: "paragraph", content: [{ type: "text", text: filler }] })),
      ],
    },
    versions: [],
    blobs: {},
  }, null, 2);

const editor = ".document:not([hidden]) .ProseMirror";

describe("the context menu in the real window", { timeout: 120000 }, () => {
  let dir;
  let app;
  before(async () => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-menu-")));
    const file = path.join(dir, "Menu.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ args: [file] });
    await waitFor("the document to open", async () => (await app.driver.executeScript(
      "return document.querySelector('.document:not([hidden]) .document-head')?.textContent")) === "Menu.tsrl");
    await waitFor("the formula drawn", () => app.driver.executeScript(`return !!document.querySelector("${editor} .math-inline")?.shadowRoot?.querySelector(".katex")`));
  });
  after(async () => {
    try {
      await app?.close();
    } finally {
      rmSync(dir, { recursive: true, force: true });
    }
  });

  it("a right press on an inline formula opens the application's menu, and its delete item removes the formula", async () => {
    const { driver } = app;
    const [pid] = programsOf(app.home);
    const windowsBefore = JSON.parse(await x11(["windows", String(pid)])).length;
    await driver.executeScript(`
      window.__menuEvents = [];
      addEventListener("contextmenu", (e) => setTimeout(() => window.__menuEvents.push(e.defaultPrevented)), true);`);
    // The formula's middle, in the window's pixels, once it stands still.
    const [x, y] = await driver.executeAsyncScript(`
      const done = arguments[0];
      let last = "", still = 0;
      const look = () => {
        const r = document.querySelector("${editor} .math-inline").getBoundingClientRect();
        const at = [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2) + (window.outerHeight - window.innerHeight)];
        still = String(at) === last ? still + 1 : 0;
        last = String(at);
        if (still >= 5) done(at);
        else requestAnimationFrame(look);
      };
      look();`);
    await x11(["menuclick", String(pid), String(x), String(y)]);
    const menu = await waitFor("the application's menu", () => driver.executeScript(`
      const m = document.querySelector(".context-menu");
      return m && { about: m.dataset.about, items: [...m.querySelectorAll("[role=menuitem], [role=menuitemcheckbox]")].map((b) => [b.firstElementChild.textContent, b.disabled]) };`));
    assert.equal(menu.about, "math_inline");
    const labels = menu.items.map(([label]) => label);
    assert.deepEqual(labels.slice(0, 4), ["Calculate", "Explain this line", "Lay out vertically", "Make a macro of this…"]);
    assert.ok(labels.includes("Delete this formula"));
    assert.deepEqual(menu.items.filter(([l]) => /^(Cut|Copy)/.test(l)).map(([, off]) => off), [false, false], "Cut and Copy act on the formula");
    // The press reached the page, which kept the engine from its own menu;
    // no other window of the program came up.
    assert.deepEqual(await driver.executeScript("return window.__menuEvents"), [true]);
    assert.equal(JSON.parse(await x11(["windows", String(pid)])).length, windowsBefore);

    await driver.executeScript(`[...document.querySelectorAll(".context-menu button")].find((b) => b.firstElementChild?.textContent === "Delete this formula").click()`);
    await waitFor("the formula gone", () => driver.executeScript(`return !document.querySelector("${editor} .math-inline") && !document.querySelector(".context-menu")`));
    assert.equal(await driver.executeScript(`return document.querySelector("${editor} p").textContent`), "Before  after");
  });

  it("the status bar: the save state, the page box and items that keep apart", async () => {
    const { driver } = app;
    const status = () => driver.executeScript(`return document.querySelector(".status-bar .status-save-text")?.textContent`);
    const text = await driver.findElement(By.css(editor));
    await text.click();
    await text.sendKeys("x");
    await waitFor("the unsaved state", async () => (await status()) === "Unsaved changes");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the saved state", async () => (await status()) === "Saved");

    const pages = await waitFor("a third page", async () => {
      const m = /^Page \d+ of (\d+)$/.exec(await driver.executeScript(`return document.querySelector(".status-bar .status-page")?.textContent ?? ""`));
      return m && Number(m[1]) >= 3 && Number(m[1]);
    });
    await driver.actions().keyDown(Key.CONTROL).sendKeys("g").keyUp(Key.CONTROL).perform();
    await waitFor("the page box", () => driver.executeScript(`return document.activeElement?.classList.contains("status-goto-field")`));
    await driver.actions().keyDown(Key.CONTROL).sendKeys("a").keyUp(Key.CONTROL).sendKeys("2", Key.ENTER).perform();
    await waitFor("page 2 shown", async () => (await driver.executeScript(`return document.querySelector(".status-bar .status-page")?.textContent`)) === `Page 2 of ${pages}`);

    const seen = await driver.executeScript(`
      const bar = document.querySelector(".status-bar");
      const items = [...bar.querySelectorAll(".status-save, .status-layout, .status-item, .zoom-bar, .status-script, .status-encoding")]
        .filter((el) => el.getClientRects().length > 0)
        .map((el) => { const r = el.getBoundingClientRect(); return { name: el.className, left: r.left, right: r.right, top: r.top, bottom: r.bottom }; });
      return { width: innerWidth, height: innerHeight, items };`);
    assert.deepEqual([seen.width, seen.height], [1280, 820]);
    assert.ok(seen.items.length >= 6, `the bar shows its items: ${seen.items.map((i) => i.name)}`);
    for (const a of seen.items)
      for (const b of seen.items)
        if (a !== b) assert.ok(a.right <= b.left + 0.5 || b.right <= a.left + 0.5 || a.bottom <= b.top || b.bottom <= a.top, `${a.name} overlaps ${b.name}`);
  });

  it("Shift+F10 in a formula opens the menu about the formula at its caret", async () => {
    const { driver } = app;
    await driver.executeScript(`document.querySelector("${editor} p").scrollIntoView({ block: "center" })`);
    const first = await driver.findElement(By.css(`${editor} p`));
    await first.click();
    await driver.actions().sendKeys(Key.END, " ").keyDown(Key.CONTROL).sendKeys("m").keyUp(Key.CONTROL).sendKeys("y").perform();
    await waitFor("y in the new formula", () => driver.executeScript(
      `return document.activeElement?.classList.contains("math-core-input") && document.activeElement.closest(".math-inline")?.getAttribute("aria-label") === "y"`));
    // The new formula is fitted to its line in the frames after its first
    // drawing, which can move its caret by a fraction of a pixel: the menu
    // is asked for once the caret stands still over two frames.
    await waitFor("the caret at rest", () => driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const at = () => { const c = document.activeElement?.closest(".math-core")?.querySelector(".math-core-caret")?.getBoundingClientRect(); return c ? [c.left, c.top, c.bottom].join() : null; };
      const first = at();
      requestAnimationFrame(() => requestAnimationFrame(() => done(first !== null && at() === first)));`));
    await driver.actions().keyDown(Key.SHIFT).sendKeys(Key.F10).keyUp(Key.SHIFT).perform();
    const seen = await waitFor("the menu at the caret", () => driver.executeScript(`
      const m = document.querySelector(".context-menu");
      if (!m || m.style.visibility !== "visible") return null;
      const c = document.activeElement.closest(".math-core").querySelector(".math-core-caret").getBoundingClientRect();
      return { about: m.dataset.about, left: parseFloat(m.style.left), top: parseFloat(m.style.top), caret: { left: c.left, middle: (c.top + c.bottom) / 2 } };`));
    assert.equal(seen.about, "math_inline");
    assert.ok(Math.abs(seen.left - (seen.caret.left + 1)) < 0.5 && Math.abs(seen.top - seen.caret.middle) < 0.5, JSON.stringify(seen));
    await driver.actions().sendKeys(Key.ESCAPE).perform();
    await waitFor("the menu closed", () => driver.executeScript(`return !document.querySelector(".context-menu")`));
  });
});
