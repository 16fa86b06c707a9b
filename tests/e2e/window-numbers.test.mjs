// The real window: a document with three citations and references to two
// sections and a figure opens and shows its numbers — the numbers its
// compiled PDF shows (the export's compile test holds the PDF to the same
// phrases).
import assert from "node:assert/strict";
import { mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { runnerImport } from "vite";
import { repoRoot, startApp, waitFor } from "./window-harness.mjs";

// The page's fixture modules are TypeScript; Vite's module runner reads them.
const { module: fixtures } = await runnerImport(path.join(repoRoot, "src/editor/export/fixtures.ts"), {
  configFile: false,
  root: repoRoot,
  logLevel: "error",
});

// What the window draws: heading numbers and caption labels from their
// attributes, what references show as the page paints them (the text of
// their ::before), and the labels citations hold.
async function drawn(driver) {
  return driver.executeScript(`
    const view = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!view) return null;
    const all = (s) => Array.from(view.querySelectorAll(s));
    const painted = (el) => {
      const c = getComputedStyle(el, "::before").content;
      return c.startsWith('"') ? JSON.parse(c) : c;
    };
    return {
      headings: all(".doc-h[data-number]").map((el) => ({ number: el.dataset.number, text: el.textContent })),
      captions: all(".doc-caption-body[data-caption-number]").map((el) => ({ label: el.dataset.captionNumber, text: el.textContent })),
      refs: all(".doc-ref").map(painted),
      cites: all(".doc-cite").map((el) => el.textContent),
    };`);
}

describe("numbers in the window", { timeout: 120000 }, () => {
  let dir;
  let file;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-numbers-")));
    file = path.join(dir, "References.tsrl");
    const doc = fixtures.referencesFixture().toJSON();
    writeFileSync(file, JSON.stringify({ tessarel: 1, doc, versions: [], blobs: {} }, null, 2));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("shows the numbers of headings, the figure, references and citations that the PDF prints", async () => {
    app = await startApp({ args: [file] });
    const { driver } = app;
    const shown = await waitFor("the document's numbers", async () => {
      const d = await drawn(driver);
      return d && d.refs.length === 3 && d.cites.length === 3 && d;
    });
    assert.deepEqual(shown, {
      headings: [{ number: "1", text: "Introduction" }, { number: "2", text: "Background" }, { number: "3", text: "Methods" }],
      captions: [{ label: "Figure 1: ", text: "A drawn square" }],
      refs: ["1", "3", "1"],
      cites: ["[3]", "[1]", "[2]"],
    });
    // The reference list is not drawn as a list yet; its order is the page's numbering.
    const listed = fixtures.shownNumbers(fixtures.referencesFixture()).listed;
    assert.deepEqual(fixtures.referencePhrases({ ...shown, listed }), fixtures.compileFixturePhrases().references);
  });

  it("prints in a contents list the sheet each heading is drawn on, in Hebrew words for a Hebrew document", async () => {
    const contents = path.join(dir, "Contents.tsrl");
    const heading = (t) => ({ type: "heading", attrs: { layout: "Section", level: 2 }, content: [{ type: "text", text: t }] });
    const doc = {
      type: "doc",
      attrs: { docLanguage: "he" },
      content: [{ type: "contents" }, heading("מבוא"), { type: "pagebreak" }, heading("שיטות"), { type: "paragraph", content: [{ type: "text", text: "סוף." }] }],
    };
    writeFileSync(contents, JSON.stringify({ tessarel: 1, doc, versions: [], blobs: {} }, null, 2));
    app = await startApp({ args: [contents] });
    const rows = await waitFor("the contents list's pages", async () => {
      const d = await app.driver.executeScript(`
        const view = document.querySelector(".document:not([hidden]) .ProseMirror");
        const list = view && view.querySelector(".doc-contents");
        if (!list) return null;
        return {
          title: list.querySelector(".doc-contents-title").textContent,
          rows: Array.from(list.querySelectorAll(".doc-contents-row")).map((r) => [r.querySelector(".doc-contents-text").textContent, r.querySelector(".doc-contents-page").textContent]),
        };`);
      return d && d.rows.length === 2 && d.rows.every(([, page]) => page !== "") && d;
    });
    assert.deepEqual(rows, { title: "תוכן העניינים", rows: [["מבוא", "1"], ["שיטות", "2"]] });
  });
});
