// Figures on the sheet, in Debian's Chromium against the real native
// commands through the loopback bridge: a picture file read by
// `read_image_data_url` goes in as a figure with its
// number label; the picture is never drawn taller than the page allows;
// the handles size and stretch it within their bounds; the picture editor
// crops it; a drawing's TikZ is compiled by the real `render_tikz` once on
// arrival, and a text that fails is not compiled again (the suite counts
// the page's `render_tikz` calls on their way to the bridge).
import { test, before, after } from "./limits.mjs";
import assert from "node:assert/strict";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";
import { pngBytes } from "./png.mjs";

let opened;
let page;
let work;
let tikzCalls = 0;

// 200 by 100 pixels with a red top-left quarter, and a tall portrait.
const wide = pngBytes(200, 100, (x, y) => (x < 100 && y < 50 ? [255, 0, 0] : [255, 255, 255]));
const tall = pngBytes(60, 600, () => [40, 90, 200]);
const dataUrl = (bytes) => "data:image/png;base64," + bytes.toString("base64");

const figure = (attrs, caption = "") => ({
  type: "figure",
  attrs,
  content: [{ type: "caption", content: caption ? [{ type: "text", text: caption }] : [] }],
});
const para = (text) => ({ type: "paragraph", content: text ? [{ type: "text", text }] : [] });

const load = (content) => page.evaluate((c) => window.figuresTest.load(c), content);
const attrs = (i) => page.evaluate((n) => window.figuresTest.attrs(n), i);

// The drawn figure at block index `i` of the editor: its classes, label,
// caption, and its frame's, picture's and column's boxes (screen pixels),
// with the zoom they are drawn at.
const drawn = (i = 0) =>
  page.evaluate((n) => {
    const el = window.figuresTest.dom(n);
    const box = (e) => (e ? e.getBoundingClientRect().toJSON() : null);
    const img = el.querySelector(".figure-frame img");
    return {
      classes: Array.from(el.classList),
      label: el.querySelector(".figure-label").hidden ? null : el.querySelector(".figure-label").textContent,
      caption: el.querySelector(".figure-caption-text").textContent,
      frame: box(el.querySelector(".figure-frame")),
      picture: box(img),
      loaded: !!img && img.complete && img.naturalWidth > 0,
      column: el.getBoundingClientRect().width,
      zoom: el.getBoundingClientRect().width / el.offsetWidth,
    };
  }, i);

// The picture of block `i` has loaded and the figure's view has drawn it at
// its own shape: an image is complete before the view's load handler has
// run, and a handle found before then moves when the frame takes its bounds.
const waitLoaded = (i = 0) =>
  page.waitForFunction((n) => {
    const el = window.figuresTest.dom(n);
    const img = el?.querySelector(".figure-frame img");
    return !!img && img.complete && img.naturalWidth > 0 && !el.classList.contains("loading");
  }, i);

// Drags from the middle of `selector` (inside block `i`) by (dx, dy) with
// the real mouse, coming to it from the picture, once the element has stood
// still for two frames; the press must have started a drag of the figure.
async function drag(i, selector, dx, dy) {
  // The element in the middle of the view, once it stood still for two frames.
  const place = () =>
    page.evaluate(
      async ([n, s]) => {
        const el = window.figuresTest.dom(n).querySelector(s);
        el.scrollIntoView({ block: "center" });
        const frame = () => new Promise((done) => requestAnimationFrame(done));
        let was = null;
        for (;;) {
          await frame();
          const now = JSON.stringify(el.getBoundingClientRect().toJSON());
          if (now === was) return JSON.parse(now);
          was = now;
        }
      },
      [i, selector],
    );
  // The handles show only while the figure is hovered: the press waits
  // until the handle is what the pointer is on.
  const under = ([n, s, px, py]) => {
    const fig = window.figuresTest.dom(n);
    const hit = document.elementFromPoint(px, py);
    return fig.querySelector(s).contains(hit);
  };
  const view = page.viewportSize();
  let x = 0;
  let y = 0;
  let reached = false;
  // The pane may still scroll after the handle stood still for two frames
  // (once seen in a run under load, its cause not found): a handle that went out
  // of the view, or from under the pointer, is brought back and come to
  // again, a few times at most.
  for (let tries = 0; tries < 5 && !reached; tries++) {
    const at = await place();
    x = at.x + at.width / 2;
    y = at.y + at.height / 2;
    if (x < 0 || y < 0 || x >= view.width || y >= view.height) continue;
    // The pointer comes to the handle from the picture, as a hand does.
    const picture = await page.evaluate((n) => window.figuresTest.dom(n).querySelector(".figure-frame").getBoundingClientRect().toJSON(), i);
    await page.mouse.move(picture.x + picture.width / 2, picture.y + picture.height / 2);
    await page.mouse.move(x, y, { steps: 4 });
    reached = await page.waitForFunction(under, [i, selector, x, y], { timeout: 1000 }).then(() => true, () => false);
  }
  const seen = () =>
    page.evaluate(([n, s, px, py]) => {
      const fig = window.figuresTest.dom(n);
      const hit = document.elementFromPoint(px, py);
      const box = fig.querySelector(s).getBoundingClientRect();
      return `the pointer at ${px},${py} is on ${hit?.className || hit?.tagName}; the handle at ${box.x},${box.y} ${box.width}×${box.height}, ${getComputedStyle(fig.querySelector(s)).visibility}; the figure ${fig.matches(":hover") ? "hovered" : "not hovered"}`;
    }, [i, selector, x, y]);
  assert.ok(reached, `the pointer never reached ${selector}: ${await seen()}`);
  await page.mouse.down();
  const sizing = await page.evaluate((n) => window.figuresTest.dom(n).classList.contains("sizing"), i);
  assert.ok(sizing, `the press on ${selector} started no drag: ${sizing ? "" : await seen()}`);
  await page.mouse.move(x + dx / 2, y + dy / 2, { steps: 3 });
  await page.mouse.move(x + dx, y + dy, { steps: 3 });
  await page.mouse.up();
}

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-figures-"));
  writeFileSync(join(work, "wide.png"), wide);
  opened = await openBridgedPage("figures-page", {
    timeout: 30000,
    onCall: (command) => {
      if (command === "render_tikz") tikzCalls++;
    },
  });
  ({ page } = opened);
  await page.goto(`${opened.origin}/`);
  await page.waitForFunction(() => window.figuresTest?.ops?.view != null);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

test("a picture file goes in as a figure, numbered in its caption's language", async () => {
  await load([para("Before the figure.")]);
  await page.evaluate(() => window.figuresTest.caretAtEnd(0));
  assert.equal(await page.evaluate((p) => window.figuresTest.insertFile(p), join(work, "wide.png")), true);
  await waitLoaded(1);
  const a = await attrs(1);
  assert.deepEqual([a.src, a.name, a.width, a.edit, a.ratio], [dataUrl(wide), "wide.png", 60, null, null]);
  // The caret waits in the empty caption, which shows its hint.
  assert.equal(await page.evaluate(() => document.querySelector(".figure-caption-hint").hidden), false);
  await page.keyboard.type("A red corner");
  const shown = await drawn(1);
  assert.deepEqual([shown.label, shown.caption], ["Figure 1: ", "A red corner"]);
  assert.ok(shown.classes.includes("stretchable") && !shown.classes.includes("missing"), shown.classes.join(" "));

  await load([figure({ src: dataUrl(wide) }, "פינה אדומה")]);
  await waitLoaded(0);
  assert.equal((await drawn(0)).label, "איור 1: ");
});

test("a tall portrait at 100 % is drawn narrower, at most 0.85 of the text height", async () => {
  await load([figure({ src: dataUrl(tall), width: 100 })]);
  await waitLoaded(0);
  const d = await drawn(0);
  const highest = await page.evaluate(() => window.figuresTest.highest());
  assert.ok(d.picture.height / d.zoom <= highest + 1, `${d.picture.height / d.zoom} > ${highest}`);
  assert.ok(d.picture.height / d.zoom > highest - 2, "as tall as it may be");
  assert.ok(d.frame.width < d.column * 0.9, "narrower than the column");
  // Its sizes menu says why, and takes widths and heights within their bounds.
  await page.evaluate(() => window.figuresTest.select(0));
  await page.waitForSelector(".figure-sizes");
  assert.equal(await page.textContent(".figure-sizes-note"), "Narrower than 100%, to fit on the page.");
  await page.fill(".figure-size-field", "150");
  await page.press(".figure-size-field", "Enter");
  assert.match(await page.textContent(".figure-sizes-note"), /^A width is from 10% to 100% of the column\./);
  assert.equal((await attrs(0)).width, 100);
  await page.fill(".figure-height-field", "50");
  await page.press(".figure-height-field", "Enter");
  assert.equal((await attrs(0)).ratio, 5, "half of its own height ÷ width of 10");
  await page.click(".figure-size[data-width='40']");
  assert.equal((await attrs(0)).width, 40);
});

test("the side handles size within 10 … the fitting share, twice as fast for a centred figure", async () => {
  await load([figure({ src: dataUrl(wide), width: 60 })]);
  await waitLoaded(0);
  const { column } = await drawn(0);
  await drag(0, ".figure-handle.right", column * 0.05, 0);
  assert.equal((await attrs(0)).width, 70, "5 % of the column on each side");
  await drag(0, ".figure-handle.left", column, 0);
  assert.equal((await attrs(0)).width, 10);
  // A wrapped figure grows on one side only.
  await load([figure({ src: dataUrl(wide), width: 40, wrap: "l" })]);
  await waitLoaded(0);
  const wrapped = await drawn(0);
  await drag(0, ".figure-handle.right", (wrapped.frame.width / 40) * 10, 0);
  assert.equal((await attrs(0)).width, 50);
  // A tall picture stops at its fitting share.
  await load([figure({ src: dataUrl(tall), width: 20 })]);
  await waitLoaded(0);
  const t = await drawn(0);
  const highest = await page.evaluate(() => window.figuresTest.highest());
  const fitting = Math.min(100, (highest * t.zoom * 100) / (10 * t.column));
  await drag(0, ".figure-handle.right", t.column, 0);
  assert.equal((await attrs(0)).width, Math.round(fitting));
});

test("the bottom handle stretches a photograph within its bounds", async () => {
  await load([figure({ src: dataUrl(wide), width: 50 })]);
  await waitLoaded(0);
  const d = await drawn(0);
  await drag(0, ".figure-handle.bottom", 0, d.picture.height / 2);
  const ratio = (await attrs(0)).ratio;
  assert.ok(Math.abs(ratio - 0.75) < 0.02, `stretch ${ratio}`);
  assert.ok((await drawn(0)).classes.includes("stretched"));
  // Up past a tenth of its own height: held at 10 %.
  await drag(0, ".figure-handle.bottom", 0, -2000);
  assert.equal((await attrs(0)).ratio, 0.05);
  // An edited picture has no bottom handle to stretch.
  await load([figure({ src: dataUrl(wide), edit: { turn: 1, mirror: false, ratio: 2, crop: { x: 0, y: 0, w: 1, h: 1 } } })]);
  await waitLoaded(0);
  assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector(".figure-handle.bottom")).display), "none");
});

test("the picture editor crops by its grips, shapes and arrow keys, and Apply writes the edit", async () => {
  await load([figure({ src: dataUrl(wide), width: 60, ratio: 1.2 })]);
  await waitLoaded(0);
  await page.dblclick(".doc-figure .figure-frame img");
  await page.waitForSelector(".picture-editor");
  const crop = () => page.evaluate(() => JSON.parse(document.querySelector(".picture-editor").dataset.crop));
  const grips = () => page.evaluate(() => Array.from(document.querySelectorAll(".picture-editor-grip"), (g) => (g.hidden ? "" : g.dataset.grip)).filter(Boolean));
  // The editor has drawn its stage at the picture's own shape.
  await page.waitForSelector(".picture-editor[data-loaded]");
  assert.deepEqual(await grips(), ["nw", "n", "ne", "e", "se", "s", "sw", "w"]);
  // The east grip pulled in by a quarter of the stage.
  const stage = await page.evaluate(() => document.querySelector(".picture-editor-stage").getBoundingClientRect().toJSON());
  const east = await page.evaluate(() => document.querySelector(".picture-editor-grip.e").getBoundingClientRect().toJSON());
  await page.mouse.move(east.x + east.width / 2, east.y + east.height / 2);
  await page.mouse.down();
  await page.mouse.move(east.x + east.width / 2 - stage.width / 4, east.y + east.height / 2, { steps: 4 });
  await page.mouse.up();
  const pulled = await crop();
  assert.ok(Math.abs(pulled.w - 0.75) < 0.01 && pulled.x === 0, JSON.stringify(pulled));
  // "Square" on a 2:1 picture: the largest centred square, and the corners only.
  await page.click(".picture-editor-shape[data-shape='square']");
  assert.deepEqual(await grips(), ["nw", "ne", "se", "sw"]);
  const square = await crop();
  assert.ok(Math.abs(square.w - 0.5) < 1e-9 && square.h === 1, JSON.stringify(square));
  const x0 = square.x;
  await page.keyboard.press("ArrowLeft");
  assert.ok(Math.abs((await crop()).x - (x0 - 0.005)) < 1e-9);
  await page.keyboard.press("Shift+ArrowLeft");
  assert.ok(Math.abs((await crop()).x - (x0 - 0.055)) < 1e-9);
  await page.click(".picture-editor .rotate-right");
  await page.click(".picture-editor .apply");
  await page.waitForSelector(".picture-editor", { state: "detached" });
  const a = await attrs(0);
  assert.equal(a.ratio, null, "writing an edit clears the stretch");
  assert.equal(a.edit.turn, 1);
  assert.equal(a.edit.ratio, 2);
  // After the turn the shape is kept: the largest square of the turned
  // picture, now half as wide as high, is its whole width and half its height.
  assert.deepEqual([a.edit.crop.w, a.edit.crop.h], [1, 0.5]);
  const d = await drawn(0);
  assert.ok(d.classes.includes("edited"));
  assert.ok(Math.abs(d.frame.width / d.frame.height - 1) < 0.02, `drawn ${d.frame.width} × ${d.frame.height}`);
});

test("a drawing compiles once on arrival without an undo step; a failing text shows why and is not compiled again", async () => {
  const small = "\\begin{tikzpicture}\\draw[thick] (0,0) rectangle (3,2);\\end{tikzpicture}";
  const before = tikzCalls;
  await load([figure({ drawing: true, tikz: small, width: 60 }, "A box")]);
  const depth = await page.evaluate(() => window.figuresTest.undoDepth());
  await page.waitForFunction(() => window.figuresTest.attrs(0).src !== "", null, { timeout: 30000 });
  await waitLoaded(0);
  assert.equal(tikzCalls - before, 1);
  const a = await attrs(0);
  assert.match(a.src, /^data:image\/svg\+xml;base64,/);
  assert.equal(await page.evaluate(() => window.figuresTest.undoDepth()), depth, "no undo step");
  // Its width: its own width in points on this column, in percent.
  const expected = await page.evaluate((src) => {
    const svg = atob(src.split(",")[1]);
    const pt = Number(/width=['"]([\d.]+)pt['"]/.exec(svg)[1]);
    const column = window.figuresTest.dom(0).offsetWidth;
    return Math.round(Math.min(100, Math.max(10, ((pt * 4) / 3 / column) * 100)));
  }, a.src);
  assert.equal(a.width, expected);

  // Its code panel: the text goes into `tikz` as it is typed, and Ctrl+Enter draws it.
  await page.evaluate(() => window.figuresTest.select(0));
  await page.waitForSelector(".figure-code-text");
  const wider = small.replace("(3,2)", "(5,2)");
  await page.fill(".figure-code-text", wider);
  assert.equal((await attrs(0)).tikz, wider);
  assert.equal(await page.textContent(".figure-code-status"), "Ctrl+Enter to draw");
  await page.press(".figure-code-text", "Control+Enter");
  await page.waitForFunction((w) => window.figuresTest.attrs(0).drawnTikz === w, wider);
  const redrawn = await attrs(0);
  assert.notEqual(redrawn.src, a.src);
  assert.equal(tikzCalls - before, 2);
  assert.equal(await page.textContent(".figure-code-status"), "");

  const broken = "\\begin{tikzpicture}\\draw (0,0) -- (1,1) \\nosuchcommand;\\end{tikzpicture}";
  const failedAt = tikzCalls;
  await load([figure({ drawing: true, tikz: broken })]);
  await page.evaluate(() => window.figuresTest.select(0));
  await page.waitForSelector(".figure-code-status.failed", { timeout: 30000 });
  const status = await page.textContent(".figure-code-status");
  assert.match(status, /nosuchcommand|Undefined control sequence/);
  assert.equal(tikzCalls - failedAt, 1);
  // Drawn again in the same run: not compiled again.
  await load([para("Between."), figure({ drawing: true, tikz: broken })]);
  await page.waitForTimeout(1500);
  assert.equal(tikzCalls - failedAt, 1);
  assert.ok((await drawn(1)).classes.includes("blank-drawing"));
});

test("an edit that is not JSON, or a picture that fails to load, leaves the figure editable and marked missing", async () => {
  const bad = "data:image/png;base64,AAAAAAAA";
  await load([figure({ src: bad, edit: "{turn: 1" }, "Kept")]);
  await page.waitForFunction(() => document.querySelector(".doc-figure")?.classList.contains("missing"));
  const d = await drawn(0);
  assert.ok(d.classes.includes("blank-picture") && !d.classes.includes("edited"), d.classes.join(" "));
  assert.equal((await attrs(0)).src, bad, "the picture's data is kept");
  await page.click(".figure-caption-text");
  await page.keyboard.press("End");
  await page.keyboard.type(" still");
  assert.equal((await drawn(0)).caption, "Kept still");
});
