// LyX documents shipped by Debian read as documents: each is read into the
// editor, drawn on its sheets, saved as .tsrl and opened again, exported to
// LaTeX and printed to PDF through the real native command (the test
// build's loopback bridge, the real headless Chromium); the drawn page is
// read from the DOM and the PDF by poppler's pdftotext.
import { after, before, test } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

const lyxRoot = "/usr/share/lyx";
let opened;
let page;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-lyx-e2e-"));
  opened = await openBridgedPage("lyx-page", { viewport: { width: 1200, height: 900 } });
  page = opened.page;
  page.setDefaultTimeout(120000);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// ------------------------------------------------------------ the LyX file

/// The insets of one kind in a LyX text, each as its lines up to its end.
function insets(text, kind) {
  const lines = text.split("\n");
  const out = [];
  for (let i = 0; i < lines.length; i++) {
    if (!lines[i].startsWith(`\\begin_inset ${kind}`)) continue;
    const body = [];
    let depth = 0;
    for (let j = i + 1; j < lines.length; j++) {
      if (lines[j].startsWith("\\begin_inset")) depth++;
      if (lines[j].startsWith("\\end_inset") && depth-- === 0) break;
      body.push(lines[j]);
    }
    out.push(body);
  }
  return out;
}

/// A LyX text without the insets of one kind.
function withoutInsets(text, kind) {
  const out = [];
  let depth = 0;
  for (const line of text.split("\n")) {
    if (depth === 0 && line.startsWith(`\\begin_inset ${kind}`)) depth = 1;
    else if (depth > 0 && line.startsWith("\\begin_inset")) depth++;
    else if (depth > 0 && line.startsWith("\\end_inset")) depth--;
    else if (depth === 0) out.push(line);
  }
  return out.join("\n");
}

/// An inset's text as LyX keeps it: its plain lines, `\backslash` as "\".
const insetText = (body) =>
  body.filter((l) => !/^\\(begin|end)_layout|^status |^\s*$/.test(l)).map((l) => (l === "\\backslash" ? "\\" : l)).join("").trim();

/// What a reader of the file expects, taken from the file itself.
function expectations(file) {
  const text = readFileSync(join(lyxRoot, file), "utf8");
  const preamble = /\\begin_preamble\n([\s\S]*?)\\end_preamble/.exec(text)?.[1] ?? "";
  // The body's own words, joined as LyX splits them over lines, without
  // blanks: a manual may quote a line of its preamble in its text.
  const bodyWords = withoutInsets(text.slice(text.indexOf("\\begin_body")), "Index").split("\n")
    .map((l) => (l === "\\backslash" ? "\\" : l.startsWith("\\") ? "" : l)).join("").replace(/\s+/g, "");
  // The words of the text outside raw TeX as well: a manual names the
  // commands it shows in raw TeX.
  const proseWords = withoutInsets(withoutInsets(text.slice(text.indexOf("\\begin_body")), "Index"), "ERT").split("\n")
    .map((l) => (l === "\\backslash" ? "\\" : l.startsWith("\\") ? "" : l)).join("").replace(/\s+/g, "");
  return {
    text,
    proseWords,
    // The preamble's statements long enough not to be words of the text.
    preambleLines: preamble.split("\n").map((l) => l.trim())
      .filter((l) => /^\\[A-Za-z@]+[{[]/.test(l) && l.length >= 16 && !bodyWords.includes(l.replace(/\s+/g, ""))),
    // Index entries with a sub-entry: "term ! sub" reads as no sentence.
    indexEntries: insets(text, "Index").map(insetText).filter((e) => e.includes("!") && !e.includes("\\") && !bodyWords.includes(e.replace(/\s+/g, ""))),
    indexCount: insets(text, "Index").length,
    pageBreaks: insets(text, "Newpage").length,
    shortcuts: insets(text, "Info").filter((b) => b.some((l) => /^type\s+"shortcuts?"/.test(l))).length,
    amsLogos: insets(text, "ERT").map(insetText).filter((t) => t === "\\AmS").length,
  };
}

// ------------------------------------------------------------ the page

async function load(file) {
  await page.goto(`${opened.origin}/`);
  await page.waitForFunction(() => window.lyxTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((t) => window.lyxTest.load(t), readFileSync(join(lyxRoot, file), "utf8"));
  return page.evaluate(() => window.lyxTest.settled());
}

/// What the page draws: its visible text outside raw TeX boxes,
/// unreadable formulas and the printed lists (an index prints the terms
/// its entries gather), and the counts of what it marks.
function drawn() {
  return page.evaluate(() => {
    const root = document.querySelector(".ProseMirror");
    const apart = ".inset-ert, .doc-ert-inline, .katex-error, .doc-printed";
    const words = [];
    // Formulas draw in the shadow roots of their renders: the text is read through them.
    const read = (from) => {
      for (const n of from.childNodes) {
        if (n.nodeType === Node.TEXT_NODE) {
          const el = n.parentElement ?? n.parentNode.host;
          if (!el || el.closest(apart) || !el.checkVisibility()) continue;
          words.push(n.data);
        } else if (n.nodeType === Node.ELEMENT_NODE) read(n.shadowRoot ?? n);
      }
    };
    read(root);
    // The copies of footnotes set at the pages' feet draw the same marks
    // again; the document's own are counted.
    const own = (sel) => [...root.querySelectorAll(sel)].filter((e) => !e.closest(".page-notes"));
    const count = (sel) => own(sel).length;
    const errors = [...root.querySelectorAll(".katex-error"), ...[...root.querySelectorAll(".math-core")].flatMap((r) => [...(r.shadowRoot?.querySelectorAll(".katex-error") ?? [])])];
    const listed = [...root.querySelectorAll(".doc-printed")].filter((e) => e.checkVisibility()).map((e) => e.innerText);
    return {
      text: words.join(""),
      listsText: listed.join(" "),
      index: count(".doc-index"),
      pageBreaks: count(".doc-pagebreak"),
      pageBreakWords: own(".doc-pagebreak").filter((b) => b.innerText.trim() !== "").length,
      ertInline: own(".doc-ert-inline").map((e) => e.getAttribute("data-tex")),
      ertInlineOutsideTables: own(".doc-ert-inline").filter((e) => !e.closest("table")).map((e) => e.getAttribute("data-tex")),
      ertBlocks: count(".inset-ert"),
      logos: own(".doc-logo").map((e) => e.getAttribute("data-name")),
      shortcuts: own(".doc-shortcut").map((e) => e.textContent),
      macrosShown: [...root.querySelectorAll(".inset-macros")].filter((e) => e.checkVisibility()).length,
      // A formula the renderer could not draw: its colour and its reason.
      errors: errors.map((e) => ({ color: getComputedStyle(e).color, text: getComputedStyle((e.getRootNode().host ?? e).closest("p, h1, h2, h3, h4, li, td, div") ?? root).color, reason: e.title })),
      errorSources: errors.map((e) => e.textContent),
      // Spelling and grammar marks inside raw TeX.
      proofedTex: root.querySelectorAll(":is(.inset-ert, .doc-ert-inline) :is([class*=writing], [class*=spell], [class*=lint])").length,
    };
  });
}

// pdftotext marks direction with invisible controls; the words are what count.
const pdfText = (file, pageNo) =>
  execFileSync("pdftotext", [...(pageNo ? ["-f", String(pageNo), "-l", String(pageNo)] : []), "-layout", file, "-"], { encoding: "utf8", timeout: 60000, maxBuffer: 1 << 28 })
    .replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, "");
const squeeze = (s) => s.replace(/\s+/g, " ");

async function checkDocument(file, { tsrl = true } = {}) {
  const want = expectations(file);
  const sheets = await load(file);
  assert.ok(sheets > 0);
  const d = await drawn();
  const body = squeeze(d.text);

  // The preamble is the document's, kept for the export and drawn nowhere.
  assert.equal(d.macrosShown, 0, "the macros block is not drawn");
  for (const line of want.preambleLines) assert.ok(!body.includes(squeeze(line)), `preamble line drawn: ${line}`);
  // Index entries are marks, their words not in the sentence.
  assert.equal(d.index, want.indexCount, "one mark per index entry");
  for (const entry of want.indexEntries) assert.ok(!body.includes(squeeze(entry)), `index words in the text: ${entry}`);
  // Page breaks are breaks, with no words.
  assert.equal(d.pageBreaks, want.pageBreaks);
  assert.equal(d.pageBreakWords, 0);
  assert.ok(!/Page break/.test(body), "no page break words");
  // Logos and shortcuts.
  assert.equal(d.logos.filter((n) => n === "AmS").length, want.amsLogos);
  assert.ok(!body.includes("\\AmS"));
  assert.equal(d.shortcuts.length, want.shortcuts);
  for (const keys of d.shortcuts) assert.ok(keys.trim() !== "", "a shortcut shows its keys");
  // Raw TeX is apart and not proofed; unreadable formulas are quiet.
  assert.equal(d.proofedTex, 0);
  for (const e of d.errors) {
    assert.equal(e.color, e.text, "an unreadable formula has the text's colour");
    assert.ok(e.reason.trim() !== "", "its reason is on hover");
  }

  // The PDF: the same, read by pdftotext.
  const dest = join(work, `${file.replace(/\W+/g, "-")}.pdf`);
  // The place the export dialog would have answered.
  await opened.bridge.choose(dest);
  assert.equal(await page.evaluate((p) => window.lyxTest.exportPdf(p), dest), true, JSON.stringify(await page.evaluate(() => window.lyxTest.told)));
  const html = await page.evaluate(() => window.lyxTest.html());
  assert.ok(!/#cc0000|rgb\(204,\s*0,\s*0\)/i.test(html.slice(html.indexOf("<body"))), "no renderer red in the printed page");
  const printed = squeeze(pdfText(dest));
  for (const line of want.preambleLines) assert.ok(!printed.includes(squeeze(line)), `preamble line printed: ${line}`);
  for (const entry of want.indexEntries) assert.ok(!printed.includes(squeeze(entry)), `index words printed: ${entry}`);
  // A page break prints no words: any "Page break" printed is the printed
  // lists' own (an index term, a heading in the contents).
  const times = (text, words) => text.split(words).length - 1;
  assert.equal(times(printed, "Page break"), times(squeeze(d.listsText), "Page break"), "page break words printed");
  assert.ok(!printed.includes("\\AmS"));
  const framed = d.errorSources.join("\n");
  for (const tex of d.ertInline) {
    if (tex.trim().length < 4 || framed.includes(tex.trim()) || want.proseWords.includes(tex.replace(/\s+/g, ""))) continue;
    assert.ok(!printed.includes(squeeze(tex).trim()), `raw TeX printed: ${tex}`);
  }

  if (!tsrl) return;
  // Saved as .tsrl and opened again, nothing of it is lost; the LaTeX
  // export keeps the preamble, the index, the breaks and the raw TeX.
  await page.evaluate(() => window.lyxTest.saveAndOpen());
  await page.evaluate(() => window.lyxTest.settled());
  const again = await drawn();
  assert.deepEqual(
    { index: again.index, breaks: again.pageBreaks, ert: again.ertInline, blocks: again.ertBlocks, logos: again.logos, shortcuts: again.shortcuts },
    { index: d.index, breaks: d.pageBreaks, ert: d.ertInline, blocks: d.ertBlocks, logos: d.logos, shortcuts: d.shortcuts },
  );
  const latex = await page.evaluate(() => window.lyxTest.latex());
  // Every index entry's term reaches the export (the words of its first
  // level, as LaTeX writes them); the export does not write the inline
  // content of table cells' index entries yet, so those are left out here.
  const indexed = (latex.match(/\\index\{[^}]*/g) ?? []).join("\n");
  const terms = await page.evaluate(() => [...document.querySelectorAll(".doc-index")].filter((e) => !e.closest("table")).map((e) => e.getAttribute("data-term")));
  for (const term of terms.filter((t) => /^[A-Za-z][A-Za-z ]{3,}$/.test(t))) assert.ok(indexed.includes(`\\index{${term}`), `index entry exported: ${term}`);
  assert.ok(terms.length === 0 || indexed !== "");
  assert.equal((latex.match(/\\(newpage|clearpage|cleardoublepage)\b/g) ?? []).length >= want.pageBreaks, true);
  // Tables the export does not write yet take their cells' raw TeX with
  // them (the export says so); every other piece is written as it is.
  for (const tex of d.ertInlineOutsideTables) assert.ok(latex.includes(tex), `raw TeX exported: ${tex}`);
  assert.ok(d.ertInline.length === 0 || d.ertInlineOutsideTables.length > 0);
  return { sheets, printed, dest, d };
}

test("Math.lyx reads as a document on the page, in the PDF, in a save and in the LaTeX export", { timeout: 300000 }, async () => {
  const { dest, d, printed } = await checkDocument("doc/Math.lyx");
  // The document opens with its title, on the sheet and on the PDF's first page.
  const first = await page.evaluate(() =>
    [...document.querySelectorAll(".ProseMirror :is(p, h1, h2, h3, h4, h5, h6)")].find((e) => e.checkVisibility() && e.textContent.trim())?.textContent ?? "");
  assert.equal(first, "LyX's detailed Math manual");
  assert.ok(printed.trim().startsWith("LyX's detailed Math manual"), printed.slice(0, 80));
  assert.equal(d.logos.filter((n) => n === "AmS").length, 4);
  assert.ok(d.shortcuts.includes("Ctrl+M"), `math-mode shows its keys: ${d.shortcuts.slice(0, 5)}`);
  assert.ok(!squeeze(d.text).includes("with the shortcut or by"));
  assert.ok(d.ertInline.length > 10, `raw TeX in lines is drawn apart: ${d.ertInline.length}`);
  // Equations are numbered once: the formula library numbers no rows of
  // its own, on the page or in the printed page, and the page shows the
  // numbers LaTeX gives the rows of the gather example (10 and 11) and the
  // subequations (20a and 20b), read off LaTeX's PDF of the manual.
  assert.equal(await page.evaluate(() => document.querySelectorAll(".ProseMirror .eqn-num").length), 0, "no row numbered by the formula library");
  assert.ok(!/class="[^"]*\beqn-num\b/.test(await page.evaluate(() => window.lyxTest.html())), "no row numbered by the formula library in the printed page");
  const shownNumbers = await page.evaluate(() => [...document.querySelectorAll(".ProseMirror .eq-num")].map((e) => e.textContent));
  for (const number of ["(10)", "(11)", "(20a)", "(20b)"]) assert.ok(shownNumbers.includes(number), `the page shows ${number}: ${shownNumbers}`);
  // Each page break ends its PDF page: the text after it starts a page.
  const after = await page.evaluate(() =>
    [...document.querySelectorAll(".doc-pagebreak")].map((b) => {
      // Past the page's end drawn after the break (with the notes set at that page's foot).
      let next = b.nextElementSibling;
      while (next?.matches(".page-gap, .page-notes, .page-notes-end")) next = next.nextElementSibling;
      return next?.textContent?.trim().slice(0, 24) ?? "";
    }),
  );
  const pages = Number(/^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [dest], { encoding: "utf8" }))[1]);
  const starts = [];
  for (let n = 1; n <= pages; n++) starts.push(squeeze(pdfText(dest, n)).trim());
  for (const head of after.filter((h) => h.length >= 8)) {
    // Before the words: the page's number, and a heading's number (drawn by the page, not in its text).
    assert.ok(starts.some((s) => s.replace(/^(\d+(\.\d+)* )+/, "").startsWith(squeeze(head).slice(0, 12))), `a PDF page starts with "${head}"`);
  }
});

test("UserGuide.lyx reads as a document", { timeout: 300000 }, async () => {
  await checkDocument("doc/UserGuide.lyx");
});

test("he/Intro.lyx reads as a document", { timeout: 200000 }, async () => {
  await checkDocument("doc/he/Intro.lyx");
});

test("examples/amsart-test.lyx reads as a document", { timeout: 200000 }, async () => {
  await checkDocument("examples/amsart-test.lyx");
});
