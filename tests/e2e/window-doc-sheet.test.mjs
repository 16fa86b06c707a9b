// The document sheet's blocks in the real window (WebKitGTK): a page with
// a table, a figure, two programs side by side, a box, references and a
// contents list, opened from its file in the light face, in the dark face
// and as a right-to-left paper. Each is drawn as the sheet says, and a
// screenshot of each is kept.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { afterEach, after, before, describe, it } from "./limits.mjs";
import { endApp, repoRoot, sessionHome, startApp, waitFor, pageShot } from "./window-harness.mjs";
import { pngBytes } from "./png.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-doc-sheet");

const text = (t) => ({ type: "text", text: t });
const para = (t, attrs = {}) => ({ type: "paragraph", attrs, content: [text(t)] });
const cell = (t, attrs = {}) => ({ type: "table_cell", attrs: { colwidth: [160], ...attrs }, content: [para(t)] });
const picture = "data:image/png;base64," + pngBytes(240, 120, (x, y) => (x < 120 && y < 60 ? [200, 40, 40] : [60, 90, 160])).toString("base64");

function page(hebrew) {
  const w = hebrew
    ? { heading: "מבוא", body: "פסקה ראשונה על הטבלה והאיור.", more: "ראו סעיף", box: "תיבה עם מסגרת כפולה.", cap: "איור ראשון" }
    : { heading: "Introduction", body: "A first paragraph about the table and the figure.", more: "See Section", box: "A box with a double rule.", cap: "A first figure" };
  return [
    { type: "contents", attrs: {} },
    { type: "heading", attrs: { level: 2, label: "sec:intro" }, content: [text(w.heading)] },
    para(w.body),
    { type: "table", content: [
      { type: "table_row", content: [cell("a", { shade: "yellow" }), cell("b", { edges: "tb" }), cell("c")] },
      { type: "table_row", content: [cell("1"), cell("2"), cell("3")] },
    ] },
    { type: "figure", attrs: { src: picture, width: 40 }, content: [{ type: "caption", content: [text(w.cap)] }] },
    { type: "code_block", attrs: { lang: "python", width: 50 }, content: [text("def f(x):\n    return x + 1")] },
    { type: "code_block", attrs: { lang: "c", width: 50 }, content: [text("int f(int x) {\n  return x + 1;\n}")] },
    { type: "box", attrs: { kind: "double" }, content: [para(w.box)] },
    { type: "paragraph", content: [text(`${w.more} `), { type: "ref", attrs: { target: "sec:intro" } }, text(", "), { type: "ref", attrs: { target: "sec:nowhere" } }, text(" "), { type: "cite", attrs: { keys: "nobody2020" } }, text(".")] },
  ];
}

const fileText = (hebrew) =>
  JSON.stringify({ tessarel: 1, doc: { type: "doc", attrs: hebrew ? { docLanguage: "he" } : {}, content: page(hebrew) }, versions: [], blobs: {} }, null, 2);

// What the shown page draws of its blocks.
const drawn = (driver) =>
  driver.executeScript(`
    const el = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!el) return null;
    const img = el.querySelector(".doc-figure img");
    const [a, b] = Array.from(el.querySelectorAll("pre.doc-code"), (p) => p.getBoundingClientRect());
    const box = el.querySelector(".doc-box");
    const shaded = el.querySelector("td[data-shade]");
    const probe = document.createElement("span");
    probe.style.color = "var(--danger)";
    el.append(probe);
    const danger = getComputedStyle(probe).color;
    probe.remove();
    return {
      theme: document.body.dataset.theme,
      paper: getComputedStyle(el).direction,
      picture: !!img && img.complete && img.naturalWidth === 240,
      rows: el.querySelectorAll(".doc-contents-row").length,
      programs: a && b ? { sameLine: Math.abs(a.top - b.top) < 1, secondAfter: getComputedStyle(el).direction === "rtl" ? b.right <= a.left : b.left >= a.right } : null,
      box: box ? [getComputedStyle(box).borderTopStyle, getComputedStyle(box).borderTopWidth] : null,
      shade: shaded ? getComputedStyle(shaded).backgroundColor : null,
      missing: el.querySelector(".doc-ref.missing") ? getComputedStyle(el.querySelector(".doc-ref.missing")).color === danger : null,
      unknown: el.querySelector(".doc-cite.unknown") ? getComputedStyle(el.querySelector(".doc-cite.unknown")).color === danger : null,
    };`);

describe("the document sheet in the window", { timeout: 300000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-doc-sheet-")));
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
    { name: "dark", hebrew: false, theme: JSON.stringify({ base: "dark", light: {}, dark: {}, manual: { light: [], dark: [] }, from: null, followSystem: false }) },
    { name: "right-to-left", hebrew: true, theme: null },
  ];
  for (const look of looks) {
    it(`draws a table, a figure, programs, a box, references and the contents, ${look.name}`, async () => {
      home = sessionHome();
      const file = path.join(dir, `${look.name}.tsrl`);
      writeFileSync(file, fileText(look.hebrew));
      app = await startApp({ args: [file], home });
      const { driver } = app;
      if (look.theme) {
        await waitFor("the page", () => driver.executeScript("return !!document.querySelector('.document .ProseMirror')"));
        await driver.executeScript(`localStorage.setItem("tessarel.theme", arguments[0])`, look.theme);
        // The page reads its face as it boots: a reload boots it again in the same program.
        await driver.executeScript("window.__beforeReload = true; location.reload()");
        await waitFor("the page booted again", () =>
          driver.executeScript("return !window.__beforeReload && document.readyState === 'complete' && !!document.querySelector('.document:not([hidden]) .ProseMirror pre.doc-code')"),
        );
      }
      const seen = await waitFor("the blocks drawn", async () => {
        const d = await drawn(driver);
        return d?.picture && d.rows >= 1 && d.programs && d.missing !== null && d.unknown !== null && d;
      }, 60000);
      assert.equal(seen.theme, look.name === "dark" ? "dark" : "light");
      assert.equal(seen.paper, look.hebrew ? "rtl" : "ltr");
      assert.deepEqual(seen.programs, { sameLine: true, secondAfter: true });
      assert.deepEqual(seen.box, ["double", "3px"]);
      assert.notEqual(seen.shade, "rgba(0, 0, 0, 0)");
      assert.deepEqual([seen.missing, seen.unknown], [true, true]);
      // The pages settle (the fitted zoom, the paginator's sheets) before the picture is kept.
      await driver.sleep(1500);
      writeFileSync(path.join(output, `${look.name}.png`), await pageShot(app));
      // Then the programs, the box and the references, further down.
      await driver.executeScript(`document.querySelector(".document:not([hidden]) .ProseMirror .doc-box").scrollIntoView({ block: "center" })`);
      await driver.sleep(800);
      writeFileSync(path.join(output, `${look.name}-below.png`), await pageShot(app));
    });
  }
});
