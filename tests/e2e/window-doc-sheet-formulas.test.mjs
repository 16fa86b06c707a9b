// The document sheet's formulas and notes in the real window (WebKitGTK): a
// page of inline and displayed formulas, a numbered equation, a footnote
// and a margin note, opened from its file in the light face, in the dark
// face and as a right-to-left paper; a screenshot of each is kept. A
// clicked formula shows its own box and no pixel of the engine's selection
// colour.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterEach, after, before, describe, it } from "./limits.mjs";
import { endApp, repoRoot, sessionHome, startApp, waitFor, pageShot } from "./window-harness.mjs";
import { readPng } from "./png.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-doc-sheet-formulas");

const text = (t) => ({ type: "text", text: t });
const para = (content) => ({ type: "paragraph", content: typeof content === "string" ? [text(content)] : content });
const inline = (tex) => ({ type: "math_inline", attrs: { tex } });

function page(hebrew) {
  const w = hebrew
    ? { body: "הנוסחה ", after: " מופיעה בשורה, ", note: "הערת שוליים קצרה", margin: "הערה בשוליים", more: "והמשפט ממשיך אחריה." }
    : { body: "The formula ", after: " stands in its line, ", note: "A short footnote", margin: "A note in the margin", more: "and the sentence goes on after it." };
  return [
    para([text(w.body), inline("\\frac{a+b}{2}\\geq\\sqrt{ab}"), text(w.after), { type: "footnote", content: [text(w.note)] }, text(w.more)]),
    { type: "math_display", attrs: { tex: "\\int_0^1 x^2\\,dx=\\frac{1}{3}", numbered: true } },
    para([text(w.body), inline("\\text{שלום עולם}+x"), text(w.after), { type: "marginal", content: [text(w.margin)] }, text(w.more)]),
    { type: "math_display", attrs: { tex: "\\begin{pmatrix} 1 & 2 \\\\ 3 & 4 \\end{pmatrix}" } },
  ];
}

const fileText = (hebrew, attrs = {}) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", attrs: { ...(hebrew ? { docLanguage: "he" } : {}), ...attrs }, content: page(hebrew) }, versions: [], blobs: {} }, null, 2);

// What the shown page draws of its formulas and notes.
const drawn = (driver) =>
  driver.executeScript(`
    const el = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!el) return null;
    const formulas = [...el.querySelectorAll(".math-core")].filter((r) => r.shadowRoot?.querySelector(".katex"));
    const note = el.querySelector(".inset-marginal > .inset-body");
    const p = note?.closest("p");
    const n = note?.getBoundingClientRect(), r = p?.getBoundingClientRect();
    const zoom = el.getBoundingClientRect().width / el.offsetWidth;
    const sheet = el.querySelector(".page-sheet")?.getBoundingClientRect();
    const number = el.querySelector(".page-sheet > .page-sheet-number")?.getBoundingClientRect();
    return {
      theme: document.body.dataset.theme,
      paper: getComputedStyle(el).direction,
      formulas: formulas.length,
      numbered: el.querySelectorAll(".math-block .eq-num").length,
      footnotes: el.querySelectorAll(".page-notes .page-note").length,
      margin: n && r ? (getComputedStyle(p).direction === "rtl" ? n.right <= r.left + 0.5 : n.left >= r.right - 0.5) : null,
      // In page pixels: the side margin, the note's width and the number's place on its sheet.
      pad: parseFloat(getComputedStyle(el).paddingLeft),
      noteWidth: n ? n.width / zoom : null,
      numberLeft: sheet && number ? (number.left - sheet.left) / zoom : null,
    };`);

describe("the formulas and notes of the document sheet in the window", { timeout: 300000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-doc-sheet-formulas-")));
    mkdirSync(output, { recursive: true });
  });
  afterEach(async () => {
    await endApp(app, home);
    app = home = null;
  });
  after(() => {
    rmSync(dir, { recursive: true, force: true });
  });

  const looks = [
    { name: "light", hebrew: false, theme: null },
    // Margins other than the default (40 mm sides, 151 px), which the note and the page numbers must follow.
    { name: "dark", hebrew: false, attrs: { margins: { top: 30, bottom: 30, left: 40, right: 40 } }, theme: JSON.stringify({ base: "dark", light: {}, dark: {}, manual: { light: [], dark: [] }, from: null, followSystem: false }) },
    { name: "right-to-left", hebrew: true, theme: null },
  ];
  for (const look of looks) {
    it(`draws formulas, an equation number, a footnote at the foot and a margin note, ${look.name}; a clicked formula shows only its box`, async () => {
      home = sessionHome();
      const file = path.join(dir, `${look.name}.tsrl`);
      writeFileSync(file, fileText(look.hebrew, look.attrs));
      app = await startApp({ args: [file], home });
      const { driver } = app;
      if (look.theme) {
        await waitFor("the page", () => driver.executeScript("return !!document.querySelector('.document .ProseMirror')"));
        await driver.executeScript(`localStorage.setItem("tessarel.theme", arguments[0])`, look.theme);
        // The page reads its face as it boots: a reload boots it again in the same program.
        await driver.executeScript("window.__beforeReload = true; location.reload()");
        await waitFor("the page booted again", () =>
          driver.executeScript("return !window.__beforeReload && document.readyState === 'complete' && !!document.querySelector('.document:not([hidden]) .ProseMirror .math-block')"),
        );
      }
      const seen = await waitFor("the formulas and notes drawn", async () => {
        const d = await drawn(driver);
        return d?.formulas === 4 && d.numbered === 1 && d.footnotes === 1 && d.margin !== null && d;
      }, 60000);
      assert.equal(seen.theme, look.name === "dark" ? "dark" : "light");
      assert.equal(seen.paper, look.hebrew ? "rtl" : "ltr");
      assert.equal(seen.margin, true, "the margin note stands in the margin on its paragraph's side");
      assert.equal(Math.round(seen.pad), look.attrs ? 151 : 96);
      assert.ok(Math.abs(seen.noteWidth - (seen.pad - 26)) < 1 && Math.abs(seen.numberLeft - seen.pad) < 1, `the note fills its margin less 26 px, the page number starts at the margin: ${JSON.stringify(seen)}`);
      // The pages settle (the fitted zoom, the paginator's sheets) before the picture is kept.
      await driver.sleep(1500);
      writeFileSync(path.join(output, `${look.name}.png`), await pageShot(app));

      // A click on the first inline formula opens it: its box is drawn, and
      // nothing inside the formula paints a selection colour: inside the
      // formula's own box (the box's corners stand outside it) the click
      // changes no pixel but the caret's.
      const box = await driver.executeScript(`
        const f = document.querySelector(".document:not([hidden]) .ProseMirror .math-inline");
        f.scrollIntoView({ block: "center" });
        return true;`);
      assert.equal(box, true);
      await driver.sleep(500);
      const rect = await driver.executeScript(`
        const r = document.querySelector(".document:not([hidden]) .ProseMirror .math-inline").getBoundingClientRect();
        return { x: r.left, y: r.top, w: r.width, h: r.height, dpr: devicePixelRatio };`);
      const atRest = readPng(await pageShot(app));
      await driver.actions().move({ x: Math.round(rect.x + rect.w / 2), y: Math.round(rect.y + rect.h / 2) }).click().perform();
      const open = await waitFor("the formula open", () =>
        driver.executeScript(`
          const f = document.querySelector(".document:not([hidden]) .ProseMirror .math-inline");
          const b = f.querySelector(".math-core-box");
          if (!f.classList.contains("ProseMirror-selectednode") || f.classList.contains("resting") || !b || b.hidden || getComputedStyle(b).display === "none") return null;
          const r = f.getBoundingClientRect();
          const caret = [document.querySelector(".doc-caret:not([hidden])"), f.querySelector(".math-core-caret:not([hidden])")].find((c) => c && getComputedStyle(c).visibility !== "hidden");
          return { x: r.left, y: r.top, w: r.width, h: r.height, caret: caret ? caret.getBoundingClientRect().width : 0, selection: getComputedStyle(f.shadowRoot.querySelector(".katex"), "::selection").backgroundColor };`), 20000);
      assert.match(open.selection, /^rgba\(0, 0, 0, 0\.00[0-9]*\)$/, `the selection colour inside is near transparent: ${open.selection}`);
      assert.ok(Math.abs(open.x - rect.x) < 0.5 && Math.abs(open.y - rect.y) < 0.5, "the formula did not move");
      await driver.sleep(300);
      const clickedBytes = await pageShot(app);
      writeFileSync(path.join(output, `${look.name}-clicked.png`), clickedBytes);
      const clicked = readPng(clickedBytes);
      const d = rect.dpr;
      const columns = new Set();
      let changed = 0;
      for (let y = Math.ceil(rect.y * d); y < Math.floor((rect.y + rect.h) * d); y++) {
        for (let x = Math.ceil(rect.x * d); x < Math.floor((rect.x + rect.w) * d); x++) {
          const [r0, g0, b0] = atRest.at(x, y);
          const [r1, g1, b1] = clicked.at(x, y);
          if (Math.abs(r0 - r1) + Math.abs(g0 - g1) + Math.abs(b0 - b1) > 24) {
            changed++;
            columns.add(x);
          }
        }
      }
      // The caret is a thin bar: only its columns, with a pixel of smoothing each side, change.
      assert.ok(open.caret > 0, "the caret is shown");
      assert.ok(columns.size <= Math.ceil(open.caret * d) + 3, `only the caret changed inside the formula: ${changed} pixels in ${columns.size} columns`);
    });
  }
});
