// The editor as a user meets it, in one run of the real window: a fresh
// start, a new document typed in three languages with formulas, bold and
// pages; saved through the real GTK save dialog; unsaved work that outlives
// a kill -9; the PDF; the interface in Hebrew; and a quit that asks. The
// steps share one program and one home, in order, each with its own time
// limit, and a picture of the window is kept after each one in
// build/e2e-output/window-scenario/.
import assert from "node:assert/strict";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { crash, endApp, programsOf, recoveryCopies, recoveryFolder, repoRoot, runGroup, sessionHome, startApp, typeIntoDialog, waitFor, x11, shownCard, chooseInCard, windowTitles, pageShot } from "./window-harness.mjs";

const output = path.resolve(repoRoot, process.env.TESSAREL_BUILD_DIR ?? "build", "e2e-output", "window-scenario");
const hebrewCatalog = JSON.parse(readFileSync(path.join(repoRoot, "src/editor/language/catalogs/he.json"), "utf8"));
const inHebrew = (english) => {
  assert.ok(hebrewCatalog[english], `the Hebrew catalog has "${english}"`);
  return hebrewCatalog[english];
};

const english = "The English paragraph runs left to right.";
const hebrew = "פסקה בעברית רצה מימין לשמאל";
const arabic = "فقرة عربية من اليمين إلى اليسار";
const autosaved = "Written after the save";
const untitledText = "Unsaved words of a second document";

const copies = recoveryCopies;
const savedTexts = (file) => JSON.parse(readFileSync(file, "utf8")).doc.content.map((b) => b.content?.map((t) => t.text ?? "").join("") ?? "");

// What the window shows of the shown document and around it.
const shown = (driver) =>
  driver.executeScript(`
    const doc = document.querySelector(".document:not([hidden])");
    const text = doc && doc.querySelector(".ProseMirror");
    if (!text) return null;
    const blocks = Array.from(text.children).filter((b) => !b.classList.contains("page-sheets"));
    return {
      name: doc.querySelector(".document-head").textContent,
      tabs: Array.from(document.querySelectorAll(".document-tab"), (b) => b.textContent),
      // A paragraph's own text, without what its formulas draw.
      paragraphs: Array.from(text.querySelectorAll("p"), (p) => {
        const copy = p.cloneNode(true);
        for (const f of copy.querySelectorAll(".math-inline")) f.remove();
        return { text: copy.textContent, dir: getComputedStyle(p).direction };
      }),
      blocks: blocks.length,
      sheets: doc.querySelectorAll(".page-sheet:not(.leaving)").length,
      numbers: Array.from(doc.querySelectorAll(".page-sheet:not(.leaving) .page-sheet-number"), (n) => n.textContent.trim()),
      inline: Array.from(text.querySelectorAll(".math-inline"), (f) => ({ tex: f.getAttribute("aria-label"), drawn: !!f.shadowRoot?.querySelector(".katex") })),
      display: Array.from(text.querySelectorAll(".math-block"), (f) => ({ tex: f.getAttribute("aria-label"), drawn: !!f.shadowRoot?.querySelector(".katex") })),
      bold: Array.from(text.querySelectorAll("strong"), (s) => s.textContent),
    };`);


const chord = (driver, ...keys) => {
  const a = driver.actions();
  for (const k of keys.slice(0, -1)) a.keyDown(k);
  a.sendKeys(keys[keys.length - 1]);
  for (const k of keys.slice(0, -1).reverse()) a.keyUp(k);
  return a.perform();
};
const type = (driver, ...keys) => driver.actions().sendKeys(...keys).perform();

const formulaHasKeys = (driver) => driver.executeScript("return !!document.activeElement?.classList.contains('math-core-input')");
const documentHasKeys = (driver) =>
  driver.executeScript("return !!document.activeElement?.matches('.document:not([hidden]) .ProseMirror')");

async function shot(app, name) {
  const { driver } = app;
  mkdirSync(output, { recursive: true });
  // Settled first: no sheet still coming or going, no card still arriving
  // (a spinner that turns for as long as its work goes on is no arrival).
  await waitFor("the window to settle", () =>
    driver.executeScript("return document.getAnimations().every((a) => a.playState !== 'running' || a.effect?.getComputedTiming().iterations === Infinity)"),
  );
  writeFileSync(path.join(output, `${name}.png`), await pageShot(app));
}

describe("the editor as a user meets it", { timeout: 600000 }, () => {
  let dir;
  let home;
  let app;
  let file;
  let pdfPages;
  let editorPages;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-scenario-")));
    file = path.join(dir, "Scenario.tsrl");
    home = sessionHome();
    rmSync(output, { recursive: true, force: true });
  });
  after(async () => {
    await endApp(app, home);
    rmSync(dir, { recursive: true, force: true });
  });

  it("1. starts on the tour, and Ctrl+N opens an untitled document on a sheet with the caret in it", { timeout: 60000 }, async () => {
    app = await startApp({ home, cwd: dir });
    const { driver } = app;
    const [pid] = programsOf(home);
    // The tour, laid out on its pages, with its formulas drawn.
    const first = await waitFor("the tour", async () => {
      const s = await shown(driver);
      return s?.sheets > 1 && s.numbers.length === s.sheets && s.display.length > 0 && s.display.every((f) => f.drawn) && s;
    });
    assert.deepEqual([first.name, first.tabs], ["Untitled", ["Untitled"]]);
    const tour = await driver.executeScript(`
      const text = document.querySelector(".document:not([hidden]) .ProseMirror");
      const hebrew = Array.from(text.querySelectorAll("p")).find((p) => /[\u05d0-\u05ea]/.test(p.textContent.trim()[0] ?? ""));
      return {
        heading: text.querySelector("h2").textContent,
        hebrew: hebrew ? getComputedStyle(hebrew).direction : null,
        table: text.querySelectorAll("table th").length,
        listing: !!text.querySelector(".doc-code-float"),
        footnote: !!text.querySelector(".inset-footnote"),
      };`);
    assert.deepEqual(tour, { heading: "A tour of Tessarel", hebrew: "rtl", table: 2, listing: true, footnote: true });
    assert.ok(first.inline.every((f) => f.drawn), "every formula of the tour is drawn");
    assert.deepEqual(await windowTitles(pid), ["Untitled — Tessarel"]);
    await shot(app, "1a-first-tab");
    // The rest of the tour as a reader scrolls to it: the Hebrew paragraph
    // and the mathematics, the table and the listing, the footnote and the
    // margin note.
    const places = [
      ["1b-tour-two-directions", "Two directions, one document"],
      ["1c-tour-table-and-listing", "A table is a table"],
      ["1d-tour-notes", "A footnote sits"],
    ];
    for (const [name, opening] of places) {
      const found = await driver.executeScript(
        `const text = document.querySelector(".document:not([hidden]) .ProseMirror");
         const el = Array.from(text.children).find((b) => b.textContent.replace(/^[\\d.]+\\s*/, "").startsWith(arguments[0]));
         if (!el) return false;
         // Only the document's own scroller moves, as a reader's wheel moves it.
         const wrap = text.closest(".editor-wrap");
         wrap.scrollTop += el.getBoundingClientRect().top - wrap.getBoundingClientRect().top - 24;
         return true;`,
        opening,
      );
      assert.ok(found, `the tour has a block opening with "${opening}"`);
      await shot(app, name);
    }

    await driver.executeScript(`document.querySelector(".document:not([hidden]) .editor-wrap").scrollTop = 0;`);
    // Into the tour's first heading, then a new document.
    const text = await driver.findElement(By.css(".document:not([hidden]) .ProseMirror h2"));
    await text.click();
    await waitFor("the first document to take the keys", () => documentHasKeys(driver));
    await chord(driver, Key.CONTROL, "n");
    const fresh = await waitFor("the new document", async () => {
      const s = await shown(driver);
      return s?.tabs.length === 2 && s.sheets === 1 && (await documentHasKeys(driver)) && s;
    });
    assert.deepEqual([fresh.name, fresh.paragraphs, fresh.numbers], ["Untitled", [{ text: "", dir: "ltr" }], ["1"]]);
    // The tour stays as it was, in a tab of its own; each tab shows the
    // name alone, even when two share it.
    assert.deepEqual(fresh.tabs, ["Untitled", "Untitled"]);
    const caret = await driver.executeScript(`
      const sel = getSelection();
      const p = sel.anchorNode && (sel.anchorNode.nodeType === 1 ? sel.anchorNode : sel.anchorNode.parentElement).closest("p");
      return !!p && p === document.querySelector(".document:not([hidden]) .ProseMirror p") && sel.isCollapsed;`);
    assert.equal(caret, true, "the caret is in the new document's first paragraph");
    // …and in view, with the top of its sheet, as the pane shows them.
    const place = await driver.executeScript(`
      const wrap = document.querySelector(".document:not([hidden]) .editor-wrap").getBoundingClientRect();
      const p = document.querySelector(".document:not([hidden]) .ProseMirror p").getBoundingClientRect();
      const sheet = document.querySelector(".document:not([hidden]) .page-sheet").getBoundingClientRect();
      return { line: p.top >= wrap.top && p.bottom <= wrap.bottom, sheet: sheet.top >= wrap.top };`);
    assert.deepEqual(place, { line: true, sheet: true });
    await shot(app, "1e-new-document");
  });

  it("2. types three languages, an inline and a displayed formula, a bold word and three pages with real keys", { timeout: 120000 }, async () => {
    const { driver } = app;
    await type(driver, english, Key.ENTER, hebrew, Key.ENTER, arabic, Key.ENTER);
    await type(driver, "A formula in a line: $x^2+1$");
    await waitFor("the inline formula", async () => (await shown(driver)).inline.length === 1);
    await type(driver, " and one on its own:");
    await chord(driver, Key.CONTROL, Key.SHIFT, "m");
    await waitFor("the displayed formula to take the keys", () => formulaHasKeys(driver));
    await type(driver, "a+b=c");
    await type(driver, Key.END, Key.ARROW_RIGHT);
    await waitFor("the keys back in the text", () => documentHasKeys(driver));
    await type(driver, "One ");
    await chord(driver, Key.CONTROL, "b");
    await type(driver, "bold");
    await chord(driver, Key.CONTROL, "b");
    await type(driver, " word.", Key.ENTER);

    const typed = await shown(driver);
    assert.deepEqual(typed.paragraphs.slice(0, 4), [
      { text: english, dir: "ltr" },
      { text: hebrew, dir: "rtl" },
      { text: arabic, dir: "rtl" },
      { text: "A formula in a line:  and one on its own:", dir: "ltr" },
    ]);
    assert.deepEqual(typed.inline, [{ tex: "x^2+1", drawn: true }]);
    assert.equal(typed.display.length, 1);
    assert.equal(typed.display[0].drawn, true);
    assert.match(typed.display[0].tex, /^a\+b=c$/);
    assert.deepEqual(typed.bold, ["bold"]);

    // Lines until a third sheet comes, ten at a time.
    let line = 0;
    await waitFor(
      "a third page",
      async () => {
        if ((await shown(driver)).sheets >= 3) return true;
        const keys = [];
        for (let i = 0; i < 10; i++) keys.push(`Line ${++line}`, Key.ENTER);
        await type(driver, ...keys);
        return false;
      },
      90000,
    );
    const paged = await waitFor("the pages numbered", async () => {
      const s = await shown(driver);
      return s.numbers.length === s.sheets && s;
    });
    assert.deepEqual(paged.numbers, Array.from({ length: paged.sheets }, (_, i) => String(i + 1)));
    await shot(app, "2-typed");
  });

  it("3. saves through the GTK save dialog: the name in the tab and the head, the tab clean", { timeout: 60000 }, async () => {
    const { driver } = app;
    const [pid] = programsOf(home);
    assert.deepEqual(await windowTitles(pid), ["Untitled • — Tessarel"]);
    await chord(driver, Key.CONTROL, "s");
    await waitFor("the save dialog", async () => (await windowTitles(pid)).includes("Save"));
    // Real key presses into the dialog's name field, whose suggested name is
    // selected up to its extension: a whole path, then Enter.
    await typeIntoDialog(pid, "Save", `${path.join(dir, "Scenario")}\n`);
    const saved = await waitFor("the save", async () => {
      const s = await shown(driver);
      return existsSync(file) && s.name === "Scenario.tsrl" && s;
    });
    assert.deepEqual(saved.tabs, ["Untitled", "Scenario.tsrl"]);
    await waitFor("the window named after the file", async () => (await windowTitles(pid)).join() === "Scenario.tsrl — Tessarel");
    const texts = savedTexts(file);
    assert.deepEqual(texts.slice(0, 3), [english, hebrew, arabic]);
    await shot(app, "3-saved");
  });

  it("4. a kill -9 one autosave pace after typing: the untitled work comes back unsaved, the saved one with what autosave wrote", { timeout: 120000 }, async () => {
    const { driver } = app;
    await driver.executeScript(
      `localStorage.setItem("tessarel.autosave", arguments[0]);
       window.dispatchEvent(new StorageEvent("storage", { key: "tessarel.autosave" }));`,
      JSON.stringify({ on: true, pace: "eager" }),
    );
    await chord(driver, Key.CONTROL, Key.END);
    await type(driver, autosaved);
    await waitFor("the quiet save", async () => savedTexts(file).includes(autosaved) && (await shown(driver)).name === "Scenario.tsrl", 20000);

    await chord(driver, Key.CONTROL, "n");
    await waitFor("the second new document", async () => (await shown(driver)).tabs.length === 3 && documentHasKeys(driver));
    await type(driver, untitledText);
    const kept = await waitFor(
      "the copy of the untitled document",
      async () => {
        const names = copies(home);
        return names.length === 1 && readFileSync(path.join(recoveryFolder(home), names[0]), "utf8").includes(untitledText) && names;
      },
      20000,
    );
    await shot(app, "4a-before-the-kill");
    await crash(app);

    app = await startApp({ home, cwd: dir });
    const restarted = app.driver;
    const offer = await waitFor("the offer of the copy", () => shownCard(restarted));
    assert.deepEqual(offer, {
      title: "Unsaved work was left behind",
      rows: ["Untitled"],
      buttons: ["Not now", "Discard", "Bring it back"],
    });
    // The offer is a card of the stack: its width (as laid out, whatever
    // its arrival's scale) within the card's 400 px and the recovery card's
    // 460 px, and the card's own title, message and button metrics.
    const card = await restarted.executeScript(`
      const c = document.querySelector(".modal-card");
      const s = getComputedStyle(c);
      const t = getComputedStyle(c.querySelector(".modal-title"));
      const m = getComputedStyle(c.querySelector(".modal-msg"));
      const buttons = Array.from(c.querySelectorAll(".modal-actions button"));
      const b = getComputedStyle(buttons[0]);
      return {
        width: c.offsetWidth, padding: s.padding,
        title: [t.fontSize, t.fontWeight, t.marginBottom], message: [m.fontSize, m.lineHeight, m.marginBottom],
        buttons: buttons.map((el) => el.offsetHeight), button: [b.paddingLeft, b.fontSize, b.fontWeight],
        gap: buttons[1].offsetLeft - buttons[0].offsetLeft - buttons[0].offsetWidth,
      };`);
    assert.ok(card.width >= 400 && card.width <= 460, `the offer is ${card.width} px wide`);
    assert.deepEqual({ ...card, width: undefined }, {
      width: undefined, padding: "22px 22px 18px",
      title: ["15px", "700", "8px"], message: ["13px", "20.15px", "20px"],
      buttons: [32, 32, 32], button: ["15px", "12.5px", "600"], gap: 8,
    });
    await shot(app, "4b-offer");
    await chooseInCard(restarted, "Bring it back");
    const back = await waitFor("the copy to come back", async () => {
      const s = await shown(restarted);
      return s?.name === "Untitled•" && s;
    });
    assert.deepEqual(back.paragraphs.map((p) => p.text), [untitledText]);
    await waitFor("the copy forgotten", async () => !copies(home).includes(kept[0]));
    // The saved document came back with the session, as autosave wrote it.
    const tab = await waitFor("the saved document's tab", async () => {
      const tabs = await restarted.findElements(By.css(".document-tab"));
      for (const t of tabs) if ((await t.getText()) === "Scenario.tsrl") return t;
      return null;
    });
    await tab.click();
    const reopened = await waitFor("the saved document", async () => {
      const s = await shown(restarted);
      return s?.name === "Scenario.tsrl" && s.sheets >= 3 && s;
    });
    assert.ok(reopened.paragraphs.some((p) => p.text.endsWith(autosaved)), "what autosave wrote is in the reopened document");
    await shot(app, "4c-after-the-restart");
  });

  it("5. exports the PDF with Ctrl+P through the save dialog: its text holds the Hebrew words in logical order and the English ones", { timeout: 90000 }, async () => {
    const { driver } = app;
    const [pid] = programsOf(home);
    const pages = (await shown(driver)).sheets;
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p")).click();
    await chord(driver, Key.CONTROL, "p");
    await waitFor("the PDF's save dialog", async () => (await windowTitles(pid)).includes("Save"));
    const pdf = path.join(dir, "Scenario.pdf");
    await typeIntoDialog(pid, "Save", `${path.join(dir, "Scenario")}\n`);
    await waitFor("the PDF", async () => existsSync(pdf) && (await windowTitles(pid)).length === 1, 60000);
    await waitFor("the PDF written whole", async () => {
      try {
        return /^Pages:\s+\d+/m.test(await runGroup("pdfinfo", [pdf]));
      } catch {
        return false;
      }
    });
    pdfPages = Number(/^Pages:\s+(\d+)/m.exec(await runGroup("pdfinfo", [pdf]))[1]);
    editorPages = pages;
    // pdftotext marks direction with invisible controls; the words are what count.
    const words = (await runGroup("pdftotext", [pdf, "-"])).replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, "");
    assert.ok(words.includes(hebrew), "the Hebrew words in logical order");
    assert.ok(words.includes(english), "the English words");
    await shot(app, "5-pdf-exported");
  });

  // The window (WebKit) draws each line a whole number of pixels high, the
  // printing browser (Chromium) keeps the fraction: unfitted, each page's
  // last line would spill onto a page of its own.
  it("5b. the PDF has the page count the editor shows", () => {
    assert.equal(pdfPages, editorPages);
  });

  it("6. with the interface in Hebrew the chrome runs right to left, the page frame left to right, and notices read in Hebrew", { timeout: 60000 }, async () => {
    const { driver } = app;
    // Nothing unsaved may hold the reload: the brought-back document is closed unsaved.
    const untitled = await waitFor("the brought-back tab", async () => {
      for (const t of await driver.findElements(By.css(".document-tab"))) if ((await t.getText()).startsWith("Untitled")) return t;
      return null;
    });
    await untitled.click();
    await waitFor("the brought-back document", async () => (await shown(driver)).name === "Untitled•");
    await chord(driver, Key.CONTROL, "w");
    await waitFor("the close question", async () => (await shownCard(driver))?.title === "Unsaved changes");
    await chooseInCard(driver, "Discard");
    await waitFor("one tab left", async () => (await shown(driver))?.tabs.join() === "Scenario.tsrl");

    await driver.executeScript(`localStorage.setItem("tessarelLanguage", "he");`);
    await driver.navigate().refresh();
    await waitFor("the page in Hebrew", () =>
      driver.executeScript("return !!window.__TESSAREL__ && document.documentElement.lang === 'he' && document.documentElement.dir === 'rtl'"),
    );
    await waitFor("the saved document again", async () => (await shown(driver))?.name === "Scenario.tsrl");
    const look = await driver.executeScript(`
      const dir = (s) => { const el = document.querySelector(s); return el && getComputedStyle(el).direction; };
      return {
        html: [document.documentElement.lang, document.documentElement.dir],
        tabs: dir(".documents"),
        head: dir(".document:not([hidden]) .document-head"),
        zoom: dir(".zoom-bar"),
        frame: dir(".document:not([hidden]) .page-frame"),
        page: dir(".document:not([hidden]) .ProseMirror"),
        // The zoom bar mirrored: its controls at the window's left end,
        // zoom out right of zoom in, the level leftmost.
        zoomMirrored: (() => {
          const at = (s) => document.querySelector(".zoom-bar " + s).getBoundingClientRect();
          const bar = document.querySelector(".zoom-bar").getBoundingClientRect();
          return at(".zoom-out").left > at(".zoom-in").left && at(".zoom-level").right < bar.left + bar.width / 2;
        })(),
      };`);
    assert.deepEqual(look, { html: ["he", "rtl"], tabs: "rtl", head: "rtl", zoom: "rtl", frame: "ltr", page: "ltr", zoomMirrored: true });

    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p")).click();
    await chord(driver, Key.CONTROL, "s");
    const notice = await waitFor("the notice of the save", () =>
      driver.executeScript(`return Array.from(document.querySelectorAll(".notices .notice:not(.opening) .notice-text"), (n) => n.textContent)[0] ?? null`),
    );
    // The file's name is a left-to-right run isolated inside the Hebrew sentence.
    assert.equal(notice, inHebrew("Saved {file}").replace("{file}", "\u2068Scenario.tsrl\u2069"));
    await shot(app, "6-hebrew-interface");
  });

  it("7. quitting with unsaved changes asks; after Discard the next start offers nothing back", { timeout: 60000 }, async () => {
    const { driver } = app;
    await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p")).click();
    await waitFor("the document to take the keys", () => documentHasKeys(driver));
    await chord(driver, Key.CONTROL, "n");
    await waitFor("a new document", async () => (await shown(driver)).tabs.length === 2 && documentHasKeys(driver));
    await type(driver, "Words that are thrown away");
    await waitFor("the unsaved mark", async () => (await shown(driver)).name === `${inHebrew("Untitled")}•`);
    await waitFor("its copy kept", async () => copies(home).length === 1, 20000);
    const [pid] = programsOf(home);
    const title = `${inHebrew("Untitled")} • — Tessarel`;
    assert.deepEqual(await windowTitles(pid), [title]);
    await x11(["close", String(pid), title]);
    const asked = await waitFor("the close question", () => shownCard(driver));
    assert.deepEqual(asked, { title: inHebrew("Unsaved changes"), rows: [], buttons: ["Cancel", "Discard", "Save"].map(inHebrew) });
    await shot(app, "7a-quit-asks");
    // The window may be gone before the answer to this click is sent.
    await chooseInCard(driver, inHebrew("Discard")).catch(() => {});
    await waitFor("the program to end", async () => programsOf(home).length === 0);
    await app.close().catch(() => {});
    assert.deepEqual(copies(home), []);

    app = await startApp({ home, cwd: dir });
    const again = await waitFor("the next start's document", async () => {
      const s = await shown(app.driver);
      return s?.name === "Scenario.tsrl" && s;
    });
    assert.deepEqual(again.tabs, ["Scenario.tsrl"]);
    assert.equal(await shownCard(app.driver), null);
    await shot(app, "7b-next-start");
  });
});
