// The real window: "Export LaTeX" and "Export PDF through LaTeX", each run
// by the user's own key for its action, the path typed into the shell's
// save dialog. The source lands where it was asked for; the PDF is set by
// the real XeLaTeX and holds the document's words.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { programsOf, runGroup, sessionHome, startApp, typeIntoDialog, waitFor, windowTitles } from "./window-harness.mjs";
import { pngBytes } from "./png.mjs";

// A picture of 120 by 60 pixels, its top-left quarter red.
const picture = "data:image/png;base64," + pngBytes(120, 60, (x, y) => (x < 60 && y < 30 ? [255, 0, 0] : [255, 255, 255])).toString("base64");
// A drawing of 200 by 100 units that states no size of its own: the page
// draws it to PNG at its own proportion.
const drawing = "data:image/svg+xml;base64," + Buffer.from('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100"><rect width="200" height="100" fill="#2050c0"/><circle cx="50" cy="50" r="40" fill="#ffffff"/></svg>').toString("base64");
const cell = (type, text) => ({ type, content: [{ type: "paragraph", content: [{ type: "text", text }] }] });

const fileText = JSON.stringify(
  {
    tessarel: 1,
    doc: {
      type: "doc",
      content: [
        { type: "paragraph", content: [{ type: "text", text: "Quadratic forms in the plane " }, { type: "math_inline", attrs: { tex: "x^2+y^2" } }] },
        { type: "figure", attrs: { src: picture, name: "corner.png", width: 40 }, content: [{ type: "caption", content: [{ type: "text", text: "A red corner" }] }] },
        { type: "figure", attrs: { src: drawing, name: "band.svg", width: 30 }, content: [{ type: "caption", content: [{ type: "text", text: "A blue band" }] }] },
        {
          type: "table",
          content: [
            { type: "table_row", content: [cell("table_header", "Form"), cell("table_header", "Rank")] },
            { type: "table_row", content: [cell("table_cell", "Definite"), cell("table_cell", "Two")] },
          ],
        },
      ],
    },
    versions: [],
    blobs: {},
  },
  null,
  2,
);

const notices = (driver) =>
  driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice .notice-text"), (n) => n.textContent)`);

describe("LaTeX files from the window", { timeout: 240000 }, () => {
  let dir;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-texexport-")));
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

  it("writes the source and sets the PDF where the user chose", async () => {
    const file = path.join(dir, "Forms.tsrl");
    writeFileSync(file, fileText);
    app = await startApp({ home });
    await app.driver.executeScript(
      `localStorage.setItem("tessarel.userBinds", JSON.stringify({ binds: [{ key: "C-M-y", command: "tessarel-action file.exportTex" }, { key: "C-M-u", command: "tessarel-action file.exportTexPdf" }], unbinds: [], from: "" }));`,
    );
    await app.close();

    app = await startApp({ args: [file], home });
    const { driver } = app;
    const [pid] = programsOf(home);
    const paragraph = ".document:not([hidden]) .ProseMirror p";
    // Until the opening has ended, the window's actions still reach the
    // document as it was before the file came in.
    let quiet = 0;
    await waitFor("the opening to end", async () => {
      const open = await driver.executeScript(`return !document.querySelector(".notices .notice.opening") && !!document.querySelector(".document:not([hidden]) .ProseMirror .math-core")?.shadowRoot?.querySelector(".katex")`);
      quiet = open ? quiet + 1 : 0;
      return quiet >= 3;
    }, 90000);
    const chord = async (key) => {
      // The first moments after opening may still move the page under the pointer.
      await waitFor("the paragraph to take a click", () => driver.findElement(By.css(paragraph)).click().then(() => true, () => false), 10000);
      await driver.actions().keyDown(Key.CONTROL).keyDown(Key.ALT).sendKeys(key).keyUp(Key.ALT).keyUp(Key.CONTROL).perform();
    };

    const tex = path.join(dir, "out", "Forms.tex");
    mkdirSync(path.dirname(tex), { recursive: true });
    await chord("y");
    await waitFor("the LaTeX save dialog", async () => (await windowTitles(pid)).includes("Save"));
    // The dialog selects the suggested name's stem, and keeps its extension.
    await typeIntoDialog(pid, "Save", `${tex.replace(/\.tex$/, "")}\n`);
    let told = [];
    await waitFor("the source written and told", async () => {
      told = told.concat(await notices(driver));
      return existsSync(tex) && told.includes("Exported Forms.tex and 2 images");
    }, 30000).catch(async (e) =>
      assert.fail(`${e.message}: ${JSON.stringify({ told, files: readdirSync(dir, { recursive: true }) })}`),
    );
    const source = readFileSync(tex, "utf8");
    assert.match(source, /\\documentclass/);
    assert.match(source, /Quadratic forms in the plane \$x\^2\+y\^2\$/, JSON.stringify(told));
    // The picture is shipped beside the source under the name the source includes.
    const included = [...source.matchAll(/\\includegraphics\{([^}]+)\}/g)].map((m) => m[1]);
    assert.equal(included.length, 2, source);
    for (const name of included) assert.ok(existsSync(path.join(path.dirname(tex), name)), JSON.stringify(readdirSync(path.dirname(tex))));
    // The SVG is shipped as the PNG the page drew of it, at its proportion.
    const band = readFileSync(path.join(path.dirname(tex), included[1]));
    assert.match(included[1], /^Forms-band-[0-9a-z]+\.png$/);
    assert.equal(band.subarray(1, 4).toString("latin1"), "PNG");
    const [w, h] = [band.readUInt32BE(16), band.readUInt32BE(20)];
    assert.ok(Math.abs(w / h - 2) < 0.02, `${w} by ${h}`);
    assert.match(source, /\\begin\{tabular\}/);

    const pdf = path.join(dir, "out", "Forms.pdf");
    await chord("u");
    await waitFor("the PDF save dialog", async () => (await windowTitles(pid)).includes("Save"));
    await typeIntoDialog(pid, "Save", `${pdf.replace(/\.pdf$/, "")}\n`);
    await waitFor("the PDF set by LaTeX", async () => (await notices(driver)).some((n) => n === "Saved Forms.pdf, set by LaTeX" || n.startsWith("LaTeX could not set it")), 180000);
    const said = await notices(driver);
    assert.ok(said.includes("Saved Forms.pdf, set by LaTeX"), JSON.stringify(said));
    const text = await runGroup("pdftotext", ["-layout", "-enc", "UTF-8", pdf, "-"], 60000);
    assert.match(text, /Quadratic forms in the plane/);
    assert.match(text, /Figure 1: A red corner/);
    assert.match(text, /Figure 2: A blue band/);
    assert.match(text, /Form\s+Rank/);
    assert.match(text, /Definite\s+Two/);
    const images = await runGroup("pdfimages", ["-list", pdf], 60000);
    // One line for each picture drawn (the drawing's transparency is a mask beside it).
    assert.equal(images.trim().split("\n").slice(2).filter((l) => l.split(/\s+/)[3] === "image").length, 2, images);
  });
});
