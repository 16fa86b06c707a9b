// The real window: a document named on the command line opens in the view,
// is typed into and saved with real key presses, and is there again after
// the program has quit and started anew.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { programsOf, sessionHome, startApp, waitFor } from "./window-harness.mjs";

// A small document written by hand as the file format lays it out: the
// top object with the format number, the document, no versions, and the
// empty pictures object as its last member.
const opening = "The first line";
const fileText = (text, attrs = "") => `{
  "tessarel": 1,
  "doc": {
    "type": "doc",${attrs}
    "content": [
      {
        "type": "paragraph",
        "content": [
          {
            "type": "text",
            "text": "${text}"
          }
        ]
      }
    ]
  },
  "versions": [],
  "blobs": {}
}`;

// What the page shows: the document's name (with its mark while unsaved)
// and the text of each paragraph of the editable view.
async function shown(driver) {
  return driver.executeScript(`
    const name = document.querySelector(".document:not([hidden]) .document-head");
    const text = document.querySelector(".document:not([hidden]) .ProseMirror");
    if (!name || !text) return null;
    const paragraphs = Array.from(text.querySelectorAll("p"), (p) => p.textContent);
    return { name: name.textContent, text: paragraphs, editable: text.isContentEditable };`);
}

describe("saving in the window", { timeout: 120000 }, () => {
  let dir;
  let file;
  let home;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-save-")));
    file = path.join(dir, "Paper.tsrl");
    writeFileSync(file, fileText(opening));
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

  it("opens the document on the command line, saves what was typed with Ctrl+S, and has it after a restart", async () => {
    app = await startApp({ args: [file], home });
    const { driver } = app;
    await waitFor("the document to open", async () => (await shown(driver))?.name === "Paper.tsrl");
    assert.deepEqual(await shown(driver), { name: "Paper.tsrl", text: [opening], editable: true });

    // Real key presses: the caret to the end of the text, then a word.
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await text.sendKeys(" and a saved word");
    await waitFor("the unsaved mark", async () => (await shown(driver)).name === "Paper.tsrl•");
    assert.deepEqual((await shown(driver)).text, [`${opening} and a saved word`]);

    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the save", async () => (await shown(driver)).name === "Paper.tsrl");
    const notices = () =>
      driver.executeScript(
        `return Array.from(document.querySelectorAll(".notices .notice:not(.opening)"), (n) => [n.querySelector(".notice-text").textContent, Array.from(n.querySelectorAll("button"), (b) => b.textContent)])`,
      );
    const notice = await waitFor("the notice of the save", async () => {
      const list = await notices();
      return list.length > 0 && list;
    });
    assert.deepEqual(notice, [["Saved Paper.tsrl", ["Show"]]]);

    // On disk: a document file whose head holds the new text.
    const saved = JSON.parse(readFileSync(file, "utf8"));
    assert.equal(saved.tessarel, 1);
    assert.deepEqual(saved.doc.content.map((block) => block.content?.map((t) => t.text).join("")), [
      `${opening} and a saved word`,
    ]);

    // Quitting: the session closes the window, and the program ends with
    // it, taking its single-instance socket away as it leaves.
    const socket = path.join(home, "run", "tessarel", "instance.sock");
    assert.equal(programsOf(home).length, 1);
    assert.ok(existsSync(socket));
    await app.close();
    app = null;
    assert.deepEqual([programsOf(home), existsSync(socket)], [[], false]);

    app = await startApp({ args: [file], home });
    await waitFor("the document to open again", async () => (await shown(app.driver))?.name === "Paper.tsrl");
    assert.deepEqual(await shown(app.driver), { name: "Paper.tsrl", text: [`${opening} and a saved word`], editable: true });
  });

  it("saves a formula typed in the window, and shows the same formula after a restart", async () => {
    const paper = path.join(dir, "Formula.tsrl");
    writeFileSync(paper, fileText("Let"));
    app = await startApp({ args: [paper], home });
    const { driver } = app;
    await waitFor("the document to open", async () => (await shown(driver))?.name === "Formula.tsrl");
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    await text.click();
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END), " ");
    // Real keys into whatever has the focus: Ctrl+M opens a new formula,
    // the keys go into it, and Space at its end leaves it.
    await driver.actions().keyDown(Key.CONTROL).sendKeys("m").keyUp(Key.CONTROL).perform();
    await waitFor("the formula to take the keys", async () => driver.executeScript("return document.activeElement?.classList.contains('math-core-input')"));
    await driver.actions().sendKeys("a^2").perform();
    await driver.actions().sendKeys(Key.SPACE).perform();
    await driver.actions().sendKeys(Key.SPACE).perform();
    await driver.actions().sendKeys(Key.SPACE, "holds").perform();
    const formula = () => driver.executeScript(`
      const f = document.querySelector(".document:not([hidden]) .math-inline");
      return f && { tex: f.getAttribute("aria-label"), drawn: !!f.shadowRoot?.querySelector(".katex") };`);
    await waitFor("the text after the formula", async () => (await shown(driver)).text[0].endsWith("holds"));
    const typed = await formula();
    assert.ok(typed.drawn, "the formula is drawn");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the save", async () => (await shown(driver)).name === "Formula.tsrl");
    const saved = JSON.parse(readFileSync(paper, "utf8"));
    const inline = saved.doc.content[0].content.find((n) => n.type === "math_inline");
    assert.equal(inline.attrs.tex, typed.tex);
    assert.match(typed.tex, /^a\^\{?2\}?$/);
    await app.close();
    app = await startApp({ args: [paper], home });
    await waitFor("the document to open again", async () => (await shown(app.driver))?.name === "Formula.tsrl");
    assert.deepEqual(await waitFor("the formula drawn again", async () => {
      const f = await app.driver.executeScript(`
        const f = document.querySelector(".document:not([hidden]) .math-inline");
        return f && f.shadowRoot?.querySelector(".katex") && f.getAttribute("aria-label");`);
      return f || false;
    }), typed.tex);
  });

  it("edits a Hebrew document right to left and saves its Hebrew words", async () => {
    const hebrew = path.join(dir, "מאמר.tsrl");
    writeFileSync(hebrew, fileText("שורה ראשונה", `\n    "attrs": {\n      "docLanguage": "he"\n    },`));
    app = await startApp({ args: [hebrew] });
    const { driver } = app;
    await waitFor("the document to open", async () => (await shown(driver))?.name === "מאמר.tsrl");
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror"));
    assert.deepEqual(await driver.executeScript("return [arguments[0].dir, getComputedStyle(arguments[0]).direction]", text), ["rtl", "rtl"]);
    await text.click();
    await text.sendKeys(Key.chord(Key.CONTROL, Key.END));
    await text.sendKeys(" ומילה");
    await waitFor("the unsaved mark", async () => (await shown(driver)).name === "מאמר.tsrl•");
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor("the save", async () => (await shown(driver)).name === "מאמר.tsrl");
    const saved = JSON.parse(readFileSync(hebrew, "utf8"));
    assert.deepEqual([saved.doc.attrs.docLanguage, saved.doc.content[0].content[0].text], ["he", "שורה ראשונה ומילה"]);
  });
});
