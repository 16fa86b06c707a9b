// Proofing in the real window (WebKitGTK): a document with a misspelt word
// opens, the real `check_text` answers, and the underline covers exactly
// that word. A picture of it is kept in the test's own output folder.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { repoRoot, startApp, waitFor, pageShot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-proofing");

describe("proofing in the window", { timeout: 120000 }, () => {
  let dir;
  let file;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-proofing-")));
    file = path.join(dir, "Letter.tsrl");
    const para = (text) => ({ type: "paragraph", content: [{ type: "text", text }] });
    const doc = { type: "doc", content: [para("Dear reader,"), para("She recieved the letter on Monday.")] };
    writeFileSync(file, JSON.stringify({ tessarel: 1, doc, versions: [], blobs: {} }, null, 2));
  });
  after(async () => {
    await app?.close();
    rmSync(dir, { recursive: true, force: true });
  });

  it("underlines exactly the misspelt word", async () => {
    app = await startApp({ args: [file] });
    const { driver } = app;
    const shown = await waitFor("the underline of the misspelt word", async () => {
      const found = await driver.executeScript(`
        const view = document.querySelector(".document:not([hidden]) .ProseMirror");
        const marks = view ? Array.from(view.querySelectorAll(".writing-issue")) : [];
        if (marks.length === 0) return null;
        return marks.map((el) => {
          const block = el.closest("p");
          const before = document.createRange();
          before.setStart(block, 0);
          before.setEndBefore(el);
          const after = document.createRange();
          after.setStartAfter(el);
          after.setEnd(block, block.childNodes.length);
          const box = el.getBoundingClientRect();
          return { classes: el.className, text: el.textContent, before: before.toString(), after: after.toString(),
            width: box.width, height: box.height, line: getComputedStyle(el).textDecorationLine };
        });`);
      return found;
    }, 30000);
    assert.equal(shown.length, 1);
    const [mark] = shown;
    assert.equal(mark.classes, "writing-issue writing-spelling");
    assert.deepEqual([mark.before, mark.text, mark.after], ["She ", "recieved", " the letter on Monday."]);
    assert.equal(mark.line, "underline");
    assert.ok(mark.width > 0 && mark.height > 0, "the underlined word is drawn");

    mkdirSync(output, { recursive: true });
    writeFileSync(path.join(output, "underline.png"), await pageShot(app));
  });
});

describe("a doubled word in the window", { timeout: 120000 }, () => {
  let dir;
  let app;
  after(async () => {
    await app?.close();
    if (dir) rmSync(dir, { recursive: true, force: true });
  });

  it("underlines the two words as a repetition", async () => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-proofing-")));
    const file = path.join(dir, "Cat.tsrl");
    const doc = { type: "doc", content: [{ type: "paragraph", content: [{ type: "text", text: "I saw the the cat." }] }] };
    writeFileSync(file, JSON.stringify({ tessarel: 1, doc, versions: [], blobs: {} }, null, 2));
    app = await startApp({ args: [file] });
    const shown = await waitFor("the underline of the doubled word", async () => {
      const found = await app.driver.executeScript(`
        const view = document.querySelector(".document:not([hidden]) .ProseMirror");
        const marks = view ? Array.from(view.querySelectorAll(".writing-issue")) : [];
        return marks.length === 0 ? null : marks.map((el) => [el.className, el.textContent]);`);
      return found;
    }, 30000);
    assert.deepEqual(shown, [["writing-issue writing-repetition", "the the"]]);
  });
});
