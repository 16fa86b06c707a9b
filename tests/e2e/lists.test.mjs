// The printed lists in Debian's Chromium, with real layout, on the page the
// PDF export uses, against the real native commands (the test build's
// loopback bridge): a contents or index row prints the number of the sheet
// its entry is drawn on, follows it when the pages settle after an edit, a
// press on a row goes to its entry, a long list breaks between its rows
// across sheets and prints so in the PDF (judged by poppler's pdftotext),
// and an empty list says so.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let page;
let origin;
let bridge;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-lists-e2e-"));
  opened = await openBridgedPage("pdf-page", { viewport: { width: 1200, height: 900 } });
  ({ origin, page, bridge } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (t) => ({ type: "text", text: t });
const para = (...content) => ({ type: "paragraph", content: content.map((c) => (typeof c === "string" ? text(c) : c)) });
const section = (t) => ({ type: "heading", attrs: { layout: "Section", level: 2 }, content: [text(t)] });
const pagebreak = { type: "pagebreak" };
const term = (t, more = {}) => ({ type: "indexentry", attrs: { term: t, ...more } });
const filler = (i) => para(`Filler paragraph ${i} holds a line of words, and then another line of words to take its room on the sheet.`);

async function fresh(content) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((c) => window.pdfTest.load(c), content);
  await page.evaluate(() => window.pdfTest.settled());
}

// The number of the drawn sheet whose box holds an element's top, read
// from the sheets themselves, for each element `selector` finds.
const sheetsOf = (selector) =>
  page.evaluate((sel) => {
    const root = document.querySelector(".page-frame > .page");
    const sheets = [...root.querySelectorAll(".page-sheet")].map((s) => ({ box: s.getBoundingClientRect(), n: s.querySelector(".page-sheet-number").textContent }));
    return [...root.querySelectorAll(sel)].map((el) => {
      const top = el.getBoundingClientRect().top;
      return sheets.find((s) => top >= s.box.top - 1 && top <= s.box.bottom + 1)?.n ?? null;
    });
  }, selector);

const shown = (selector) => page.evaluate((sel) => [...document.querySelectorAll(sel)].map((el) => el.textContent), selector);

// Waits until the elements `selector` finds show `want` (the lists follow once the pages settle).
async function showing(selector, want) {
  await page
    .waitForFunction(([sel, w]) => JSON.stringify([...document.querySelectorAll(sel)].map((el) => el.textContent)) === w, [selector, JSON.stringify(want)], { timeout: 15000 })
    .catch(async (e) => {
      throw new Error(`${e.message}: ${selector} shows ${JSON.stringify(await shown(selector))}, not ${JSON.stringify(want)}`);
    });
}

describe("printed lists", { timeout: 240000 }, () => {
  it("print the page of the sheet each entry is drawn on, forced page breaks included", { timeout: 90000 }, async () => {
    await fresh([
      { type: "contents", attrs: { of: "sections" } },
      { type: "indexlist" },
      section("Tides"),
      para("The word ", term("tide"), " on the first page."),
      pagebreak,
      section("Currents"),
      pagebreak,
      section("Waves"),
      para("Twice ", term("tide"), " and ", term("tide"), " on the third page, and ", term("swell", { see: "waves" }), "."),
    ]);
    await showing(".doc-contents-page", ["1", "2", "3"]);
    assert.deepEqual(await sheetsOf(".doc-h"), ["1", "2", "3"]);
    // Pages 1, 3 and 3: each page once, in order; a "see" adds no page.
    assert.deepEqual(await shown(".doc-index-term"), ["swell", "tide"]);
    assert.deepEqual(await shown(".doc-index-pages"), ["", "1, 3"]);
    assert.deepEqual(await shown(".doc-index-sends"), ["see waves"]);
  });

  it("follow a heading to the next sheet once the pages settle after text is typed above it", { timeout: 90000 }, async () => {
    await fresh([{ type: "contents" }, section("Start"), ...Array.from({ length: 14 }, (_, i) => filler(i)), section("Last"), para("The end.")]);
    await page.evaluate(() => window.pdfTest.settled());
    const before = await sheetsOf(".doc-h");
    await showing(".doc-contents-page", before);
    // Lines typed into the first paragraph, until the last heading is drawn on another sheet.
    await page.click(".page-frame > .page p:nth-of-type(1)");
    await page.keyboard.press("End");
    let now = before;
    for (let i = 0; i < 60 && now[1] === before[1]; i++) {
      await page.keyboard.press("Enter");
      await page.keyboard.type(`Added line ${i}.`);
      await page.evaluate(() => window.pdfTest.settled());
      now = await sheetsOf(".doc-h");
    }
    assert.equal(now[0], before[0]);
    assert.equal(Number(now[1]), Number(before[1]) + 1, `the last heading moved from sheet ${before[1]} to ${now[1]}`);
    await showing(".doc-contents-page", now);
  });

  it("go to the entry of a pressed row: the caret there, the pane scrolled to it", { timeout: 90000 }, async () => {
    await fresh([
      { type: "contents" },
      { type: "indexlist" },
      section("First"),
      ...Array.from({ length: 40 }, (_, i) => filler(i)),
      section("Far away"),
      para("Here stands ", term("anchor"), " at last."),
    ]);
    await page.evaluate(() => window.pdfTest.settled());
    const far = (await sheetsOf(".doc-h"))[1];
    assert.ok(Number(far) >= 3, `the far heading is on sheet ${far}`);
    await showing(".doc-contents-page", ["1", far]);
    const caretAndView = () =>
      page.evaluate(() => {
        const view = window.pdfTest.ops.view;
        const { $from } = view.state.selection;
        const pane = document.querySelector(".editor-wrap").getBoundingClientRect();
        const caret = view.coordsAtPos(view.state.selection.from);
        return { block: $from.parent.textContent, offset: $from.parentOffset, after: $from.nodeAfter?.type.name ?? null, inView: caret.top >= pane.top && caret.bottom <= pane.bottom };
      });
    await page.click(".doc-contents-row:nth-child(2) .doc-contents-text");
    await page.waitForFunction(() => {
      const pane = document.querySelector(".editor-wrap").getBoundingClientRect();
      const h = [...document.querySelectorAll(".doc-h")].at(-1).getBoundingClientRect();
      return h.top >= pane.top && h.bottom <= pane.bottom;
    });
    assert.deepEqual(await caretAndView(), { block: "Far away", offset: 0, after: "text", inView: true });
    // Back to the top, then the index row.
    await page.evaluate(() => document.querySelector(".editor-wrap").scrollTo({ top: 0 }));
    await page.click(".doc-index-row .doc-index-term");
    await page.waitForFunction(() => {
      const pane = document.querySelector(".editor-wrap").getBoundingClientRect();
      const e = document.querySelector(".page-frame > .page p .doc-index").getBoundingClientRect();
      return e.top >= pane.top && e.bottom <= pane.bottom;
    });
    // Just before the entry, which is an atom with no text of the paragraph's own.
    assert.deepEqual(await caretAndView(), { block: "Here stands  at last.", offset: "Here stands ".length, after: "indexentry", inView: true });
  });

  it("break a contents list of 50 rows between rows across two sheets, and print it so in the PDF", { timeout: 120000 }, async () => {
    // Each row with its room above and below: 50 fill more than one sheet and less than two.
    const names = Array.from({ length: 50 }, (_, i) => `Topic${i + 1}z`);
    await fresh([{ type: "contents" }, ...names.map(section)]);
    await showing(".doc-contents-text", names);
    const rows = await page.evaluate(() => {
      const root = document.querySelector(".page-frame > .page");
      const sheets = [...root.querySelectorAll(".page-sheet")].map((s) => s.getBoundingClientRect());
      return [...root.querySelectorAll(".doc-contents-row")].map((r) => {
        const box = r.getBoundingClientRect();
        const on = sheets.findIndex((s) => box.top >= s.top - 1 && box.bottom <= s.bottom + 1);
        return { sheet: on + 1, split: r.classList.contains("page-split-row") };
      });
    });
    // Every row lies whole on one sheet; the list runs over two, split once, before the row that starts the second.
    assert.ok(rows.every((r) => r.sheet >= 1), `a row lies across a sheet's end: ${JSON.stringify(rows)}`);
    const onFirst = rows.filter((r) => r.sheet === 1).length;
    assert.ok(onFirst > 20 && onFirst < 50, `${onFirst} rows on the first sheet`);
    assert.deepEqual([...new Set(rows.map((r) => r.sheet))], [1, 2]);
    assert.deepEqual(rows.map((r, i) => (r.split ? i : null)).filter((i) => i !== null), [onFirst]);

    const dest = join(work, "contents.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "contents.tsrl"), dest), true);
    // The PDF's first two pages hold the rows the two sheets hold, each row
    // whole; the headings themselves follow the list on the second.
    const words = (n) => execFileSync("pdftotext", ["-f", String(n), "-l", String(n), dest, "-"], { encoding: "utf8", timeout: 20000 }).match(/Topic\d+z/g) ?? [];
    assert.deepEqual(words(1), names.slice(0, onFirst));
    assert.deepEqual(words(2).slice(0, 50 - onFirst), names.slice(onFirst));
    assert.equal(words(2)[50 - onFirst], names[0]);
  });

  it("set the footnote of a sheet that ends inside a list at that sheet's foot, and print it on that page", { timeout: 120000 }, async () => {
    const names = Array.from({ length: 50 }, (_, i) => `Topic${i + 1}z`);
    const note = { type: "footnote", content: [text("Noted on the first sheet.")] };
    await fresh([para("Before", note, " the list."), { type: "contents" }, ...names.map(section)]);
    await showing(".doc-contents-text", names);
    const drawn = await page.evaluate(() => {
      const root = document.querySelector(".page-frame > .page");
      const sheets = [...root.querySelectorAll(".page-sheet")].map((s) => s.getBoundingClientRect());
      const rows = [...root.querySelectorAll(".doc-contents-row")].map((r) => r.getBoundingClientRect());
      return [...root.querySelectorAll(".page-note")].map((n) => {
        const box = n.getBoundingClientRect();
        const on = sheets.findIndex((s) => box.top >= s.top && box.bottom <= s.bottom);
        return {
          sheet: on + 1,
          held: n.closest(".page-split-notes, .page-notes-end, .page-gap")?.className.split(" ")[0] ?? null,
          // Below the first sheet's last row, clear of every row.
          belowRows: rows.filter((r) => r.bottom <= sheets[0].bottom).every((r) => r.bottom <= box.top + 0.5),
          overRow: rows.some((r) => r.top < box.bottom - 0.5 && r.bottom > box.top + 0.5),
        };
      });
    });
    assert.deepEqual(drawn, [{ sheet: 1, held: "page-split-notes", belowRows: true, overRow: false }]);

    const dest = join(work, "contents-note.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "contents-note.tsrl"), dest), true);
    const pageText = (n) => execFileSync("pdftotext", ["-f", String(n), "-l", String(n), dest, "-"], { encoding: "utf8", timeout: 20000 });
    const pages = Number(/^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [dest], { encoding: "utf8", timeout: 20000 }))[1]);
    assert.equal(pages, await page.evaluate(() => document.querySelectorAll(".page-frame > .page .page-sheet").length));
    const onFirst = (pageText(1).match(/Topic\d+z/g) ?? []).length;
    assert.ok(pageText(1).includes("Noted on the first sheet."), "the note prints on the first page");
    assert.ok(!pageText(2).includes("Noted on the first sheet."), "and nowhere else");
    assert.ok(onFirst > 20 && onFirst < 50, `${onFirst} rows on the first page`);
  });

  it("say so when there is nothing to list", { timeout: 90000 }, async () => {
    await fresh([para("No headings, no marked words, no symbols."), { type: "contents" }, { type: "indexlist" }, { type: "nomenclist" }]);
    assert.deepEqual(await shown(".doc-printed-empty"), [
      "Nothing to list yet.",
      "Nothing is indexed yet. Mark a word with Index entry first.",
      "No symbols recorded yet.",
    ]);
  });
});
