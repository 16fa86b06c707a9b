// The real window: a figure set to the right stands there with the text
// running beside it, and one followed by a heading is drawn alone; a figure
// dragged by its grip with real pointer actions below the next paragraph
// moves there in one change, and one Ctrl+Z puts it back.
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { Key, Origin } from "selenium-webdriver";
import { sessionHome, startApp, waitFor } from "./window-harness.mjs";
import { pngBytes } from "./png.mjs";

const text = (t) => ({ type: "text", text: t });
const para = (t) => ({ type: "paragraph", content: [text(t)] });
const src = "data:image/png;base64," + pngBytes(200, 100, (x, y) => (x < 100 && y < 50 ? [255, 0, 0] : [240, 240, 240])).toString("base64");
const fileOf = (content) => JSON.stringify({ tessarel: 1, doc: { type: "doc", content }, versions: [], blobs: {} }, null, 2);
const fileText = () =>
  fileOf([
    para("The first paragraph, above the figure."),
    { type: "figure", attrs: { src, width: 40 }, content: [{ type: "caption", content: [text("A corner")] }] },
    para("The next paragraph, which the figure is carried below."),
    para("The last paragraph."),
  ]);
const words = (n) => Array.from({ length: n }, (_, i) => `word${i}`).join(" ");

// The shown document's top-level blocks: their kind, text and drawn box.
const blocks = (driver) =>
  driver.executeScript(`
    const view = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!view) return null;
    return Array.from(view.children).filter((el) => !el.classList.contains("ProseMirror-widget")).map((el) => {
      const r = el.getBoundingClientRect();
      return { tag: el.tagName.toLowerCase(), text: el.textContent, top: r.top, bottom: r.bottom, left: r.left, right: r.right };
    });`);
const order = async (driver) => (await blocks(driver)).map((b) => (b.tag === "figure" ? "figure" : b.text.split(",")[0]));

describe("moving blocks in the window", { timeout: 180000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-blocks-")));
    home = sessionHome();
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
    rmSync(home, { recursive: true, force: true });
  });

  it("a figure set to the right has the text beside it, and one before a heading stands alone", async () => {
    const file = path.join(dir, "Beside.tsrl");
    writeFileSync(file, fileOf([
      { type: "figure", attrs: { src, width: 40, wrap: "r" }, content: [{ type: "caption", content: [text("Beside")] }] },
      para(words(60)),
      { type: "figure", attrs: { src, width: 40, wrap: "l" }, content: [{ type: "caption", content: [text("Alone")] }] },
      { type: "heading", attrs: { level: 2 }, content: [text("A heading")] },
      para(words(20)),
    ]));
    app = await startApp({ args: [file], home });
    const drawn = await waitFor("the figures drawn", async () =>
      app.driver.executeScript(`
        const view = document.querySelector(".document:not([hidden]) .ProseMirror");
        const figs = view ? view.querySelectorAll(":scope > figure") : [];
        if (figs.length !== 2 || !figs[0].querySelector("img")?.complete) return null;
        const p = figs[0].nextElementSibling;
        const range = document.createRange();
        range.selectNodeContents(p);
        const first = range.getClientRects()[0];
        const box = figs[0].getBoundingClientRect();
        return {
          floats: [getComputedStyle(figs[0]).float, getComputedStyle(figs[1]).float],
          alone: [figs[0].classList.contains("wrap-alone"), figs[1].classList.contains("wrap-alone")],
          title: figs[1].title,
          wrapping: p.classList.contains("wrapping"),
          beside: first.top < box.bottom && first.bottom > box.top && first.right <= box.left + 1,
        };`),
    );
    assert.deepEqual(drawn, {
      floats: ["right", "none"],
      alone: [false, true],
      title: "Text runs beside it only when a paragraph follows it.",
      wrapping: true,
      beside: true,
    });
  });

  it("a figure dragged by its grip below the next paragraph moves there in one change, and Ctrl+Z puts it back", async () => {
    const file = path.join(dir, "Blocks.tsrl");
    writeFileSync(file, fileText());
    app = await startApp({ args: [file], home });
    const { driver } = app;
    const start = ["The first paragraph", "figure", "The next paragraph", "The last paragraph."];
    // The window takes its fitted zoom about a second after the document
    // opens: the figure is aimed at once the blocks have kept their places
    // for 1.5 s.
    let seen = "";
    let since = Date.now();
    await waitFor("the blocks, kept in their places", async () => {
      const now = await blocks(driver);
      if (!now || now.length !== 4) return null;
      const key = JSON.stringify(now.map((b) => [b.top, b.bottom, b.left].map(Math.round)));
      if (key !== seen) {
        seen = key;
        since = Date.now();
      }
      return Date.now() - since >= 1500;
    });
    assert.deepEqual(await order(driver), start);
    const fig = (await blocks(driver))[1];
    const x = Math.round((fig.left + fig.right) / 2);
    const y = Math.round(fig.top + 20);
    await driver.actions().move({ origin: Origin.VIEWPORT, x: x - 10, y }).move({ origin: Origin.VIEWPORT, x, y, duration: 100 }).perform();
    const grip = await waitFor("the grip beside the figure", async () =>
      driver.executeScript(`const g = document.querySelector(".block-grip:not([hidden])"); return g ? g.getBoundingClientRect().toJSON() : null;`),
    );
    assert.ok(grip.right <= fig.left, `the grip stands left of the figure: ${grip.right} > ${fig.left}`);
    const gx = Math.round(grip.x + grip.width / 2);
    const gy = Math.round(grip.y + grip.height / 2);
    await driver.actions().move({ origin: Origin.VIEWPORT, x: gx, y: gy, duration: 100 }).perform();
    await driver.actions().press().move({ origin: Origin.VIEWPORT, x: gx + 4, y: gy + 10, duration: 100 }).perform();
    // Once carrying, the next paragraph's lower half is aimed at.
    await waitFor("carrying", async () => driver.executeScript(`return document.documentElement.classList.contains("carrying-block")`));
    // The page may still move as the carrying starts: the next paragraph
    // is aimed at once its box has stood still over two reads.
    let last = "";
    const next = await waitFor("the next paragraph standing still", async () => {
      const b = (await blocks(driver))?.[2];
      const key = b ? JSON.stringify([b.top, b.bottom].map(Math.round)) : "";
      const still = key !== "" && key === last;
      last = key;
      if (!still) await new Promise((r) => setTimeout(r, 200));
      return still && b;
    });
    const aim = (b) => Math.round(b.bottom - Math.min(4, (b.bottom - b.top) / 4));
    let ty = aim(next);
    await driver.actions().move({ origin: Origin.VIEWPORT, x: gx + 20, y: Math.round((gy + ty) / 2), duration: 150 }).move({ origin: Origin.VIEWPORT, x: gx + 30, y: ty, duration: 150 }).perform();
    // The aim lies near the window's foot, where a carry scrolls the view:
    // the pointer follows the paragraph until the scrolling has stopped and
    // the paragraph stands still under it, and only then lets go.
    await waitFor("the next paragraph still under the pointer", async () => {
      await new Promise((r) => setTimeout(r, 250));
      const b = (await blocks(driver))?.[2];
      if (!b) return false;
      if (aim(b) === ty) return true;
      ty = aim(b);
      await driver.actions().move({ origin: Origin.VIEWPORT, x: gx + 30, y: ty, duration: 50 }).perform();
      return false;
    });
    await driver.actions().release().perform();
    await waitFor("the figure below the next paragraph", async () => JSON.stringify(await order(driver)) === JSON.stringify(["The first paragraph", "The next paragraph", "figure", "The last paragraph."])).catch(async (e) =>
      assert.fail(`${e.message}: aimed at ${gx + 30},${ty} for ${JSON.stringify(next)}; the blocks now ${JSON.stringify(await blocks(driver))}`),
    );
    assert.equal(await driver.executeScript(`return document.documentElement.classList.contains("carrying-block") || !!document.querySelector(".block-ghost")`), false);

    await driver.actions().keyDown(Key.CONTROL).sendKeys("z").keyUp(Key.CONTROL).perform();
    await waitFor("the figure back in its place", async () => JSON.stringify(await order(driver)) === JSON.stringify(start));
    // The one undo step was the move: the figure's caption and picture are whole.
    const back = await driver.executeScript(`
      const f = document.querySelector(".document:not([hidden]) .ProseMirror figure");
      const img = f?.querySelector("img");
      return { caption: f?.querySelector(".figure-caption-text")?.textContent ?? null, picture: !!img && img.getAttribute("src").startsWith("data:image/png") };`);
    assert.deepEqual(back, { caption: "A corner", picture: true });
  });
});
