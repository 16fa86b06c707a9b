// The LaTeX text look's own line breaking in Debian's Chromium, with real
// layout: paragraphs set by the total-fit breaker fill their lines exactly,
// the browser draws exactly the lines it was given, switching the look back
// removes every trace, a paragraph with a footnote is left to the browser,
// a figure wrapped at the right narrows only the lines beside it, and the
// pages split a set paragraph at one of its own line ends.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { openBuiltPage } from "./built-page.mjs";

let site;
let origin;
let chromium;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  ({ origin, chromium, page } = site);
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
});

after(async () => {
  await site?.close();
});

const prose =
  "The line breaker of TeX considers a whole paragraph at once. It chooses the breaks whose lines together have " +
  "the least demerits, so that a tight line is not followed by a loose one, and it hyphenates words by the patterns " +
  "that Liang published for American English. Dr. J. Smith wrote about it in the U.S. journal of typography; " +
  "he found that the results were consistently better than those of a simple first-fit method, which fills each " +
  "line as much as it can and leaves the rest to the following lines, however loose they become.";

const text = (t) => ({ type: "text", text: t });
const para = (...content) => ({ type: "paragraph", content: content.map((c) => (typeof c === "string" ? text(c) : c)) });

async function load(content, attrs = {}) {
  await page.evaluate(([c, a]) => window.sheetTest.load(c, a), [content, attrs]);
  // The faces the text asks for may still be loading: the lines are set
  // again when they arrive, and only those lines are the ones to check.
  await page.evaluate(() => document.fonts.ready);
  await settled();
}

// Waits until the page shows the document's look, and the set lines and
// the pages are unchanged over five frames.
const settled = () =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const sheet = document.querySelector(".page-frame > .page");
        // The pages write the look in a pass of their own, held back while a zoom settles.
        const shown = () => sheet.dataset.textLook === (window.sheetTest.ops.view.state.doc.attrs.textLook === "latex" ? "latex" : "tessarel");
        const look = () =>
          `${sheet.dataset.textLook}|${sheet.style.cssText}|` +
          [...document.querySelectorAll(".tex-set, .tex-break, .page-sheet, .page-gap")].map((e) => `${e.className}:${e.style.cssText}`).join("|") +
          [...document.querySelectorAll("[style*='word-spacing']")].map((e) => e.style.wordSpacing).join(",") +
          // A face that arrives later has the lines set again.
          `|${document.fonts.status}:${[...document.fonts].filter((f) => f.status === "loaded").length}`;
        let last = look();
        let same = 0;
        const tick = () => {
          const now = look();
          same = now === last ? same + 1 : 0;
          last = now;
          if (same >= 5 && document.fonts.status === "loaded" && shown()) resolve();
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
  );

async function setLook(look) {
  await page.evaluate((l) => {
    const view = window.sheetTest.ops.view;
    view.dispatch(view.state.tr.setDocAttribute("textLook", l));
  }, look);
  await settled();
}

// The drawn lines of paragraph `index`: the extent of the text's rectangles
// grouped by their tops, with the paragraph's content box.
const drawnLines = (index) =>
  page.evaluate((i) => {
    const p = document.querySelectorAll(".page > p")[i];
    const cs = getComputedStyle(p);
    const box = p.getBoundingClientRect();
    const range = document.createRange();
    const lines = [];
    const walker = document.createTreeWalker(p, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
      for (let k = 0; k < n.length; k++) {
        if (/\s/.test(n.data[k])) continue;
        range.setStart(n, k);
        range.setEnd(n, k + 1);
        const r = range.getBoundingClientRect();
        if (!r.width) continue;
        const line = lines.find((l) => Math.abs(l.top - r.top) < r.height / 2);
        if (line) {
          line.left = Math.min(line.left, r.left);
          line.right = Math.max(line.right, r.right);
        } else lines.push({ top: r.top, bottom: r.bottom, left: r.left, right: r.right });
      }
    }
    lines.sort((a, b) => a.top - b.top);
    return {
      lines,
      // The page is zoomed by a transform: its drawn box is scaled, its padding is not.
      left: box.left + parseFloat(cs.paddingLeft) * (box.width / p.offsetWidth),
      right: box.right - parseFloat(cs.paddingRight) * (box.width / p.offsetWidth),
      set: p.classList.contains("tex-set"),
      breaks: p.querySelectorAll(".tex-break").length,
      spaced: [...p.querySelectorAll("[style*='word-spacing']")].length,
      lastSpaced: (() => {
        const spans = [...p.querySelectorAll("[style*='word-spacing']")];
        const lastBreak = [...p.querySelectorAll(".tex-break")].at(-1);
        return spans.some((s) => lastBreak && lastBreak.compareDocumentPosition(s) & Node.DOCUMENT_POSITION_FOLLOWING);
      })(),
    };
  }, index);

describe("the LaTeX look's own line breaking", { timeout: 60000 }, () => {
  it("sets a paragraph in full lines with per-line word spacing, the last line unstretched", async () => {
    await load([para(prose), para(prose)], { textLook: "latex" });
    const got = await drawnLines(0);
    assert.ok(got.set, "the paragraph is set");
    assert.ok(got.lines.length >= 4, `${got.lines.length} lines`);
    // The browser draws exactly the set lines: one per break widget, and one more.
    assert.equal(got.lines.length, got.breaks + 1);
    assert.ok(got.spaced > 0, "some lines have their word spacing");
    assert.equal(got.lastSpaced, false, "the last line has no word spacing");
    // Every line but the last reaches the right margin; the last stops short of it.
    for (const line of got.lines.slice(0, -1)) {
      assert.ok(Math.abs(line.left - got.left) < 1, `line starts at ${line.left}, not ${got.left}`);
      assert.ok(Math.abs(line.right - got.right) < 1.5, `line ends at ${line.right}, not ${got.right}`);
    }
    assert.ok(got.lines.at(-1).right < got.right - 20);
  });

  it("sets no line in the previous look's type while the pages are held back from showing the new one", async () => {
    await load([para(prose)], { textLook: "tessarel" });
    const zoomBefore = await page.evaluate(() => window.sheetTest.zoom.panes.current);
    // The pages write the look's attributes in a pass of their own, and a
    // zoom step holds that pass back until the zoom settles: the lines must
    // wait for the look rather than be set in the type of the one before.
    await page.evaluate((c) => {
      const sheet = document.querySelector(".page-frame > .page");
      window.setAt = [];
      new MutationObserver((records) => {
        const p = sheet.querySelector(":scope > p");
        if (records.some((r) => [...r.addedNodes].some((n) => n.classList?.contains("tex-break")))) window.setAt.push(getComputedStyle(p).fontSize);
      }).observe(sheet, { subtree: true, childList: true });
      const zoom = window.sheetTest.zoom.panes;
      zoom.setLevel(zoom.current.level * 0.9);
      window.sheetTest.load(c, { textLook: "latex" });
    }, [para(prose), para(prose)]);
    await page.evaluate(() => document.fonts.ready);
    await settled();
    const { setAt, size } = await page.evaluate(() => ({ setAt: window.setAt, size: getComputedStyle(document.querySelector(".page > p")).fontSize }));
    assert.ok(setAt.length > 0, "the lines were set");
    assert.deepEqual(setAt, setAt.map(() => size), "every set was made in the look's own type size");
    const got = await drawnLines(0);
    for (const line of got.lines.slice(0, -1)) assert.ok(Math.abs(line.right - got.right) < 1.5, `line ends at ${line.right}, not ${got.right}`);
    await page.evaluate((z) => window.sheetTest.zoom.panes.setLevel(z.level, z.fit), zoomBefore);
    await settled();
  });

  it("breaks at a hard line break without stretching the line before it", async () => {
    await load([para("A short line", { type: "hard_break" }, prose)], { textLook: "latex" });
    const got = await drawnLines(0);
    assert.ok(got.set);
    assert.ok(got.lines[0].right < got.right - 100, "the line before the hard break keeps its natural width");
    assert.ok(Math.abs(got.lines[1].right - got.right) < 1.5, "the next full line reaches the margin");
    const spacing = await page.evaluate(() => {
      const p = document.querySelector(".page > p");
      const br = p.querySelector("br.doc-break");
      return [...p.querySelectorAll("[style*='word-spacing']")].some((s) => s.compareDocumentPosition(br) & Node.DOCUMENT_POSITION_FOLLOWING);
    });
    assert.equal(spacing, false, "no word spacing before the hard break");
  });

  it("switching back to the editor's own look removes every class, style and widget", async () => {
    await load([para(prose), para(prose)], { textLook: "latex" });
    assert.ok((await drawnLines(1)).set);
    await setLook("tessarel");
    const left = await page.evaluate(() => ({
      set: document.querySelectorAll(".tex-set").length,
      breaks: document.querySelectorAll(".tex-break").length,
      spaced: document.querySelectorAll("[style*='word-spacing']").length,
    }));
    assert.deepEqual(left, { set: 0, breaks: 0, spaced: 0 });
    // And on again.
    await setLook("latex");
    assert.ok((await drawnLines(0)).set);
  });

  it("leaves a paragraph holding a footnote to the browser", async () => {
    const note = { type: "footnote", content: [{ type: "paragraph", content: [text("A note.")] }] };
    await load([para(prose, note, " And more."), para(prose)], { textLook: "latex" });
    const [withNote, plain] = [await drawnLines(0), await drawnLines(1)];
    assert.equal(withNote.set, false);
    assert.equal(withNote.breaks, 0);
    assert.ok(plain.set);
  });

  it("a figure wrapped at the right narrows only the lines beside it", async () => {
    // Wrapped figures are drawn floating by the page's figure styles; this
    // gives the float its place for the test.
    await page.addStyleTag({ content: '.page .doc-figure[data-wrap="r"] { float: right; width: 220px; height: 90px; margin: 0 0 0 14px; overflow: hidden; }' });
    const figure = { type: "figure", attrs: { wrap: "r" }, content: [{ type: "caption", content: [text("A figure.")] }] };
    await load([figure, para(prose + " " + prose)], { textLook: "latex" });
    const got = await drawnLines(0);
    const fig = await page.evaluate(() => {
      const r = document.querySelector(".page .doc-figure").getBoundingClientRect();
      const el = document.querySelector(".page-frame > .page");
      const zoom = el.getBoundingClientRect().width / el.offsetWidth;
      return { top: r.top, bottom: r.bottom, left: r.left - 14 * zoom };
    });
    assert.ok(got.set);
    const beside = got.lines.filter((l) => l.top < fig.bottom && l.bottom > fig.top);
    const below = got.lines.slice(0, -1).filter((l) => l.top >= fig.bottom);
    assert.ok(beside.length >= 2 && below.length >= 2, `${beside.length} lines beside, ${below.length} below`);
    for (const l of beside) assert.ok(Math.abs(l.right - fig.left) < 1.5, `a line beside ends at ${l.right}, the figure's room at ${fig.left}`);
    for (const l of below) assert.ok(Math.abs(l.right - got.right) < 1.5, `a line below ends at ${l.right}, the margin at ${got.right}`);
  });

  // Where the pages split the last paragraph: the page gap's position, the
  // set line ends, and whether the line before the gap ends with a hyphen.
  const pageSplit = () =>
    page.evaluate(() => {
      const view = window.sheetTest.ops.view;
      const p = [...document.querySelectorAll(".page > p")].at(-1);
      const gap = p.querySelector(".page-gap");
      if (!gap) return null;
      const breaks = [...p.querySelectorAll(".tex-break")];
      const at = view.posAtDOM(gap, 0);
      const end = breaks.find((b) => Number(b.dataset.pos) === at);
      return { gap: at, ends: breaks.map((b) => Number(b.dataset.pos)), hyphen: end?.textContent === "-", hyphens: breaks.filter((b) => b.textContent === "-").length };
    });
  const long = Array.from({ length: 12 }, () => prose).join(" ");

  it("a page gap placed by the browser's lines moves to a set line's end", async () => {
    // The first pass of the pages sees the browser's own lines; the gap it
    // leaves may fall inside a line as the breaker sets it.
    for (let before = 0; before < 24; before++) {
      await load([...Array.from({ length: before }, () => para("A line.")), para(long)], { textLook: "latex" });
      const got = await pageSplit();
      assert.notEqual(got, null, "the paragraph crosses a page");
      assert.ok(got.ends.includes(got.gap), `the page gap at ${got.gap} is not at a line end (${before} paragraphs before)`);
    }
  });

  // A measure of 98 mm: narrow enough that the breaker hyphenates, wide
  // enough that it finds a solution at all in the text face (in a narrower
  // one the long paragraph has a line no tolerance admits, and it keeps the
  // browser's lines, with no set line ends to split at).
  const narrow = { paper: "a5", landscape: false, margins: { top: 20, bottom: 20, left: 25, right: 25 } };

  it("the pages split a set paragraph at one of its own line ends, also where a word is hyphenated", async () => {
    // Short paragraphs before it move its lines against the page's end until
    // the last line on the page ends with a hyphen; narrow A5 lines make the
    // breaker hyphenate (wide ones it can set without).
    let hyphenated = false;
    for (let before = 0; before < 24 && !hyphenated; before++) {
      await load([...Array.from({ length: before }, () => para("A line.")), para(long)], { textLook: "latex", ...narrow });
      const got = await pageSplit();
      assert.notEqual(got, null, "the paragraph crosses a page");
      assert.ok(got.ends.length > 0, "the paragraph is set");
      assert.ok(got.ends.includes(got.gap), `the page gap at ${got.gap} is not at a line end (${before} paragraphs before)`);
      hyphenated = got.hyphen;
      if (before === 0) assert.ok(got.hyphens > 0, "the narrow lines hyphenate");
    }
    assert.ok(hyphenated, "no page ended with a hyphenated line");
  });
});
