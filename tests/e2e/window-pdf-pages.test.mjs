// The real window: the PDF that Ctrl+P writes is the pages the window
// shows. For the tour (the document the program opens with) and for a real
// LyX manual, the PDF has as many pages as the window has sheets, and each
// PDF page begins and ends with the words its sheet begins and ends with
// (read by poppler's pdftotext). The window draws the document's Latin text
// in the face the application ships for Georgia, letters and digits alike,
// and every face the page declares can be loaded.
import assert from "node:assert/strict";
import { existsSync, mkdtempSync, realpathSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, afterEach, before, describe, it } from "./limits.mjs";
import { By, Key } from "selenium-webdriver";
import { answerCard, programsOf, runGroup, startApp, typeIntoDialog, waitFor, windowTitles } from "./window-harness.mjs";

const mathManual = "/usr/share/lyx/doc/Math.lyx";

// Letters and digits, as both sides read them; a soft hyphen joins.
const words = (text) => text.replace(/\u00ad/g, "").split(/[^\p{L}\p{N}]+/u).filter(Boolean);

// The shown document's sheet count once its pages have settled: the faces
// loaded, and neither the sheets, nor the page ends drawn in the text (the
// editor draws those of far pages in later passes), nor the formulas still
// to be drawn (those the formula library cannot draw stay so) changing for
// 4 s.
async function settledSheets(driver, limit) {
  let last = "";
  let since = Date.now();
  return waitFor(
    "the document's pages to settle",
    async () => {
      const now = await driver.executeScript(`
        const doc = document.querySelector(".document:not([hidden])");
        const view = doc && doc.querySelector(".ProseMirror");
        if (!view || document.fonts.status !== "loaded") return null;
        const undrawn = [...view.querySelectorAll(".math-inline, .math-block")].filter((f) => !f.shadowRoot?.querySelector(".katex")).length;
        // Where each page ends, not only how many: a later pass can move a
        // page end across a block and keep the count.
        const ends = [...view.querySelectorAll(".page-gap")].map((g) => Math.round(g.offsetTop)).join(",");
        return { sheets: doc.querySelectorAll(".page-sheet:not(.leaving)").length, ends, undrawn };`);
      const key = JSON.stringify(now);
      if (key !== last) [last, since] = [key, Date.now()];
      return now && now.sheets > 1 && Date.now() - since >= 4000 && now.sheets;
    },
    limit,
  );
}

// The text of each sheet, in reading order: the document's text split at
// the editor's page ends. A displayed formula the editor cut between two
// of its rows, and a block taller than a sheet, end one sheet and begin the
// next; their own text is left out and those ends are not compared (which of its rows a reader of the
// PDF's text finds on which page is the PDF's business). Left out, as the
// printed page leaves them out: the sheets and line numbers drawn behind
// the text, what a formula keeps for assistive technology and for editing,
// notes to the writer, raw TeX (in a box of its own or in a line, where
// the printed page keeps its room but draws nothing), the BibTeX box,
// the notes' end marks and the insets' markers (buttons of the screen's
// alone). Kept, as the printed page keeps them: the numbers,
// references and citations the sheet draws before an element's text.
//
// A page whose last line holds a formula (a fraction in the sentence, a
// displayed formula's number) is marked `formulaEnd`: the PDF's text gives
// that line's words in the order of their heights on the paper, so the
// formula's letters may come after the line's last word. A page whose
// first letters are a formula's is marked `formulaStart`, with that
// formula's words in `formulaHead`.
const sheetTexts = (driver) =>
  driver.executeScript(`
    const view = document.querySelector(".document:not([hidden]) .ProseMirror");
    const skip = ".page-sheets, .line-numbers, .katex-mathml, .math-edit-input, .inset-note, .inset-ert, .doc-ert-inline, " +
      ".inset-bibliography, .page-note-end, .figure-grip, .column-grip, .inset-marker, .page-notes";
    // The footnotes set at a sheet's foot: they end that sheet, on paper too.
    // Their words with what the sheet draws before an element (a reference's number).
    const drawnText = (el) => {
      let out = "";
      for (const c of el.childNodes) out += c.nodeType === 3 ? c.data : c.nodeType === 1 && getComputedStyle(c).display !== "none" ? drawnBefore(c) + drawnText(c) : "";
      return out;
    };
    const notesOf = (n) => Array.from(n.querySelectorAll(":scope > .page-notes .page-note"), (note) =>
      " " + note.querySelector(".page-note-mark").textContent + " " + drawnText(note.querySelector(".page-note-body"))).join("");
    const formulas = ".math-inline, .math-block, .katex";
    const last = [];
    const first = [];
    const startsInFormula = [];
    const firstFormula = [];
    const pages = [{ text: "", cutStart: false, cutEnd: false, formulaEnd: false }];
    const tops = Array.from(document.querySelectorAll(".document:not([hidden]) .page-sheet:not(.leaving)"), (s) => s.getBoundingClientRect().top);
    // Every element and text in order, a formula's drawing read through the
    // shadow root of its render; what \`accept\` rejects is left out whole.
    // The parent of a node, past the shadow root a formula's drawing is in;
    // the nearest ancestor matching a selector, on either side of it.
    const up = (n) => n.parentElement ?? n.parentNode?.host ?? null;
    const closest = (n, sel) => { for (let e = n; e; e = up(e)) if (e.matches(sel)) return e; return null; };
    const walk = function* (node, accept) {
      for (const c of (node.shadowRoot ?? node).childNodes) {
        if (c.nodeType !== 1 && c.nodeType !== 3) continue;
        if (accept(c) === NodeFilter.FILTER_REJECT) continue;
        yield c;
        if (c.nodeType === 1) yield* walk(c, accept);
      }
    };
    const walker = {
      acceptNode: (n) => {
        if (n.nodeType !== 1) return NodeFilter.FILTER_ACCEPT;
        // A block that runs across sheets with no page end in it (one taller
        // than a sheet) ends one sheet and begins the next at each sheet it
        // reaches; as for a cut formula, its text and those ends are left out.
        // A page gap itself stands across the sheets' edges, and is a page end.
        const across = n.parentElement === view && !n.matches(".page-sheets, .page-gap") && !n.querySelector(".page-gap")
          ? (() => { const r = n.getBoundingClientRect(); return tops.filter((t) => t > r.top + 1 && t < r.bottom - 1).length; })()
          : 0;
        if (n.classList.contains("page-split-formula") || across > 0) {
          for (let i = 0; i < Math.max(1, across); i++) {
            pages[pages.length - 1].cutEnd = true;
            pages.push({ text: "", cutStart: true, cutEnd: false, formulaEnd: false });
          }
          return NodeFilter.FILTER_REJECT;
        }
        if (!n.matches(skip) && getComputedStyle(n).display !== "none") return NodeFilter.FILTER_ACCEPT;
        // What is left out still ends the sheets it runs across.
        for (const _ of n.querySelectorAll(".page-gap")) pages.push({ text: "", cutStart: false, cutEnd: false, formulaEnd: false });
        return NodeFilter.FILTER_REJECT;
      },
    };
    // What the sheet draws before an element's own text (a section's
    // number, a reference, a citation) prints too: the computed content's
    // strings and attributes, in their order. A footnote's marker is the
    // screen's alone.
    const drawnBefore = (n) => {
      if (n.matches(".inset-footnote")) return "";
      const content = getComputedStyle(n, "::before").content;
      if (!content || content === "none" || content === "normal") return "";
      let out = "";
      for (const m of content.matchAll(/"((?:[^"\\\\]|\\\\.)*)"|attr\\(([\\w-]+)\\)/g)) {
        out += m[1] !== undefined
          ? m[1].replace(/\\\\([0-9a-fA-F]{1,6}) ?|\\\\(.)/g, (_, hex, ch) => (hex ? String.fromCodePoint(parseInt(hex, 16)) : ch))
          : (n.getAttribute(m[2]) ?? "");
      }
      return out;
    };
    for (const n of walk(view, walker.acceptNode)) {
      if (n.nodeType === 1) {
        if (n.classList.contains("inset-footnote")) {
          const page = pages[pages.length - 1];
          (page.marks ??= []).push(n.querySelector(":scope > .inset-marker")?.textContent ?? "");
        }
        if (n.classList.contains("page-gap")) {
          pages[pages.length - 1].text += notesOf(n);
          pages.push({ text: "", cutStart: false, cutEnd: false, formulaEnd: false });
        } else if (n.classList.contains("page-notes-end")) pages[pages.length - 1].text += notesOf(n);
        else if (getComputedStyle(n).display !== "inline") pages[pages.length - 1].text += " ";
        pages[pages.length - 1].text += drawnBefore(n);
      } else if (/[\\p{L}\\p{N}]/u.test(n.data)) {
        const i = pages.length - 1;
        pages[i].text += n.data;
        pages[i].formulaEnd = closest(up(n), formulas) !== null;
        // The words of the formula a page begins with.
        const formula = closest(up(n), ".math-inline, .math-block");
        if (startsInFormula[i] === undefined) firstFormula[i] = pages[i].formulaEnd ? formula : null;
        if (formula && firstFormula[i] === formula) pages[i].formulaHead = (pages[i].formulaHead ?? "") + " " + n.data;
        startsInFormula[i] ??= pages[i].formulaEnd;
        last[pages.length - 1] = n;
        first[pages.length - 1] ??= n;
      } else pages[pages.length - 1].text += n.data;
    }
    // The words of the formulas on a page's first line, one text of the
    // formula at a time: a script set above the line (the "2" of a square)
    // comes out of the PDF's text before the line, as a footnote's mark does.
    first.forEach((n, i) => {
      const range = document.createRange();
      range.selectNodeContents(n);
      const line = Array.from(range.getClientRects())[0];
      let block = up(n);
      while (block !== view && getComputedStyle(block).display === "inline") block = up(block);
      if (!line || block === view) return;
      for (const f of block.querySelectorAll(formulas)) {
        const r = f.getBoundingClientRect();
        if (r.height === 0 || r.top >= line.bottom - 1 || r.bottom <= line.top + 1) continue;
        for (const t of walk(f, () => NodeFilter.FILTER_ACCEPT)) if (t.nodeType === 3) (pages[i].headScripts ??= []).push(...t.data.split(/\s+/).filter(Boolean));
      }
    });
    // A last word outside a formula whose line holds one: the line is the
    // last box of its text, and a formula of the same block stands beside it.
    last.forEach((n, i) => {
      if (!n || pages[i].formulaEnd) return;
      const range = document.createRange();
      range.selectNodeContents(n);
      const line = Array.from(range.getClientRects()).at(-1);
      let block = up(n);
      while (block !== view && getComputedStyle(block).display === "inline") block = up(block);
      if (!line || block === view) return;
      pages[i].formulaEnd = Array.from(block.querySelectorAll(formulas)).some((f) => {
        const r = f.getBoundingClientRect();
        return r.height > 0 && r.top < line.bottom - 1 && r.bottom > line.top + 1;
      });
    });
    pages.forEach((p, i) => { p.formulaStart = startsInFormula[i] === true; });
    return pages;`);

// The PDF's pages as pdftotext reads them, each without its folio: in the
// order of the page's lines from top to bottom, as a reader sees where a
// page begins and ends (its reading order would take a table or a formula
// set beside the text as a column of its own, read after the folio).
async function pdfPageWords(pdf) {
  const text = await runGroup("pdftotext", ["-layout", "-enc", "UTF-8", pdf, "-"], 60000);
  const pages = text.split("\f");
  if (pages.at(-1).trim() === "") pages.pop();
  return pages.map((page, i) => {
    const w = words(page);
    if (w.at(-1) === String(i + 1)) w.pop();
    return w;
  });
}

// Ctrl+P in the shown document, the path typed into the save dialog;
// resolves once the PDF is there whole.
async function exportWithCtrlP(app, pdf) {
  const { driver } = app;
  const [pid] = programsOf(app.home);
  await driver.findElement(By.css(".document:not([hidden]) .ProseMirror p")).click();
  await driver.actions().keyDown(Key.CONTROL).sendKeys("p").keyUp(Key.CONTROL).perform();
  await waitFor("the PDF's save dialog", async () => (await windowTitles(pid)).includes("Save"));
  await typeIntoDialog(pid, "Save", `${pdf.replace(/\.pdf$/, "")}\n`);
  await waitFor("the PDF", async () => existsSync(pdf) && (await windowTitles(pid)).length === 1, 150000);
  return waitFor(
    "the PDF written whole",
    async () => {
      try {
        return Number(/^Pages:\s+(\d+)/m.exec(await runGroup("pdfinfo", [pdf]))?.[1] ?? 0);
      } catch {
        return 0;
      }
    },
    20000,
  );
}

// A sheet that begins with a formula begins with the same letters as its
// page, but the PDF's text runs together the glyphs of a formula that
// touch on one line (a base and its exponent: the sheet's "4x" and "2"
// come out "4x2"): the page's first word is then the sheet's first words
// joined.
const runsTogether = (sheetWords, word) => {
  let joined = "";
  for (const part of sheetWords.slice(0, 4)) {
    joined += part;
    if (joined === word) return true;
    if (!word.startsWith(joined)) return false;
  }
  return false;
};

// Where the sheets and the PDF's pages part: the pages whose first or last
// word differ, as "page N: sheet a…b, PDF c…d". A sheet that ends inside a
// formula, or in a line that holds one, has its end told by the next
// page's first word: the order in which a formula's letters come out of
// the PDF's text is the layout's (a matrix reads row by row there, column
// by column in the drawing; a fraction's numerator can come after the
// line's words).
// A sheet that begins with a formula may begin its page with its first words run together (`runsTogether`),
// or with any word of that formula: the PDF's text reads a line from its highest glyph, and a script
// set above the formula's first letters (the "0,5" of "(…)^{0,5}") comes out first.
function partings(sheets, printed) {
  const out = [];
  for (let i = 0; i < Math.min(sheets.length, printed.length); i++) {
    const s = words(sheets[i].text);
    // A footnote's mark, or a formula's script, stands above its line, and
    // pdftotext reads those of a page's first line before that line.
    const marks = new Set([...(sheets[i].marks ?? []), ...(sheets[i].headScripts ?? [])]);
    let lead = 0;
    while (lead < printed[i].length && marks.has(printed[i][lead])) lead++;
    const p = lead > 0 && printed[i][lead] === s[0] ? printed[i].slice(lead) : printed[i];
    const first = sheets[i].cutStart || s.length === 0 || s[0] === p[0] || (sheets[i].formulaStart && p.length > 0 && (runsTogether(s, p[0]) || words(sheets[i].formulaHead ?? "").includes(p[0])));
    const last = sheets[i].cutEnd || (sheets[i].formulaEnd && i + 1 < sheets.length) || s.length === 0 || s.at(-1) === p.at(-1);
    if (!first || !last) out.push(`page ${i + 1}: sheet ${s[0]}…${s.at(-1)}, PDF ${p[0]}…${p.at(-1)}`);
  }
  return out;
}

describe("the PDF is the pages in the window", { timeout: 600000 }, () => {
  let dir;
  let app;
  before(() => {
    dir = realpathSync(mkdtempSync(path.join(tmpdir(), "tessarel-pdf-pages-")));
  });
  afterEach(async () => {
    await app?.close();
    app = null;
  });
  after(() => rmSync(dir, { recursive: true, force: true }));

  it("draws the tour's Latin letters and digits in the shipped text face, and every declared face loads", { timeout: 90000 }, async () => {
    app = await startApp({ cwd: dir });
    const { driver } = app;
    await settledSheets(driver, 60000);
    // Loading every declared face takes a while on a busy machine: the
    // script has the rest of the test's time, not the harness's 15 s.
    await driver.manage().setTimeouts({ script: 60000 });
    const faces = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const p = Array.from(document.querySelectorAll(".document:not([hidden]) .ProseMirror p")).find((p) => /[A-Za-z]{4}/.test(p.textContent));
        // The width of a sample set in the paragraph's own font, and in
        // each face alone: the face that draws it gives the same width.
        const probe = (family, text) => {
          const s = document.createElement("span");
          s.style.cssText = "position:fixed;left:-9999px;white-space:pre;font-size:40px";
          s.style.fontFamily = family;
          s.textContent = text;
          p.append(s);
          const w = s.getBoundingClientRect().width;
          s.remove();
          return w;
        };
        const own = getComputedStyle(p).fontFamily;
        await document.fonts.load("40px Gelasio", "Sphinx 0123456789");
        const failed = [];
        for (const face of document.fonts) {
          try { await face.load(); } catch { failed.push(face.family + " " + face.weight + " " + face.style); }
        }
        const sample = { letters: "Sphinx of black quartz, judge my vow", digits: "0123456789" };
        const out = { failed };
        for (const [name, text] of Object.entries(sample)) {
          out[name] = { page: probe(own, text), shipped: probe("Gelasio", text), hebrewFace: probe('"Frank Ruehl CLM"', text) };
        }
        return out;
      })().then(done, (e) => done({ error: String(e) }));`);
    assert.deepEqual(faces.failed, [], "every face the page declares loads");
    for (const name of ["letters", "digits"]) {
      const { page, shipped, hebrewFace } = faces[name];
      assert.ok(Math.abs(page - shipped) < 0.5, `the ${name} are drawn in the shipped face (${page} against ${shipped})`);
      assert.ok(Math.abs(page - hebrewFace) > 2, `the ${name} are not drawn in a Hebrew face (${page} against ${hebrewFace})`);
    }
  });

  for (const [name, args, limit] of [
    ["the tour", [], 60000],
    ["Math.lyx", [mathManual], 200000],
  ]) {
    it(`prints ${name} on as many pages as it has sheets, each page beginning and ending as its sheet does`, { timeout: 290000 }, async () => {
      if (args.length) assert.ok(existsSync(mathManual), `${mathManual} is installed (lyx-common)`);
      app = await startApp({ args, cwd: dir });
      // The manual keeps the look it is read with.
      if (args.length) await answerCard(app.driver, "Open it as the classic editor set it?", "Tessarel's look", 60000);
      const sheets = await settledSheets(app.driver, limit);
      const shown = await sheetTexts(app.driver);
      assert.equal(shown.length, sheets, "the text has a page end between every two sheets");
      const pdf = path.join(dir, `${name.replace(/\W+/g, "-")}.pdf`);
      const pages = await exportWithCtrlP(app, pdf);
      const printed = await pdfPageWords(pdf);
      assert.equal(printed.length, pages);
      assert.equal(pages, sheets, "the PDF has a page for every sheet");
      assert.deepEqual(partings(shown, printed), [], "every page begins and ends with its sheet's words");
    });
  }
});
