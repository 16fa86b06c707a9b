// The editor's own context menu in the real window, opened by a real press
// of the menu button through the X server: over an inline formula it is
// the application's menu, about the formula, and the engine's own menu
// never shows; "Delete this formula" removes the formula.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { programsOf, startApp, waitFor, x11 } from "./window-harness.mjs";

const fileText = () =>
  JSON.stringify({
    tessarel: 1,
    doc: { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "Before " }, { type: "math_inline", attrs: { tex: "x^2" } }, { type: "text", text: " after" }] }] },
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
    await waitFor("the formula drawn", () => app.driver.executeScript(`return !!document.querySelector("${editor} .math-inline .katex")`));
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
});
