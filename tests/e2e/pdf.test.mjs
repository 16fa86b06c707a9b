// Export PDF end to end: a document laid out on its sheets in Debian's
// Chromium, its export page built by the page and printed by the real
// native command (through the test build's loopback bridge), which runs the
// real headless Chromium confined; the PDF is judged by poppler's pdfinfo
// and pdftotext.
import { after, before, test } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let bridge;
let origin;
let page;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-pdf-e2e-"));
  opened = await openBridgedPage("pdf-page", { viewport: { width: 1200, height: 900 } });
  ({ origin, page, bridge } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (t) => [{ type: "text", text: t }];
const para = (t, layout = "Standard") => ({ type: "paragraph", attrs: { layout }, content: text(t) });
const english =
  "The export prints the document as the editor lays it out, page by page, with its formulas drawn by the same library " +
  "that draws them on the screen, so that what the writer sees is what the reader gets.";
const hebrew = "שלום לכולם, זהו מסמך בעברית עם נוסחאות ומילים באנגלית כמו export בתוכו, כדי לבדוק את סדר המילים.";

/// Three pages: English, Hebrew and formulas, with or without a title.
function threePages(withTitle) {
  const blocks = withTitle ? [para("Notes on Export", "Title")] : [];
  for (let i = 0; i < 13; i++) {
    blocks.push(para(`${i + 1}. ${english}`));
    blocks.push(para(hebrew));
    blocks.push({ type: "paragraph", content: [...text("Inline "), { type: "math_inline", attrs: { tex: "e^{i\\pi}+1=0" } }, ...text(" and after.")] });
    blocks.push({ type: "math_display", attrs: { tex: "\\int_0^1 x^2\\,dx = \\frac{1}{3}" } });
  }
  return blocks;
}

async function fresh(content) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((c) => window.pdfTest.load(c), content);
  return page.evaluate(() => window.pdfTest.settled());
}

// The words of page 1 as poppler places them: their boxes in points.
const boxes = (file) =>
  [...execFileSync("pdftotext", ["-bbox", "-f", "1", "-l", "1", file, "-"], { encoding: "utf8", timeout: 20000 }).matchAll(
    /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g,
  )].map(([, x0, y0, x1, y1, word]) => ({ word, x0: Number(x0), y0: Number(y0), x1: Number(x1), y1: Number(y1) }));
const pdfinfo = (file) => execFileSync("pdfinfo", [file], { encoding: "utf8", timeout: 20000 });
const pdfPages = (file) => Number(/^Pages:\s+(\d+)/m.exec(pdfinfo(file))[1]);
const pdfTitle = (file) => /^Title:\s+(.*)$/m.exec(pdfinfo(file))?.[1];
// pdftotext marks direction with invisible controls; the words are what count.
const pdfText = (file) => execFileSync("pdftotext", [file, "-"], { encoding: "utf8", timeout: 20000 }).replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, "");

test("a three-page document prints with the editor's page count, its title and its Hebrew in logical order", { timeout: 90000 }, async () => {
  const pages = await fresh(threePages(true));
  assert.equal(pages, 3, "the fixture fills three pages in the editor");
  const dest = join(work, "with title.pdf");
  await bridge.choose(dest);
  assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "paper.tsrl"), dest), true);
  assert.deepEqual(await page.evaluate(() => window.pdfTest.told), [
    { kind: "info", text: "Rendering PDF…" },
    { kind: "success", text: "Exported with title.pdf", action: "Open" },
  ]);
  assert.equal(pdfPages(dest), pages);
  assert.equal(pdfTitle(dest), "Notes on Export");
  const words = pdfText(dest);
  // Each run of Hebrew between the Latin word and the punctuation reads in
  // logical order (a visual order would reverse the letters: "םולש").
  for (const run of ["שלום לכולם", "זהו מסמך בעברית עם נוסחאות ומילים באנגלית כמו", "כדי לבדוק את סדר המילים"])
    assert.ok(words.includes(run), `"${run}" in ${JSON.stringify(words.slice(0, 600))}`);
  assert.ok(!words.includes("םולש"));
  // The formulas are drawn by the renderer, their letters in the text.
  assert.ok(words.includes("Inline eiπ + 1 = 0 and after."), "the inline formula inside its sentence");
  assert.ok(words.includes("∫") && words.includes("x2 dx ="), "the displayed formula");
  assert.ok(words.includes("The export prints the document"));
});

test("without a title paragraph the PDF is titled by its save name", { timeout: 90000 }, async () => {
  await fresh(threePages(false));
  const dest = join(work, "Lecture 4.pdf");
  await bridge.choose(dest);
  assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, null), dest), true);
  assert.equal(pdfTitle(dest), "Lecture 4");
});

test("chosen pages are checked on the page and kept in the file", { timeout: 90000 }, async () => {
  await fresh(threePages(true));
  const refused = join(work, "refused.pdf");
  assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, null, "7"), refused), false);
  assert.deepEqual(await page.evaluate(() => window.pdfTest.told), [{ kind: "error", text: "That leaves no pages — the document has 3." }]);
  assert.equal(existsSync(refused), false);

  const dest = join(work, "two.pdf");
  await bridge.choose(dest);
  assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, null, "2-"), dest), true);
  assert.equal(pdfPages(dest), 2);
  assert.ok(!pdfText(dest).includes("Notes on Export"), "the first page is gone");
});

test("the export page carries the formula faces inlined and no address outside itself", { timeout: 60000 }, async () => {
  await fresh(threePages(true));
  const html = await page.evaluate(() => window.pdfTest.html("fallback"));
  const body = html.slice(html.indexOf("<body"));
  const faces = html.match(/@font-face\{[^}]*font-family:"?KaTeX_[^}]*\}/g) ?? [];
  assert.equal(faces.length, 20);
  for (const face of faces) assert.match(face, /src:url\(data:font\/woff2;base64,[A-Za-z0-9+/=]+\) format\("woff2"\)\}?$/);
  // Every address is a data URL (or a fragment inside one).
  assert.deepEqual(html.match(/url\(\s*(?!["']?data:|%23)[^)]{0,60}/g) ?? [], []);
  assert.ok(body.startsWith('<body data-theme="light">'), body.slice(0, 80));
  assert.equal((body.match(/class="export-page-end"/g) ?? []).length, 2, "the editor's two page ends");
  assert.deepEqual(body.match(/contenteditable|page-sheet|page-gap|ProseMirror|transform: scale|math-core-caret|math-core-box|<textarea|content-visibility|contain-intrinsic/g) ?? [], []);
  // Every formula of the fixture drawn: 13 inline and 13 displayed.
  assert.equal((body.match(/class="katex"/g) ?? []).length, 26);
});

test("printing the window hides the chrome and the zoom, keeping the pages", { timeout: 60000 }, async () => {
  await fresh(threePages(true));
  const look = () =>
    page.evaluate(() => ({
      tabs: getComputedStyle(document.querySelector(".documents")).display,
      head: getComputedStyle(document.querySelector(".document-head")).display,
      sheets: getComputedStyle(document.querySelector(".page-sheets")).display,
      position: getComputedStyle(document.querySelector(".page-frame > .page")).position,
      background: getComputedStyle(document.body).backgroundColor,
    }));
  const screen = await look();
  assert.notEqual(screen.tabs, "none");
  await page.emulateMedia({ media: "print" });
  try {
    assert.deepEqual(await look(), { tabs: "none", head: "none", sheets: "none", position: "static", background: "rgb(255, 255, 255)" });
  } finally {
    await page.emulateMedia({ media: "screen" });
  }
});

test("the printed page draws every block as tall and every line as long as the sheet does", { timeout: 90000 }, async () => {
  // Definitions one a line in a program listing, words with the letter pairs a face may join
  // (fi, fl, ff), and runs of blanks: each is drawn as typed on the sheet.
  const definitions = Array.from({ length: 12 }, (_, i) => `\\newcommand{\\v${"abcdefghijkl"[i]}}{\\mathbf{${"abcdefghijkl"[i]}}}`).join("\n");
  const joined = "The official fluffy affidavit of the fifty fjords, filed in the office of affluent flyers, sufficed.";
  const content = [
    { type: "code_block", content: text(definitions) },
    para(joined),
    para(`${joined}   Three blanks before this,    and four before that. ${joined}`),
  ];
  await fresh(content);
  const html = await page.evaluate(() => window.pdfTest.html(null));
  // The blocks' heights and the right ends of their lines, at the page's scale.
  const shape = (root) =>
    page.evaluate((sel) => {
      const box = document.querySelector(sel);
      const zoom = box.getBoundingClientRect().width / box.offsetWidth;
      // The text's left edge: inside the sheet's margins, or the paper's.
      const left = box.getBoundingClientRect().left + parseFloat(getComputedStyle(box).paddingLeft) * zoom;
      const range = document.createRange();
      return Array.from(box.children)
        .filter((el) => !el.matches(".page-sheets, .page-gap, .export-page-end, .ProseMirror-widget"))
        .map((el) => {
          const lines = new Map();
          const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
          for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            range.selectNodeContents(n);
            for (const r of range.getClientRects()) {
              if (!r.width) continue;
              const top = Math.round((r.top - box.getBoundingClientRect().top) / zoom);
              lines.set(top, Math.max(lines.get(top) ?? 0, (r.right - left) / zoom));
            }
          }
          return { height: el.getBoundingClientRect().height / zoom, ends: [...lines.values()] };
        });
    }, root);
  const sheet = await shape(".page-frame > .page");
  await page.emulateMedia({ media: "print" });
  try {
    await page.setContent(html);
    await page.waitForFunction(() => document.documentElement.dataset.fitted === "1");
    const printed = await shape(".export-frame > .page");
    assert.equal(printed.length, sheet.length);
    assert.ok(sheet[0].ends.length >= 12, `the definitions take a line each (${sheet[0].ends.length} lines)`);
    sheet.forEach((s, i) => {
      const p = printed[i];
      assert.ok(Math.abs(p.height - s.height) < 0.5, `block ${i + 1} is ${p.height} px high printed, ${s.height} px on the sheet`);
      assert.equal(p.ends.length, s.ends.length, `block ${i + 1}'s lines`);
      p.ends.forEach((end, k) => assert.ok(Math.abs(end - s.ends[k]) < 0.5, `block ${i + 1}, line ${k + 1} ends at ${end} printed, ${s.ends[k]} on the sheet`));
    });
  } finally {
    await page.emulateMedia({ media: "screen" });
  }
});

test("a formula wider than the line is cut at the text's edge and shrinks no page of the PDF", { timeout: 120000 }, async () => {
  const body = [para(english), para(english), para(english)];
  const wide = { type: "math_display", attrs: { tex: `x = ${Array.from({ length: 90 }, (_, i) => `a_{${i}}`).join(" + ")}` } };
  const printed = {};
  for (const [name, content] of [["plain", body], ["wide", [...body, wide]]]) {
    await fresh(content);
    const dest = join(work, `${name}.pdf`);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, null), dest), true);
    printed[name] = boxes(dest).filter((b) => b.word === "export" || b.word === "editor");
  }
  assert.ok(printed.plain.length >= 6, "the words are found");
  // The same words stand at the same places, in the same size.
  assert.deepEqual(
    printed.wide.map((b) => [b.word, ...[b.x0, b.y0, b.x1, b.y1].map((v) => Math.round(v * 10) / 10)]),
    printed.plain.map((b) => [b.word, ...[b.x0, b.y0, b.x1, b.y1].map((v) => Math.round(v * 10) / 10)]),
  );
});

test("numbers the page draws from the counters print too: a section's number and a reference to it", { timeout: 90000 }, async () => {
  const content = [
    { type: "heading", attrs: { level: 2, label: "sec:first" }, content: text("First Section") },
    para(english),
    { type: "heading", attrs: { level: 2, label: "sec:second" }, content: text("Second Section") },
    { type: "paragraph", content: [...text("As shown in Section "), { type: "ref", attrs: { target: "sec:first", kind: "ref" } }, ...text(", all is well.")] },
  ];
  await fresh(content);
  // The sheet draws them, the counters having numbered the blocks.
  assert.deepEqual(
    await page.evaluate(() => [...document.querySelectorAll(".page-frame > .page .doc-h, .page-frame > .page .doc-ref")].map((el) => getComputedStyle(el, "::before").content)),
    ['"1\u2003"', '"2\u2003"', '"1"'],
  );
  const dest = join(work, "numbers.pdf");
  await bridge.choose(dest);
  assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, null), dest), true);
  const words = pdfText(dest).replace(/\s+/g, " ");
  for (const want of ["1 First Section", "2 Second Section", "As shown in Section 1, all is well."]) assert.ok(words.includes(want), `"${want}" in ${JSON.stringify(words)}`);
});

test("a long displayed formula prints in the lines it was broken into, each inside the text's width", { timeout: 120000 }, async () => {
  const chain = Array.from({ length: 16 }, (_, i) => `q_{${i}}+r_{${i}}`).join("=");
  await fresh([para(english), { type: "math_display", attrs: { tex: chain } }]);
  assert.match(await page.evaluate(() => document.querySelector(".math-block").getAttribute("aria-label")), /^\\begin\{aligned\}/);
  const dest = join(work, "lines.pdf");
  assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, null), dest), true);
  const words = boxes(dest);
  const prose = words.filter((b) => /^[a-z,.]+$/i.test(b.word) && b.word.length > 2);
  const textLeft = Math.min(...prose.map((b) => b.x0));
  // The default page has equal side margins: the text ends as far from the right edge as it begins from the left.
  const pageWidth = Number(/^Page size:\s+([\d.]+)/m.exec(pdfinfo(dest))[1]);
  const textRight = pageWidth - textLeft;
  assert.ok(Math.max(...prose.map((b) => b.x1)) <= textRight + 1);
  const below = Math.max(...prose.map((b) => b.y1));
  const formula = words.filter((b) => b.y0 > below);
  assert.ok(formula.length > 0, "the formula's glyphs are found");
  for (const b of formula) assert.ok(b.x0 >= textLeft - 1 && b.x1 <= textRight + 1, `${b.word} at ${b.x0}..${b.x1} outside ${textLeft}..${textRight}`);
  // Its lines stand one below the other.
  const lines = new Set(formula.map((b) => Math.round(b.y1 / 6)));
  assert.ok(lines.size >= 3, `${lines.size} lines`);
});

test("a two-sided document prints the editor's pages, each beginning and ending with the words its sheet does, the left-hand ones shifted as on the sheets", { timeout: 120000 }, async () => {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  const blocks = Array.from({ length: 30 }, (_, i) => para(`${i + 1}. ${english}`));
  await page.evaluate((c) => window.pdfTest.load(c, { twoSided: true, margins: { top: 25, bottom: 25, left: 20, right: 40 } }), blocks);
  const pages = await page.evaluate(() => window.pdfTest.settled());
  assert.ok(pages >= 3, `${pages} pages in the editor`);
  // The editor's sheets: the first and last word drawn on each, and the left edge of its text.
  const sheets = await page.evaluate(() => {
    const el = document.querySelector(".page-frame > .page");
    const box = el.getBoundingClientRect();
    const zoom = box.width / el.offsetWidth;
    const step = parseFloat(getComputedStyle(el).getPropertyValue("--page-h")) + 28;
    const out = [];
    const range = document.createRange();
    const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      if (n.parentElement.closest(".page-sheets, .page-cover, [contenteditable=false]")) continue;
      for (const m of n.textContent.matchAll(/[\p{L}\p{N}]+/gu)) {
        range.setStart(n, m.index);
        range.setEnd(n, m.index + m[0].length);
        const r = range.getClientRects()[0];
        if (!r) continue;
        const sheet = Math.floor((r.top - box.top) / zoom / step);
        out[sheet] ??= { first: m[0], last: m[0], left: Infinity };
        out[sheet].last = m[0];
        out[sheet].left = Math.min(out[sheet].left, (r.left - box.left) / zoom);
      }
    }
    return out;
  });
  const dest = join(work, "two-sided.pdf");
  await bridge.choose(dest);
  assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "two-sided.tsrl"), dest), true);
  assert.equal(pdfPages(dest), pages);
  const printed = [];
  for (let k = 1; k <= pages; k++) {
    const words = execFileSync("pdftotext", ["-layout", "-f", String(k), "-l", String(k), dest, "-"], { encoding: "utf8", timeout: 20000 }).match(/[\p{L}\p{N}]+/gu) ?? [];
    // The page's number, printed at its foot, is not text of the document.
    if (words[words.length - 1] === String(k)) words.pop();
    printed.push({ first: words[0], last: words[words.length - 1] });
  }
  assert.deepEqual(printed, sheets.map(({ first, last }) => ({ first, last })));
  // The left-hand page's text starts further right by the difference of the margins, on the sheet and on paper.
  const shift = Math.round((40 * 96) / 25.4) - Math.round((20 * 96) / 25.4);
  assert.ok(Math.abs(sheets[1].left - sheets[0].left - shift) < 1.5, `sheet 2 starts ${sheets[1].left - sheets[0].left} px further right`);
  const leftOn = (k) =>
    Math.min(...[...execFileSync("pdftotext", ["-bbox", "-f", String(k), "-l", String(k), dest, "-"], { encoding: "utf8", timeout: 20000 }).matchAll(/<word xMin="([\d.]+)"/g)].map((m) => Number(m[1])));
  assert.ok(Math.abs(((leftOn(2) - leftOn(1)) * 96) / 72 - shift) < 2, `PDF page 2 starts ${((leftOn(2) - leftOn(1)) * 96) / 72} px further right`);
});

// Words in reading rows: the first of the top row and the last of the bottom
// one, the row told by its top (within 3 units), its words by their left.
function endWords(words, rtl) {
  const rows = [];
  for (const w of [...words].sort((a, b) => a.y - b.y || a.x - b.x)) {
    const row = rows[rows.length - 1];
    if (row && w.y - row[0].y < 3) row.push(w);
    else rows.push([w]);
  }
  if (rows.length === 0) return null;
  const inRow = (row) => [...row].sort((a, b) => (rtl ? b.x - a.x : a.x - b.x)).map((w) => w.word);
  return { first: inRow(rows[0])[0], last: inRow(rows[rows.length - 1]).pop() };
}

const hebrewWords = "השועל החום המהיר קופץ מעל הכלב העצל בזמן ששבעה ינשופים חכמים סופרים כוכבים מעל גבעות שקטות".split(" ");
const latinWords = "the quick brown fox jumps over a lazy dog while seven wise owls count stars above quiet hills".split(" ");

for (const { name, rtl } of [
  { name: "a two-column document", rtl: false },
  { name: "a right-to-left two-column document", rtl: true },
]) {
  test(`${name} prints the editor's pages with the same pieces in the same columns, its columns where the sheets draw them`, { timeout: 120000 }, async () => {
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
    await page.evaluate(() => window.tessarelBridge.ready);
    // Paragraphs of varied lengths, so that columns end inside paragraphs;
    // a list among them, split across the columns too.
    const pool = rtl ? hebrewWords : latinWords;
    const mark = (i) => (rtl ? `פסקה${"אבגדהוזחטיכלמנסעפצקרשת"[i % 22]}${"אבגדה"[Math.floor(i / 22)]}` : `Para${i}x`);
    const wordsOf = (i, n) => [mark(i), ...Array.from({ length: n }, (_, k) => pool[(i * 3 + k) % pool.length])].join(" ");
    const block = (i) => ({ type: "paragraph", attrs: rtl ? { dir: "rtl" } : {}, content: [{ type: "text", text: wordsOf(i, 30 + ((i * 17) % 50)) }] });
    const item = (i) => ({ type: "list_item", content: [block(i)] });
    const blocks = [
      ...Array.from({ length: 12 }, (_, i) => block(i)),
      { type: "ordered_list", content: Array.from({ length: 6 }, (_, i) => item(12 + i)) },
      ...Array.from({ length: 24 }, (_, i) => block(18 + i)),
    ];
    await page.evaluate(([c, a]) => window.pdfTest.load(c, a), [blocks, rtl ? { columns: 2, docLanguage: "he" } : { columns: 2 }]);
    const pages = await page.evaluate(() => window.pdfTest.settled());
    assert.ok(pages >= 3, `${pages} pages in the editor`);
    // The editor's sheets: each drawn word with its sheet, its place in the
    // page's pixels and its column (0 the one on the left).
    const drawn = await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const box = el.getBoundingClientRect();
      const zoom = box.width / el.offsetWidth;
      const step = parseFloat(getComputedStyle(el).getPropertyValue("--page-h")) + 28;
      const middle = el.offsetWidth / 2;
      const out = [];
      const range = document.createRange();
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (n.parentElement.closest(".page-sheets, .page-cover, [contenteditable=false]")) continue;
        for (const m of n.textContent.matchAll(/[\p{L}\p{N}]+/gu)) {
          range.setStart(n, m.index);
          range.setEnd(n, m.index + m[0].length);
          const r = range.getClientRects()[0];
          if (!r) continue;
          const y = (r.top - box.top) / zoom;
          const x = (r.left - box.left) / zoom;
          const sheet = Math.floor(y / step);
          out.push({ word: m[0], sheet, column: x + r.width / zoom / 2 < middle ? 0 : 1, x, y: y - sheet * step });
        }
      }
      return { words: out, width: el.offsetWidth };
    });
    const dest = join(work, `columns-${rtl ? "rtl" : "ltr"}.pdf`);
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "columns.tsrl"), dest), true);
    assert.equal(pdfPages(dest), pages);
    const onSheets = [];
    const onPaper = [];
    for (let k = 1; k <= pages; k++) {
      const words = [...execFileSync("pdftotext", ["-bbox", "-f", String(k), "-l", String(k), dest, "-"], { encoding: "utf8", timeout: 20000 }).matchAll(
        /<page width="([\d.]+)"|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)<\/word>/g,
      )];
      const width = Number(words.find((m) => m[1])[1]);
      const printed = words
        .filter((m) => m[2])
        // poppler gives a right-to-left word's letters in the order they stand on the paper.
        .map(([, , x0, y0, x1, word]) => ({ word: word.replace(/[^\p{L}\p{N}]/gu, ""), x: Number(x0), y: Number(y0), mid: (Number(x0) + Number(x1)) / 2 }))
        .map((w) => (/\p{Script=Hebrew}/u.test(w.word) ? { ...w, word: [...w.word].reverse().join("") } : w))
        // The page's number at its foot and the list's numbers are not text
        // the sheet draws (its numbers are the list's markers).
        .filter((w) => /\p{L}/u.test(w.word));
      for (const column of [0, 1]) {
        onSheets.push({ page: k, column, ...endWords(drawn.words.filter((w) => w.sheet === k - 1 && w.column === column), rtl) });
        onPaper.push({ page: k, column, ...endWords(printed.filter((w) => (w.mid < width / 2 ? 0 : 1) === column), rtl) });
      }
      // The columns stand where the sheet draws them: the right one's left
      // edge as far from the left one's as on the sheet.
      const lefts = (list, key, scale) => [0, 1].map((c) => Math.min(...list.filter((w) => key(w) === c).map((w) => w.x)) * scale);
      const sheetLefts = lefts(drawn.words.filter((w) => w.sheet === k - 1), (w) => w.column, 1);
      const paperLefts = lefts(printed, (w) => (w.mid < width / 2 ? 0 : 1), 96 / 72);
      if (sheetLefts.every(Number.isFinite) && paperLefts.every(Number.isFinite) && !rtl)
        assert.ok(Math.abs(paperLefts[1] - paperLefts[0] - (sheetLefts[1] - sheetLefts[0])) < 3, `page ${k}: columns ${paperLefts[1] - paperLefts[0]} px apart on paper, ${sheetLefts[1] - sheetLefts[0]} on the sheet`);
    }
    assert.deepEqual(onPaper, onSheets);
  });
}

// A framed program and a table row, each taller than a page: on paper they
// break where the sheets break them, every numbered line or paragraph on the
// page it stands on in the editor (the row's short cell going on on the
// next page as its sheet shows it, and the short rows after it breaking
// between rows where the sheets break them).
const numbered = (i, n) => para(`Para${i} ${Array.from({ length: n }, (_, k) => latinWords[(i + k) % latinWords.length]).join(" ")}`);
for (const { name, blocks } of [
  {
    name: "a framed program taller than a page",
    blocks: () => [numbered(1, 60), numbered(2, 60), { type: "code_block", attrs: { lang: "python" }, content: text(Array.from({ length: 70 }, (_, i) => `line${i + 1} = ${i + 1}`).join("\n")) }, numbered(3, 40)],
  },
  {
    name: "a table row taller than a page",
    blocks: () => {
      const cell = (from, count) => ({ type: "table_cell", content: Array.from({ length: count }, (_, i) => numbered(from + i, 25)) });
      return [...Array.from({ length: 4 }, (_, i) => numbered(i + 1, 40)), { type: "table", content: [{ type: "table_row", content: [cell(100, 30), cell(200, 5)] }] }, numbered(300, 20)];
    },
  },
  {
    name: "a table with a row taller than a page and short rows after it that a page breaks between",
    blocks: () => {
      const cell = (from, count) => ({ type: "table_cell", content: Array.from({ length: count }, (_, i) => numbered(from + i, 25)) });
      const short = Array.from({ length: 40 }, (_, i) => ({ type: "table_row", content: [cell(400 + i, 1), cell(500 + i, 1)] }));
      return [...Array.from({ length: 4 }, (_, i) => numbered(i + 1, 40)), { type: "table", content: [{ type: "table_row", content: [cell(100, 30), cell(200, 5)] }, ...short] }, numbered(300, 20)];
    },
  },
]) {
  test(`${name} prints each numbered line on the page its sheet draws it on`, { timeout: 120000 }, async () => {
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
    await page.evaluate(() => window.tessarelBridge.ready);
    await page.evaluate((c) => window.pdfTest.load(c, {}), blocks());
    const pages = await page.evaluate(() => window.pdfTest.settled());
    assert.ok(pages >= 2, `${pages} pages in the editor`);
    const marks = /\b(?:line|Para)\d+\b/g;
    const onSheets = await page.evaluate((source) => {
      const el = document.querySelector(".page-frame > .page");
      const box = el.getBoundingClientRect();
      const zoom = box.width / el.offsetWidth;
      const step = parseFloat(getComputedStyle(el).getPropertyValue("--page-h")) + 28;
      const out = [];
      const range = document.createRange();
      const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (n.parentElement.closest(".page-sheets, [contenteditable=false]")) continue;
        for (const m of n.textContent.matchAll(new RegExp(source, "g"))) {
          range.setStart(n, m.index);
          range.setEnd(n, m.index + m[0].length);
          const r = range.getClientRects()[0];
          if (!r) continue;
          const sheet = Math.floor((r.top - box.top) / zoom / step);
          (out[sheet] ??= []).push(m[0]);
        }
      }
      return out.map((list) => (list ?? []).sort());
    }, marks.source);
    const dest = join(work, "tall.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "tall.tsrl"), dest), true);
    assert.equal(pdfPages(dest), pages);
    const onPaper = [];
    for (let k = 1; k <= pages; k++) onPaper.push([...execFileSync("pdftotext", ["-layout", "-f", String(k), "-l", String(k), dest, "-"], { encoding: "utf8", timeout: 20000 }).matchAll(marks)].map((m) => m[0]).sort());
    assert.deepEqual(onPaper, onSheets);
  });
}
