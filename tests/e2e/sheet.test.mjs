// The document sheet and the zoom in Debian's Chromium, with real layout:
// the page's size and margins from the paper settings, the text's sizes in
// both looks, indents, the frame's direction, and zooming by a transform
// that layout never sees, with the word under the pointer kept in place.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { openBuiltPage } from "./built-page.mjs";

// How long the page may take to settle after a change: room for a machine
// busy with other work, well inside a test's own limit.
const pageWait = 30000;

let site;
let origin;
let chromium;
let page;

before(async () => {
  site = await openBuiltPage("sheet-page");
  ({ origin, chromium, page } = site);
});

after(async () => {
  await site?.close();
});

// A fresh page; `zoom` is what web storage holds before it loads (null: nothing).
async function fresh({ zoom = "1", dir = "ltr" } = {}) {
  await page.goto(`${origin}/`);
  // The page that was there stores its zoom once its view is up: only then
  // is the storage set for the next load.
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  await page.evaluate(
    ({ zoom, dir }) => {
      localStorage.clear();
      if (zoom !== null) localStorage.setItem("tessarel.zoom", zoom);
      document.documentElement.dir = dir;
    },
    { zoom, dir },
  );
  await page.reload();
  await page.evaluate((dir) => {
    document.documentElement.dir = dir;
  }, dir);
  await page.waitForFunction(() => window.sheetTest?.ops?.view != null && document.querySelector(".page-frame > .page"));
}

const para = (text, attrs = {}) => ({ type: "paragraph", attrs, content: text ? [{ type: "text", text }] : [] });
const heading = (text, level = 2) => ({ type: "heading", attrs: { level }, content: [{ type: "text", text }] });

async function load(content, attrs = {}) {
  await page.evaluate(([c, a]) => window.sheetTest.load(c, a), [content, attrs]);
  await settled();
}

// Waits until the pages settle: the sheets and gaps unchanged over five frames.
const settled = () =>
  page.evaluate(
    () =>
      new Promise((resolve) => {
        const look = () =>
          [...document.querySelectorAll(".page-sheet, .page-gap")].map((e) => `${e.className}:${e.style.top}:${e.style.height}`).join("|");
        let last = look();
        let same = 0;
        const tick = () => {
          const now = look();
          same = now === last ? same + 1 : 0;
          last = now;
          if (same >= 5) resolve();
          else requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
      }),
  );

// The page's box and padding, and the computed type of its paragraphs.
const sheet = () =>
  page.evaluate(() => {
    const el = document.querySelector(".page-frame > .page");
    const cs = getComputedStyle(el);
    const ps = [...el.querySelectorAll("p")].map((p) => {
      const s = getComputedStyle(p);
      return { fontSize: parseFloat(s.fontSize), lineHeight: parseFloat(s.lineHeight), indent: parseFloat(s.textIndent) };
    });
    return {
      width: el.offsetWidth,
      height: el.offsetHeight,
      pad: [cs.paddingTop, cs.paddingRight, cs.paddingBottom, cs.paddingLeft].map(parseFloat),
      ps,
    };
  });

// Waits until the zoom has been drawn at `level` (it is applied in the next animation frame).
const zoomDrawn = (level) =>
  page.waitForFunction((l) => {
    const el = document.querySelector(".page-frame > .page");
    return Math.abs(el.getBoundingClientRect().width - el.offsetWidth * l) < 0.01;
  }, level);

describe("the document sheet", { timeout: 60000 }, () => {
  it("with no settings: a 794 × 1123 sheet with margins 80 and 96, paragraphs of 15.5 px on 28.675 px lines", async () => {
    await fresh();
    await load([para("A first paragraph."), para("A second one.")]);
    const s = await sheet();
    assert.equal(s.width, 794);
    assert.equal(s.height, 1123);
    assert.deepEqual(s.pad, [80, 96, 80, 96]);
    for (const p of s.ps) {
      assert.equal(p.fontSize, 15.5);
      assert.ok(Math.abs(p.lineHeight - 28.675) < 0.01, `line height ${p.lineHeight}`);
    }
  });

  it("follows the paper: US Letter in landscape with wide margins, then two-sided", async () => {
    await fresh();
    const wide = { top: 25.4, bottom: 25.4, left: 38.1, right: 38.1 };
    await load([para("Text.")], { paper: "letter", landscape: true, margins: wide });
    // 11 × 8.5 in at 96 px an inch; 1.5 in at the sides, 1 in above and below.
    let s = await sheet();
    assert.deepEqual([s.width, s.height, ...s.pad], [1056, 816, 96, 144, 96, 144]);
    await load([para("Text.")], { paper: "a5", landscape: false, margins: { top: 20, bottom: 20, left: 30, right: 10 }, twoSided: true });
    s = await sheet();
    // A5 is 148 × 210 mm; inner 30 mm is 113 px, outer 10 mm 38 px.
    assert.deepEqual([s.width, s.height, ...s.pad], [559, 794, 76, 38, 76, 113]);
  });

  it("the LaTeX look sets 16 px on 19.33 px lines", async () => {
    await fresh();
    await load([para("In the LaTeX look.")], { textLook: "latex" });
    const [p] = (await sheet()).ps;
    assert.equal(p.fontSize, 16);
    assert.ok(Math.abs(p.lineHeight - 16 * 1.2083) < 0.01, `line height ${p.lineHeight}`);
  });

  it("indented paragraphs: the first of the document and the first after a heading are not indented", async () => {
    await fresh();
    await load([para("First."), para("Second."), heading("A section"), para("After the heading."), para("Next.")], { paraSep: "indent" });
    const indents = (await sheet()).ps.map((p) => Math.round(p.indent * 100) / 100);
    assert.deepEqual(indents, [0, 24.8, 0, 24.8]);
  });

  it("the paragraph space stands between two paragraphs only, and a legend box's paragraphs keep their own step", async () => {
    await fresh();
    const box = { type: "box", attrs: { legend: true }, content: [para("In the box."), para("Its second.")] };
    await load([para("First."), para("Second."), heading("A section"), para("After the heading."), box], { blockSpace: { paragraph: 1 } });
    const got = await page.evaluate(() =>
      [...document.querySelectorAll(".page-frame > .page p")].map((p) => {
        const s = getComputedStyle(p);
        return { text: p.textContent, top: parseFloat(s.marginTop), line: parseFloat(s.lineHeight), em: parseFloat(s.fontSize) };
      }),
    );
    const tops = Object.fromEntries(got.map((p) => [p.text, Math.round(p.top * 100) / 100]));
    const line = (text) => Math.round(got.find((p) => p.text === text).line * 100) / 100;
    const em = (text) => got.find((p) => p.text === text).em;
    // One line of space after a paragraph; none at the start or after a
    // heading; in the box, none before its first and the legend's own step
    // (0.15 em, over the document's space) before its second.
    assert.deepEqual([tops["First."], tops["After the heading."], tops["In the box."]], [0, 0, 0], JSON.stringify(got));
    // The engine lays out in 64ths of a pixel.
    assert.ok(Math.abs(tops["Second."] - line("Second.")) < 0.05, JSON.stringify(got));
    assert.ok(Math.abs(tops["Its second."] - 0.15 * em("Its second.")) < 0.05, JSON.stringify(got));
  });

  it("a bulleted list nested five levels deep repeats the fourth level's mark; an empty term still shows and takes a click", async () => {
    await fresh();
    const nest = (depth) => ({
      type: "bullet_list",
      content: [{ type: "list_item", content: [para(`Level ${depth}`), ...(depth < 5 ? [nest(depth + 1)] : [])] }],
    });
    const term = { type: "description_list", content: [{ type: "description_item", content: [{ type: "description_term" }, { type: "description_body", content: [para("A definition.")] }] }] };
    await load([nest(1), term]);
    const got = await page.evaluate(() => {
      const marks = [...document.querySelectorAll(".page li")].map((li) => getComputedStyle(li).listStyleType);
      const dt = document.querySelector(".page dt");
      const r = dt.getBoundingClientRect();
      return { marks, before: getComputedStyle(dt, "::before").content, height: r.height, hit: document.elementFromPoint(r.left + 5, r.top + r.height / 2) === dt };
    });
    assert.deepEqual(got.marks, ['"• "', '"– "', '"∗ "', '"· "', '"· "']);
    assert.equal(got.before, '"term"');
    assert.ok(got.height > 10 && got.hit, JSON.stringify(got));
  });

  // Bullets were once drawn against their text ("•Ctrl+K"): the ink of each
  // list's label, read from the drawn page, stands apart from the item's
  // first letter by the blank that follows the label.
  it("list labels keep a blank's gap before the item's text, left to right and right to left", async () => {
    await fresh();
    const item = (text) => ({ type: "list_item", content: [para(text)] });
    const hebrew = "קיצור";
    await load([
      { type: "bullet_list", content: [item("Ctrl+K opens it")] },
      { type: "ordered_list", attrs: { order: 1, label: "" }, content: [item("Ctrl+K opens it")] },
      { type: "ordered_list", attrs: { order: 1, label: "hebrew" }, content: [item(`${hebrew} מקשים`)] },
    ]);
    // The drawn caret is ink of its own beside the text: out of the pictures.
    await page.evaluate(() => window.sheetTest.ops.view.dom.blur());
    await page.waitForFunction(() => document.querySelector(".doc-caret")?.hidden !== false);
    const items = await page.evaluate(() =>
      [...document.querySelectorAll(".page li > p")].map((p) => {
        const range = document.createRange();
        range.setStart(p.firstChild, 0);
        range.setEnd(p.firstChild, 1);
        const r = range.getBoundingClientRect();
        const rtl = getComputedStyle(p).direction === "rtl";
        return { rtl, edge: rtl ? r.right : r.left, top: r.top, height: r.height, size: parseFloat(getComputedStyle(p).fontSize) };
      }),
    );
    assert.equal(items.length, 3);
    for (const [i, it] of items.entries()) {
      const width = Math.round(it.size * 3);
      const clip = { x: it.rtl ? Math.round(it.edge) : Math.round(it.edge) - width, y: Math.round(it.top), width, height: Math.round(it.height) };
      const shot = (await page.screenshot({ clip })).toString("base64");
      // The drawn label's ink nearest the text, read by the browser's own decoder.
      const gap = await page.evaluate(
        async ({ shot, rtl }) => {
          const img = new Image();
          img.src = `data:image/png;base64,${shot}`;
          await img.decode();
          const canvas = document.createElement("canvas");
          canvas.width = img.width;
          canvas.height = img.height;
          const g = canvas.getContext("2d");
          g.drawImage(img, 0, 0);
          const { data } = g.getImageData(0, 0, img.width, img.height);
          const inked = (x) => {
            for (let y = 0; y < img.height; y++) {
              const at = (y * img.width + x) * 4;
              if (data[at] + data[at + 1] + data[at + 2] < 3 * 200) return true;
            }
            return false;
          };
          for (let d = 0; d < img.width; d++) if (inked(rtl ? d : img.width - 1 - d)) return d;
          return null;
        },
        { shot, rtl: it.rtl },
      );
      assert.notEqual(gap, null, `list ${i + 1}: no label drawn`);
      assert.ok(gap >= it.size * 0.2, `list ${i + 1}: the label's ink is ${gap} px from the text (${JSON.stringify(it)})`);
    }
  });

  it("a Hebrew document in a Hebrew interface: the frame stays left to right, the sheet at its left edge at every zoom, the paper right to left", async () => {
    await fresh({ dir: "rtl" });
    await load([para("שלום עולם, זו פסקה בעברית.")], { docLanguage: "he" });
    for (const level of [1, 2, 0.5]) {
      await page.evaluate((l) => window.sheetTest.zoom.panes.setLevel(l), level);
      await zoomDrawn(level);
      const got = await page.evaluate(() => {
        const frame = document.querySelector(".page-frame");
        const el = frame.querySelector(".page");
        return {
          frameDir: getComputedStyle(frame).direction,
          wrapDir: getComputedStyle(frame.parentElement).direction,
          pageDir: getComputedStyle(el).direction,
          offset: el.getBoundingClientRect().left - frame.getBoundingClientRect().left,
        };
      });
      assert.deepEqual(got, { frameDir: "ltr", wrapDir: "ltr", pageDir: "rtl", offset: 0 }, `at ${level}`);
    }
  });
});

describe("zoom", { timeout: 60000 }, () => {
  it("scales the page by a transform: its offsetWidth is the same at every zoom, its frame holds it", async () => {
    await fresh();
    await load([para("Some text.")]);
    for (const level of [0.5, 1.25, 3, 1]) {
      await page.evaluate((l) => window.sheetTest.zoom.panes.setLevel(l), level);
      await zoomDrawn(level);
      const got = await page.evaluate(() => {
        const frame = document.querySelector(".page-frame");
        const el = frame.querySelector(".page");
        return { offsetWidth: el.offsetWidth, drawn: el.getBoundingClientRect().width, frame: frame.offsetWidth, zoom: getComputedStyle(el).zoom };
      });
      assert.equal(got.offsetWidth, 794, `offsetWidth at ${level}`);
      assert.ok(Math.abs(got.drawn - 794 * level) < 0.01 && Math.abs(got.frame - Math.round(794 * level)) <= 1, JSON.stringify(got));
      assert.equal(got.zoom, "1");
    }
  });

  it("the keys and the bar step through the levels and store them", async () => {
    await fresh();
    await load([para("Some text.")]);
    await page.click(".page");
    await page.keyboard.press("Control+Equal");
    await zoomDrawn(1.1);
    await page.click(".zoom-in");
    await zoomDrawn(1.25);
    assert.equal(await page.textContent(".zoom-level"), "125%");
    await page.keyboard.press("Control+Minus");
    await zoomDrawn(1.1);
    await page.keyboard.press("Control+0");
    await zoomDrawn(1);
    await page.click(".zoom-level");
    await page.click(".zoom-menu >> text=150%");
    await zoomDrawn(1.5);
    assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem("tessarel.zoom"))), { level: 1.5, fit: "none" });
  });

  it("with nothing stored the page fits the width; a stored 1.5 of an earlier version opens at 150 %", async () => {
    await fresh({ zoom: null });
    const fitted = await page.evaluate(() => {
      const wrap = document.querySelector(".editor-wrap");
      const cs = getComputedStyle(wrap);
      return Math.min(1.5, (wrap.clientWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight)) / 794);
    });
    await zoomDrawn(fitted);
    assert.equal((await page.evaluate(() => window.sheetTest.zoom.panes.current)).fit, "width");
    await fresh({ zoom: "1.5" });
    await zoomDrawn(1.5);
    assert.deepEqual(await page.evaluate(() => window.sheetTest.zoom.panes.current), { level: 1.5, fit: "none" });
  });

  for (const start of [1, 2]) {
    it(`Ctrl+wheel at ${start * 100} % keeps the word under the pointer in place`, async () => {
      await fresh({ zoom: String(start) });
      const words = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau upsilon ";
      await load(Array.from({ length: 60 }, (_, i) => para(`${i} ${words.repeat(3)}`)));
      await zoomDrawn(start);
      // A word well inside the pane, scrolled to the middle of the text.
      await page.evaluate(() => {
        const wrap = document.querySelector(".editor-wrap");
        wrap.scrollTop = wrap.scrollHeight / 3;
        wrap.scrollLeft = (wrap.scrollWidth - wrap.clientWidth) / 3;
      });
      const rectOf = () =>
        page.evaluate(() => {
          const wrap = document.querySelector(".editor-wrap").getBoundingClientRect();
          const x = wrap.left + wrap.width * 0.4;
          const y = wrap.top + wrap.height * 0.6;
          const range = document.createRange();
          // The word nearest the point, found once and kept by its text and offset.
          if (!window.markedWord) {
            let best = null;
            const walker = document.createTreeWalker(document.querySelector(".page"), NodeFilter.SHOW_TEXT);
            for (let text = walker.nextNode(); text; text = walker.nextNode()) {
              if (text.parentElement.closest(".page-sheets")) continue;
              for (const m of text.data.matchAll(/\S+/g)) {
                range.setStart(text, m.index);
                range.setEnd(text, m.index + m[0].length);
                const r = range.getBoundingClientRect();
                const d = Math.hypot(r.left + r.width / 2 - x, r.top + r.height / 2 - y);
                if (!best || d < best.d) best = { d, text, at: m.index, len: m[0].length };
              }
            }
            window.markedWord = best;
          }
          const w = window.markedWord;
          range.setStart(w.text, w.at);
          range.setEnd(w.text, w.at + w.len);
          const r = range.getBoundingClientRect();
          return { x: r.left, y: r.top, cx: r.left + r.width / 2, cy: r.top + r.height / 2 };
        });
      // The document's arrival slide moves the page by a fraction of its
      // 6 px until it ends: the word is read with the page at rest.
      await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== "running" || a.effect?.target?.classList?.contains("doc-caret")));
      const word = await rectOf();
      await page.mouse.move(word.cx, word.cy);
      await page.keyboard.down("Control");
      await page.mouse.wheel(0, -60);
      await page.keyboard.up("Control");
      const level = start * Math.min(1.04, Math.exp(60 / 400));
      await zoomDrawn(level);
      const moved = await rectOf();
      // The point under the pointer stays put: the word's own corner moves
      // by its distance from the pointer times the step, under a pixel here.
      const dy = Math.abs(moved.cy - word.cy);
      assert.ok(dy < 1, `the word moved ${dy} px up or down`);
      if (start > 1) {
        const dx = Math.abs(moved.cx - word.cx);
        assert.ok(dx < 1, `the word moved ${dx} px sideways`);
      }
    });
  }
});

// A 30-page document whose breaks follow from its construction: a title
// (24 px on 30 px lines, 28 px above and 12 below), then paragraphs of three
// short lines each held by hard breaks (3 × 28.675 px, 4 px below), English
// and Hebrew in turn, in Latin Modern and the Culmus faces. A4 with its
// default margins gives 1123 − 2 × 80 = 963 px of text a page. Page 1: the
// title ends at 80 + 28 + 30 = 138, the paragraphs start at 150, 90.025 px
// apart: the tenth would end at 150 + 9 × 90.025 + 86.025 = 1046.25, past
// 1043, so page 1 holds 9. Every later page starts a paragraph at its top:
// 10 fit (the last ending at 80 + 9 × 90.025 + 86.025 = 976.25). 9 + 29 × 10
// = 299 paragraphs fill 30 pages.
const title = "On the Flow of Pages";
const threeLines = (i) => {
  const he = i % 2 === 1;
  const line = (k) => ({ type: "text", text: he ? `שורה ${k} של פסקה ${i}` : `Line ${k} of paragraph ${i}` });
  return { type: "paragraph", attrs: he ? { dir: "rtl" } : {}, content: [line(1), { type: "hard_break" }, line(2), { type: "hard_break" }, line(3)] };
};
const thirtyPages = () => [
  { type: "paragraph", attrs: { layout: "Title" }, content: [{ type: "text", text: title }] },
  ...Array.from({ length: 299 }, (_, i) => threeLines(i)),
];
const fixtureSettings = { docFace: "modern", docFaceHe: "Frank Ruehl CLM", runningHead: true };

// The pages as drawn: each sheet's number and head, and the paragraph each page starts with.
const drawnPages = () =>
  page.evaluate(() => {
    const el = document.querySelector(".page-frame > .page");
    const sheets = [...el.querySelectorAll(".page-sheet")];
    const step = sheets.length > 1 ? sheets[1].offsetTop - sheets[0].offsetTop : 0;
    const first = sheets.map(() => null);
    for (const p of el.querySelectorAll(":scope > p")) {
      const i = Math.floor(p.offsetTop / step);
      if (first[i] === null) first[i] = p.textContent.match(/\d+/g)?.[1] ?? p.textContent;
    }
    return {
      count: sheets.length,
      numbers: sheets.map((s) => s.querySelector(".page-sheet-number")?.textContent ?? null),
      heads: sheets.map((s) => s.querySelector(".page-sheet-head")?.textContent ?? null),
      first,
      gaps: el.querySelectorAll(".page-gap").length,
      minHeight: el.style.minHeight,
    };
  });

describe("pages", { timeout: 90000 }, () => {
  it("a 30-page document gives 30 sheets with their numbers, running heads and the breaks worked out by hand", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    const got = await drawnPages();
    assert.equal(got.count, 30);
    assert.deepEqual(got.numbers, Array.from({ length: 30 }, (_, i) => String(i + 1)));
    assert.deepEqual(got.heads, [null, ...Array(29).fill(title)]);
    // Page 1 starts with the title; page n > 1 with paragraph 9 + 10 (n − 2).
    assert.deepEqual(got.first, [title, ...Array.from({ length: 29 }, (_, n) => String(9 + 10 * n))]);
    assert.equal(got.minHeight, `${30 * 1123 + 29 * 28}px`);
    // Each sheet's shadow is one small picture, drawn once, cut in nine: its
    // corners stand at the sheet's corners and its sides stretch along the
    // sheet's, 64 px beyond every side.
    const shadow = await page.evaluate(() => {
      const sheets = document.querySelectorAll(".page-sheet");
      const a = getComputedStyle(sheets[0], "::before");
      const b = getComputedStyle(sheets[29], "::before");
      const img = new Image();
      img.src = a.borderImageSource.slice(5, -2);
      return new Promise((resolve) =>
        img.decode().then(() =>
          resolve({
            same: a.borderImageSource === b.borderImageSource,
            png: a.borderImageSource.startsWith('url("data:image/png'),
            w: img.width,
            h: img.height,
            slice: a.borderImageSlice,
            border: a.borderTopWidth,
            inset: a.top,
          }),
        ),
      );
    });
    assert.deepEqual(shadow, { same: true, png: true, w: 2 * 128 + 8, h: 2 * 128 + 8, slice: "128", border: "128px", inset: "-64px" });
  });

  it("the text after every page gap starts at its sheet's top margin, on the thirtieth sheet as on the second", async () => {
    // Lines of 28.675 px make gaps of fractions of a pixel; the browser lays
    // lengths out in 64ths of one, and a gap drawn shorter than the layout
    // wrote it lifts the text after it, which the next pass reads back as
    // standing higher still.
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    const off = await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const zoom = el.getBoundingClientRect().width / el.offsetWidth;
      const sheets = [...el.querySelectorAll(".page-sheet")];
      const margin = parseFloat(getComputedStyle(el).paddingTop);
      return [...el.querySelectorAll(".page-gap")].map((g) => {
        const sheet = sheets[Number(g.dataset.page)].getBoundingClientRect();
        return Math.round(((g.getBoundingClientRect().bottom - sheet.top) / zoom - margin) * 1000) / 1000;
      });
    });
    assert.equal(off.length, 29);
    assert.ok(off.every((d) => Math.abs(d) < 0.01), `the text's offset from the top margin, sheet by sheet: ${off.join(" ")}`);
  });

  it("pagination only decorates: the document is the same before and after, and no undo step is made", async () => {
    await fresh();
    const before = await page.evaluate(
      ([c, a]) => {
        window.sheetTest.load(c, a);
        return JSON.stringify(window.sheetTest.ops.core.state.doc.toJSON());
      },
      [thirtyPages(), fixtureSettings],
    );
    await settled();
    const after = await page.evaluate(() => ({
      doc: JSON.stringify(window.sheetTest.ops.core.state.doc.toJSON()),
      dirty: window.sheetTest.ops.dirty,
    }));
    assert.equal((await drawnPages()).count, 30);
    assert.equal(after.doc, before);
    assert.equal(after.dirty, false);
  });

  it("an edit on page 1 reflows every later page within the pass budget", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    // Four more lines in the first paragraph: page 1 now holds 8 paragraphs,
    // every later page starts one paragraph earlier, and a 31st page holds the last.
    await page.evaluate(() => {
      const { core } = window.sheetTest.ops;
      let n = 0;
      const stop = core.subscribe((e) => {
        if (e === "state") n++;
      });
      window.countPasses = () => {
        stop();
        return n - 1;
      };
      const first = core.state.doc.child(1);
      const tr = core.state.tr;
      // The end of the first paragraph's text.
      const at = core.state.doc.child(0).nodeSize + first.nodeSize - 1;
      for (let k = 0; k < 4; k++) tr.insert(at, [core.state.schema.nodes.hard_break.create(), core.state.schema.text("More")]);
      core.apply(tr);
    });
    await settled();
    const got = await drawnPages();
    const count = await page.evaluate(() => window.countPasses());
    assert.equal(await page.evaluate(() => window.sheetTest.ops.core.state.doc.childCount), 300);
    assert.equal(got.count, 31);
    assert.deepEqual(got.first.slice(0, 3), [title, "8", "18"]);
    assert.equal(got.first[30], "298");
    assert.ok(count >= 1 && count <= 12, `${count} passes`);
  });

  // Where each page's first paragraph stands against its sheet, and which it is.
  const firstParagraphs = () => {
    const el = document.querySelector(".page-frame > .page");
    const sheets = [...el.querySelectorAll(".page-sheet:not(.leaving)")].map((s) => s.getBoundingClientRect().top);
    const paras = [...el.querySelectorAll(":scope > p")].map((p) => ({ top: p.getBoundingClientRect().top, text: p.textContent }));
    return sheets.map((top, i) => {
      const first = paras.find((p) => p.top >= top - 2 && p.top < (sheets[i + 1] ?? Infinity));
      return first ? { offset: Math.round(first.top - top), which: first.text.match(/\d+/g)?.[1] ?? first.text } : null;
    });
  };

  // Four more lines in the paragraph after the title, then what the pages
  // show before the edit, in the frame between its own pages and the whole
  // pass, and once they settle.
  const linesAfterTitle = () =>
    page.evaluate(async (read) => {
      read = new Function(`return (${read})`)();
      const { core } = window.sheetTest.ops;
      const before = read();
      let at = null;
      core.state.doc.forEach((node, offset, i) => {
        if (at === null && node.attrs.layout === "Title") at = offset + node.nodeSize + core.state.doc.child(i + 1).nodeSize - 1;
      });
      const tr = core.state.tr;
      for (let k = 0; k < 4; k++) tr.insert(at, [core.state.schema.nodes.hard_break.create(), core.state.schema.text("More")]);
      const between = new Promise((resolve) => {
        // Asked for before the edit's pass, this frame's callback runs first;
        // the one it asks for runs first in the next frame, before the whole pass.
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(read())));
      });
      core.apply(tr);
      const mid = await between;
      await window.sheetTest.settled(5000);
      return { before, mid, after: read() };
    }, firstParagraphs.toString());

  it("in the frame between an edit's own pages and the whole pass, every later page's text stays on its sheet", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    const got = await linesAfterTitle();
    // The pages after the edit's own still show their paragraphs as before the whole pass, each at its sheet's text top.
    assert.deepEqual(got.mid.slice(5).map((p) => p.which), got.before.slice(5).map((p) => p.which));
    assert.notDeepEqual(got.after.slice(5).map((p) => p.which), got.before.slice(5).map((p) => p.which));
    // Page 1 starts with the title, every later page with a paragraph 80 px below its sheet's top.
    for (const [when, pages] of [["between", got.mid], ["settled", got.after]]) {
      for (const [i, p] of pages.entries()) assert.ok(p && Math.abs(p.offset - (i === 0 ? 108 : 80)) <= 1, `page ${i + 1} ${when}: ${JSON.stringify(p)}`);
    }
  });

  it("the later pages' text stays on its sheets in that frame under a contents list split across the sheets above the edit", async () => {
    // The list's split rows take the room of the gap between its sheets in
    // the list itself, not in a gap of their own.
    const sections = Array.from({ length: 50 }, (_, i) => ({ type: "heading", attrs: { layout: "Section", level: 2 }, content: [{ type: "text", text: `Topic ${i + 1}` }] }));
    await fresh();
    await load([{ type: "contents" }, ...sections, ...thirtyPages()], fixtureSettings);
    const split = await page.evaluate(() => document.querySelectorAll(".doc-printed .page-split-row").length);
    assert.ok(split > 0, "the list is split between sheets");
    const got = await linesAfterTitle();
    const start = got.before.findIndex((p) => p?.which === title) + 5;
    const later = got.before.slice(start);
    assert.ok(start > 5 && later.length > 20 && later.every((p) => p), JSON.stringify(got.before));
    assert.deepEqual(got.mid.slice(start), later);
    assert.notDeepEqual(got.after.slice(start).map((p) => p.which), later.map((p) => p.which));
  });

  it("the later pages' text stays on its sheets in that frame when the edit stands above a contents list running on past the pages its pass lays out", async () => {
    // The edit's own pass lays out the sheets the list starts on, not those
    // it ends on: the rows split for those stay as drawn, and the pages after
    // the list's last sheet make up for what the list's rows moved, though
    // no page gap of the sheets laid out changed.
    const sections = Array.from({ length: 250 }, (_, i) => ({ type: "heading", attrs: { layout: "Section", level: 2 }, content: [{ type: "text", text: `Topic ${i + 1}` }] }));
    const [head, first, ...rest] = thirtyPages();
    await fresh();
    await load([head, first, { type: "contents" }, ...rest, ...sections], fixtureSettings);
    const split = await page.evaluate(() => document.querySelectorAll(".doc-printed .page-split-row").length);
    assert.ok(split >= 6, `the list is split across seven sheets or more (${split} splits)`);
    const got = await linesAfterTitle();
    // The sheet the list ends on, then 20 pages of paragraphs after it.
    const start = got.before.findIndex((p, i) => i > 0 && p !== null);
    const later = got.before.slice(start + 1, start + 21);
    assert.ok(start >= split && later.length === 20 && later.every((p) => p), JSON.stringify(got.before));
    assert.deepEqual(got.mid.slice(start + 1, start + 21), later);
    assert.notDeepEqual(got.after.slice(start + 1, start + 21).map((p) => p.which), later.map((p) => p.which));
  });

  it("letters typed before the pages after an edit are found to stand move every later gap and change no height: no pass draws the pages again", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    const got = await page.evaluate(async () => {
      const { core } = window.sheetTest.ops;
      const frame = () => new Promise((r) => requestAnimationFrame(r));
      const { hard_break } = core.state.schema.nodes;
      // Four more lines in the first paragraph: every later page changes.
      const end = () => core.state.doc.child(0).nodeSize + core.state.doc.child(1).nodeSize - 1;
      const tr = core.state.tr;
      for (let k = 0; k < 4; k++) tr.insert(end(), [hard_break.create(), core.state.schema.text("More")]);
      core.apply(tr);
      // Asked for after the edit's pass, each callback runs after the pass
      // of its frame: the edit's own pages, then the whole pass, which
      // draws every page and leaves them to be found standing by the next.
      await frame();
      await frame();
      const drawn = window.sheetTest.layoutsDrawn();
      // Letters at the end of the short last line, before that next pass.
      for (let k = 0; k < 5; k++) {
        core.apply(core.state.tr.insertText("x", end()));
        await frame();
        await frame();
      }
      await window.sheetTest.settled(5000);
      return { drawn, after: window.sheetTest.layoutsDrawn(), pages: document.querySelectorAll(".page-sheet:not(.leaving)").length };
    });
    assert.equal(got.pages, 31);
    assert.equal(got.after - got.drawn, 0, `${got.after - got.drawn} layouts drawn for the letters`);
  });

  it("Enter at the start of a one-line paragraph moves every later page as a fresh load lays them", async () => {
    // The empty paragraph put before it takes its element, as tall as it
    // was: only the document tells that a block was added.
    const content = thirtyPages();
    content.splice(3, 0, para("A line before"), para("One line"));
    // The pages as drawn, and where the text after each gap starts against its sheet's top margin.
    const drawn = async () => ({
      pages: await drawnPages(),
      offsets: await page.evaluate(() => {
        const el = document.querySelector(".page-frame > .page");
        const sheets = [...el.querySelectorAll(".page-sheet:not(.leaving)")];
        const margin = parseFloat(getComputedStyle(el).paddingTop);
        return [...el.querySelectorAll(".page-gap")].map((g) => Math.round(g.getBoundingClientRect().bottom - sheets[Number(g.dataset.page)].getBoundingClientRect().top - margin));
      }),
    });
    // The blocks' texts from the one before "One line" on.
    const around = () =>
      page.evaluate(() => {
        const texts = [];
        window.sheetTest.ops.view.state.doc.forEach((node) => texts.push(node.textContent));
        const at = texts.indexOf("One line");
        return { blocks: texts.length, around: texts.slice(at - 1, at + 1) };
      });
    await fresh();
    await load(content, fixtureSettings);
    const before = await around();
    await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      let pos = null;
      view.state.doc.forEach((node, offset) => {
        if (pos === null && node.textContent === "One line") pos = offset + 1;
      });
      view.focus();
      view.dispatch(view.state.tr.setSelection(window.sheetTest.pm.TextSelection.create(view.state.doc, pos)));
    });
    await page.keyboard.press("Enter");
    await page.evaluate(() => window.sheetTest.settled(5000));
    await settled();
    assert.deepEqual(await around(), { blocks: before.blocks + 1, around: ["", "One line"] });
    const typed = await drawn();
    await page.evaluate((a) => window.sheetTest.load(window.sheetTest.ops.core.state.doc.toJSON().content, a), fixtureSettings);
    await settled();
    assert.deepEqual(typed, await drawn());
  });

  it("a pass reads again only the lines of blocks drawn otherwise than when it read them; fonts and a change of faces read them all again", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    // The paragraphs whose lines a pass reads: each text's rectangles are read whole, as one range over the text.
    await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const read = new Set();
      const own = Range.prototype.getClientRects;
      Range.prototype.getClientRects = function () {
        const text = this.startContainer;
        if (text.nodeType === 3 && this.endContainer === text && this.startOffset === 0 && this.endOffset === text.length) {
          const p = text.parentElement.closest(".page > p");
          if (p) read.add(p);
        }
        return own.call(this);
      };
      window.linesRead = () => {
        const paras = [...el.querySelectorAll(":scope > p")];
        const out = [...read].map((p) => paras.indexOf(p)).sort((a, b) => a - b);
        read.clear();
        return out;
      };
    });
    const readAfter = (change) =>
      page.evaluate(async (change) => {
        // Passes still due from before (a debounced one after a view update)
        // read what they read first, and blocks about to be skipped have
        // their lines read ahead: only the change's own reading counts.
        const idle = () => new Promise((r) => { const t = () => (window.sheetTest.busy() ? setTimeout(t, 30) : r()); t(); });
        await window.sheetTest.settled(5000);
        await idle();
        window.linesRead();
        const { core } = window.sheetTest.ops;
        if (change === "last") {
          // Four more lines at the end of the last paragraph: it alone is drawn anew.
          const at = core.state.doc.content.size - 1;
          const tr = core.state.tr;
          for (let k = 0; k < 4; k++) tr.insert(at, [core.state.schema.nodes.hard_break.create(), core.state.schema.text("More")]);
          core.apply(tr);
        } else if (change === "fonts") document.fonts.dispatchEvent(new Event("loadingdone"));
        else core.apply(core.state.tr.setDocAttribute("docFaceHe", "David CLM"));
        await window.sheetTest.settled(5000);
        await idle();
        return { read: window.linesRead(), last: document.querySelectorAll(".page-frame > .page > p").length - 1, pages: document.querySelectorAll(".page-sheet").length };
      }, change);
    // Every page's last paragraph does not fit below it and has its lines
    // counted; a pass after the last paragraph grew reads that one alone.
    const grown = await readAfter("last");
    assert.ok(grown.read.every((i) => i === grown.last), JSON.stringify(grown));
    for (const change of ["fonts", "faces"]) {
      const got = await readAfter(change);
      assert.equal(got.pages, grown.pages);
      assert.ok(got.read.filter((i) => i !== got.last).length >= 25, `${change}: ${JSON.stringify(got.read)}`);
    }
  });

  it("a letter in a paragraph of a list, a note or a table's cell that keeps its height reads no other block; more lines there move the later pages", async () => {
    await fresh();
    const cell = (text) => ({ type: "table_cell", content: [para(text)] });
    await load(
      [
        { type: "paragraph", attrs: { layout: "Title" }, content: [{ type: "text", text: title }] },
        { type: "bullet_list", content: [{ type: "list_item", content: [para("In a list")] }] },
        { type: "note", content: [para("In a note")] },
        { type: "table", content: [{ type: "table_row", content: [cell("In a cell"), cell("Beside it")] }] },
        ...Array.from({ length: 296 }, (_, i) => threeLines(i)),
      ],
      fixtureSettings,
    );
    // The top-level paragraphs whose place a pass reads, from the change until nothing waits.
    await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const read = new Set();
      const own = Element.prototype.getBoundingClientRect;
      Element.prototype.getBoundingClientRect = function () {
        if (this.parentElement === el && this.tagName === "P") read.add(this);
        return own.call(this);
      };
      window.blocksReadAfter = async (text, at, lines) => {
        const idle = () => new Promise((r) => { const t = () => (window.sheetTest.busy() ? setTimeout(t, 30) : r()); t(); });
        await window.sheetTest.settled(5000);
        await idle();
        read.clear();
        const { core } = window.sheetTest.ops;
        let end = null;
        core.state.doc.descendants((node, pos) => {
          if (end === null && node.isTextblock && node.textContent === text) end = pos + node.nodeSize - 1;
          return end === null;
        });
        const tr = core.state.tr;
        if (lines) for (let k = 0; k < lines; k++) tr.insert(end, [core.state.schema.nodes.hard_break.create(), core.state.schema.text("More")]);
        else tr.insertText(at, end);
        core.apply(tr);
        await window.sheetTest.settled(5000);
        await idle();
        return read.size;
      };
    });
    for (const text of ["In a list", "In a note", "In a cell"]) {
      assert.equal(await page.evaluate((text) => window.blocksReadAfter(text, "x"), text), 0, `a letter typed ${text.toLowerCase()}`);
    }
    // Four more lines in the cell make the table taller: every later page starts earlier.
    const before = await drawnPages();
    assert.ok((await page.evaluate(() => window.blocksReadAfter("In a cellx", "", 4))) > 250);
    const after = await drawnPages();
    assert.ok(before.first.slice(1).every((p, i) => Number(after.first[i + 1]) < Number(p)), JSON.stringify({ before: before.first, after: after.first }));
  });

  it("a block read while the page stood a fraction of a pixel lower is not read again once it stands still", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    const got = await page.evaluate(async () => {
      const el = document.querySelector(".page-frame > .page");
      await Promise.all(el.getAnimations().map((a) => a.finished));
      const paras = [...el.querySelectorAll(":scope > p")];
      const read = new Set();
      const own = Range.prototype.getClientRects;
      Range.prototype.getClientRects = function () {
        const text = this.startContainer;
        if (text.nodeType === 3 && this.endContainer === text && this.startOffset === 0 && this.endOffset === text.length) {
          const p = text.parentElement.closest(".page > p");
          if (p) read.add(p);
        }
        return own.call(this);
      };
      const linesRead = () => {
        const out = [...read].map((p) => paras.indexOf(p)).sort((a, b) => a - b);
        read.clear();
        return out;
      };
      const heights = () => paras.map((p) => p.getBoundingClientRect().height);
      // Blocks about to be skipped have their lines read ahead: each reading counts once nothing waits.
      const idle = () => new Promise((r) => { const t = () => (window.sheetTest.busy() ? setTimeout(t, 30) : r()); t(); });
      const still = heights();
      // The page moved as in its arrival slide while every block's lines are
      // read anew, until a slide under which a block whose lines were read
      // reports another height than standing still.
      let differing = [];
      let slide = "";
      for (let k = 1; k <= 16 && differing.length === 0; k++) {
        slide = `0 ${(k * 0.2371).toFixed(4)}px`;
        el.style.translate = slide;
        await window.sheetTest.settled(5000);
        await idle();
        linesRead();
        document.fonts.dispatchEvent(new Event("loadingdone"));
        await window.sheetTest.settled(5000);
        await idle();
        const slid = heights();
        differing = linesRead().filter((i) => slid[i] !== still[i]);
      }
      el.style.translate = "";
      await window.sheetTest.settled(5000);
      await idle();
      linesRead();
      const { core } = window.sheetTest.ops;
      const at = core.state.doc.content.size - 1;
      const tr = core.state.tr;
      for (let k = 0; k < 4; k++) tr.insert(at, [core.state.schema.nodes.hard_break.create(), core.state.schema.text("More")]);
      core.apply(tr);
      await window.sheetTest.settled(5000);
      await idle();
      Range.prototype.getClientRects = own;
      return { slide, differing, read: linesRead(), last: paras.length - 1 };
    });
    assert.ok(got.differing.length > 0, JSON.stringify(got));
    assert.deepEqual(got.read, [got.last], JSON.stringify(got));
  });

  it("a sheet that arrives unfolds, one that goes folds away; a document that opens is simply there", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    const seen = await page.evaluate(async () => {
      const { core } = window.sheetTest.ops;
      const el = document.querySelector(".page-frame > .page");
      const arrived = [];
      const mo = new MutationObserver((records) => {
        for (const r of records)
          for (const n of r.addedNodes) if (n.classList?.contains("page-sheets")) arrived.push([...n.children].map((c) => c.className));
      });
      mo.observe(el, { childList: true });
      const atEnd = () => core.state.doc.child(0).nodeSize + core.state.doc.child(1).nodeSize - 1;
      const more = core.state.tr;
      for (let k = 0; k < 4; k++) more.insert(atEnd(), [core.state.schema.nodes.hard_break.create(), core.state.schema.text("More")]);
      core.apply(more);
      await window.sheetTest.settled(5000);
      const grown = document.querySelectorAll(".page-sheet").length;
      core.apply(core.state.tr.delete(atEnd() - 4 * 5, atEnd()));
      await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
      const leaving = document.querySelectorAll(".page-sheet.leaving").length;
      await new Promise((r) => setTimeout(r, 400));
      mo.disconnect();
      return { first: arrived[0], grown, leaving, after: document.querySelectorAll(".page-sheet").length };
    });
    assert.equal(seen.grown, 31);
    assert.deepEqual(seen.first.slice(-2), ["page-sheet", "page-sheet entering"]);
    assert.equal(seen.leaving, 1);
    assert.equal(seen.after, 30);
    // The document's own first pass draws its sheets without arriving.
    await load(thirtyPages(), fixtureSettings);
    assert.equal(await page.evaluate(() => document.querySelectorAll(".page-sheet.entering").length), 0);
  });

  it("in a long list a gap stands before the item that starts the next page, as a list item of its own", async () => {
    await fresh();
    const item = (i) => ({ type: "list_item", content: [threeLines(2 * i)] });
    await load([{ type: "bullet_list", content: Array.from({ length: 40 }, (_, i) => item(i)) }]);
    const got = await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const step = 1123 + 28;
      return [...el.querySelectorAll(".page-gap")].map((g) => {
        const next = g.nextElementSibling;
        return {
          tag: g.tagName, parent: g.parentElement.tagName, role: g.getAttribute("role"), next: next?.tagName,
          // The item after the gap starts at the top of a page's text (80 px below the sheet's top).
          nextAtTop: Math.abs(((next.getBoundingClientRect().top - el.getBoundingClientRect().top) % step) - 80) < 1.5,
        };
      });
    });
    assert.ok(got.length >= 3, JSON.stringify(got));
    for (const g of got) assert.deepEqual(g, { tag: "LI", parent: "UL", role: "listitem", next: "LI", nextAtTop: true });
  });

  it("a block of definitions, however long, is drawn nowhere on the sheets and takes no room on them", async () => {
    await fresh();
    const definitions = Array.from({ length: 90 }, (_, i) => `\\newcommand{\\c${String.fromCharCode(97 + (i % 26))}${i}}{x_{${i}}}`).join("\n");
    await load([{ type: "macros", content: [{ type: "text", text: definitions }] }, para("After the definitions.")]);
    const got = await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const zoom = el.getBoundingClientRect().width / el.offsetWidth;
      const macros = el.querySelector(".inset-macros");
      const after = [...el.querySelectorAll("p")].find((p) => p.textContent === "After the definitions.");
      return {
        drawn: macros ? macros.getClientRects().length : 0,
        afterTop: (after.getBoundingClientRect().top - el.getBoundingClientRect().top) / zoom,
      };
    });
    assert.equal(got.drawn, 0, "the definitions are drawn");
    // The first sheet's text starts 80 px below its top; the paragraph is the first thing there.
    assert.ok(got.afterTop < 80 + 30, `the text after the definitions starts ${got.afterTop} px down the first sheet`);
  });

  it("the shown pane tells its page and page count; going to a page scrolls it 24 px below the pane's top", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    assert.deepEqual(await page.evaluate(() => window.sheetTest.pageState()), { page: 1, pages: 30 });
    await page.evaluate(() => window.sheetTest.goToPage(12));
    await page.waitForFunction(() => window.sheetTest.pageState().page === 12, null, { timeout: pageWait });
    const offset = await page.waitForFunction(() => {
      const wrap = document.querySelector(".editor-wrap").getBoundingClientRect();
      const sheet = document.querySelectorAll(".page-sheet")[11].getBoundingClientRect();
      const d = sheet.top - wrap.top;
      return Math.abs(d - 24) < 1 ? d : null;
    }, null, { timeout: pageWait });
    assert.ok(Math.abs((await offset.jsonValue()) - 24) < 1);
    await page.evaluate(() => window.sheetTest.goToPage(99));
    await page.waitForFunction(() => window.sheetTest.pageState().page >= 29, null, { timeout: pageWait });
  });

  it("work waiting for the pages runs once the edit's passes are done; a change of margins tells the page geometry", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    const got = await page.evaluate(async () => {
      const { ops } = window.sheetTest;
      let told = 0;
      window.addEventListener("tessarel-page-geometry", () => told++);
      ops.core.apply(ops.core.state.tr.setDocAttribute("margins", { top: 20, bottom: 20, left: 30, right: 30 }));
      await window.sheetTest.settled(5000);
      return { told, sheets: document.querySelectorAll(".page-sheet").length, pad: getComputedStyle(document.querySelector(".page")).paddingLeft };
    });
    // 30 mm sides are 113 px; the geometry changed once. Margins of 20 mm
    // (76 px) above and below put 10 paragraphs on page 1 too: 300 places
    // for 299 paragraphs, still 30 pages.
    assert.deepEqual(got, { told: 1, sheets: 30, pad: "113px" });
  });

  it("a margin note typed in, the line numbers turned on and the sheets' heads and numbers all stand in the margins as set, and follow a change of them", async () => {
    await fresh();
    // Margins other than the sheet's default, which the page's boxes would draw from were the set ones not to reach them.
    await load(thirtyPages(), { ...fixtureSettings, margins: { top: 30, bottom: 30, left: 40, right: 40 } });
    // In page pixels: each box's size and place against the second sheet, and the page's own pads.
    const read = () =>
      page.evaluate(() => {
        const el = document.querySelector(".page-frame > .page");
        const cs = getComputedStyle(el);
        const zoom = el.getBoundingClientRect().width / el.offsetWidth;
        const sheet = document.querySelectorAll(".page-sheet")[1].getBoundingClientRect();
        const box = (q) => {
          const r = el.querySelector(q)?.getBoundingClientRect();
          return r ? { left: (r.left - sheet.left) / zoom, width: r.width / zoom, top: (r.top - sheet.top) / zoom, bottom: (sheet.bottom - r.bottom) / zoom } : null;
        };
        const notes = [...el.querySelectorAll(".inset-marginal > .inset-body")].map((n) => n.getBoundingClientRect().width / zoom);
        return { padL: parseFloat(cs.paddingLeft), padT: parseFloat(cs.paddingTop), lines: box(".line-numbers")?.width ?? null, notes, number: box(".page-sheet:nth-child(2) > .page-sheet-number"), head: box(".page-sheet:nth-child(2) > .page-sheet-head") };
      });
    const change = (fn) => page.evaluate(async (fn) => {
      const { ops } = window.sheetTest;
      const { state } = ops.core;
      const tr = fn === "note" ? state.tr.insert(state.doc.child(0).nodeSize + 3, state.schema.nodes.marginal.create(null, state.schema.text("a note")))
        : fn === "lines" ? state.tr.setDocAttribute("lineNumbers", true)
        : state.tr.setDocAttribute("margins", { top: 20, bottom: 20, left: 30, right: 30 });
      ops.core.apply(tr);
      await window.sheetTest.settled(5000);
    }, fn);
    // Equal margins on both sides: every side pad is the left one.
    const fits = (got, notes, lines) => {
      const pad = got.padL;
      assert.equal(got.notes.length, notes);
      for (const w of got.notes) assert.ok(Math.abs(w - (pad - 26)) < 1, `a margin note fills its margin less 26 px: ${JSON.stringify(got)}`);
      if (lines) assert.ok(Math.abs(got.lines - (pad - 24)) < 1, `the line numbers fill the left margin less 24 px: ${JSON.stringify(got)}`);
      else assert.equal(got.lines, null);
      for (const b of [got.number, got.head]) assert.ok(Math.abs(b.left - pad) < 1 && Math.abs(b.width - (794 - 2 * pad)) < 1, `a sheet's number and head stand between its side margins: ${JSON.stringify(got)}`);
      assert.ok(Math.abs(got.head.top - got.padT / 2.6) < 1 && Math.abs(got.number.bottom - got.padT / 2.6) < 1, `the head and the number stand in the top and bottom margins: ${JSON.stringify(got)}`);
    };
    // 40 mm is 151 px, 30 mm 113 px, 20 mm 76 px.
    const first = await read();
    assert.deepEqual([Math.round(first.padL), Math.round(first.padT)], [151, 113]);
    fits(first, 0, false);
    await change("note");
    fits(await read(), 1, false);
    await change("lines");
    fits(await read(), 1, true);
    await change("margins");
    const narrower = await read();
    assert.deepEqual([Math.round(narrower.padL), Math.round(narrower.padT)], [113, 76]);
    fits(narrower, 1, true);
  });

  it("line numbers run on through the document, each at its line's top, also across a page break", async () => {
    await fresh();
    await load(thirtyPages(), { ...fixtureSettings, lineNumbers: true });
    const got = await page.evaluate(() => {
      const el = document.querySelector(".page-frame > .page");
      const numbers = [...el.querySelectorAll(".line-number")];
      // Paragraph 9 opens page 2: its first line is number 1 + 9 × 3 + 1 = 29.
      const p9 = [...el.querySelectorAll(":scope > p")][10];
      const n29 = numbers.find((n) => n.textContent === "29");
      return {
        count: numbers.length,
        last: numbers.at(-1).textContent,
        sheets: el.querySelectorAll(".page-sheet").length,
        n29: parseFloat(n29.style.top),
        p9: p9.offsetTop,
        p9Number: [...p9.childNodes].filter((n) => n.nodeType === 3).map((n) => n.data).join(" ").match(/\d+/g)[1],
      };
    });
    assert.deepEqual([got.count, got.last, got.sheets, got.p9Number], [898, "898", 30, "9"]);
    assert.ok(Math.abs(got.n29 - got.p9) < 1 && Math.abs(got.p9 - 1231) < 1, JSON.stringify(got));
  });

  // Paragraph 190 stands on page 20, far below the view of page 1. Four more
  // lines there push one paragraph on from page 20: page 21 starts with 198
  // instead of 199, and a 31st page holds the last (298).
  const grown = { count: 31, first: { 19: "189", 20: "198", 30: "298" } };
  const byHand = { count: 30, first: { 19: "189", 20: "199", 29: "289" } };
  const skipCases = [
    { name: "a far paragraph that grows while skipped, as a replacement there makes it", act: "grow", want: grown },
    { name: "a paragraph that grows after going to its page", act: "go-grow", want: grown },
    { name: "free writing on and off", act: "free", want: byHand },
    { name: "zooming out to half and back", act: "zoom", want: byHand },
  ];
  for (const c of skipCases) {
    it(`blocks far from the view skip their drawing at their read size, and the pages stay right: ${c.name}`, async () => {
      await fresh();
      await load(thirtyPages(), fixtureSettings);
      // The far paragraph's element, once its drawing is skipped.
      const skippedAt = () =>
        page.evaluate(() => {
          const { view } = window.sheetTest.ops;
          let pos = 0;
          for (let i = 0; i < 191; i++) pos += view.state.doc.child(i).nodeSize;
          const el = view.nodeDOM(pos);
          return { skipped: el.style.contentVisibility === "hidden", height: el.getBoundingClientRect().height, text: el.textContent };
        });
      await page.waitForFunction(() => [...document.querySelectorAll(".page > p")].some((p) => p.style.contentVisibility === "hidden"), null, { timeout: pageWait });
      await page.waitForFunction(() => {
        const { view } = window.sheetTest.ops;
        let pos = 0;
        for (let i = 0; i < 191; i++) pos += view.state.doc.child(i).nodeSize;
        return view.nodeDOM(pos).style.contentVisibility === "hidden";
      }, null, { timeout: pageWait });
      const far = await skippedAt();
      assert.equal(far.text, "Line 1 of paragraph 190Line 2 of paragraph 190Line 3 of paragraph 190");
      // Three lines of 28.675 px: the size written is the size read.
      assert.ok(Math.abs(far.height - 3 * 28.675) < 0.5, `${far.height}`);
      if (c.act === "go-grow") {
        await page.evaluate(() => window.sheetTest.goToPage(20));
        await page.waitForFunction(() => window.sheetTest.pageState().page === 20, null, { timeout: pageWait });
        // Near the view, the blocks are drawn.
        await page.waitForFunction(() => {
          const { view } = window.sheetTest.ops;
          let pos = 0;
          for (let i = 0; i < 191; i++) pos += view.state.doc.child(i).nodeSize;
          return view.nodeDOM(pos).style.contentVisibility === "";
        }, null, { timeout: pageWait });
      }
      if (c.act === "grow" || c.act === "go-grow") {
        await page.evaluate(() => {
          const { core } = window.sheetTest.ops;
          let at = 0;
          for (let i = 0; i < 192; i++) at += core.state.doc.child(i).nodeSize;
          const tr = core.state.tr;
          for (let k = 0; k < 4; k++) tr.insert(at - 1, [core.state.schema.nodes.hard_break.create(), core.state.schema.text("More")]);
          core.apply(tr);
        });
      } else if (c.act === "free") {
        await page.evaluate(() => window.sheetTest.setFreeWriting(true));
        await settled();
        await page.evaluate(() => window.sheetTest.setFreeWriting(false));
      } else if (c.act === "zoom") {
        await page.evaluate(() => window.sheetTest.zoom.panes.setLevel(0.5));
        await settled();
        await page.evaluate(() => window.sheetTest.zoom.panes.setLevel(1));
      }
      await settled();
      await page.evaluate(() => window.sheetTest.settled(5000));
      const got = await drawnPages();
      assert.equal(got.count, c.want.count);
      for (const [i, first] of Object.entries(c.want.first)) assert.equal(got.first[i], first, `page ${Number(i) + 1}`);
      assert.deepEqual(got.numbers, Array.from({ length: c.want.count }, (_, i) => String(i + 1)));
      assert.deepEqual(got.heads, [null, ...Array(c.want.count - 1).fill(title)]);
    });
  }

  it("a skipped block that a taller view brings into sight is drawn", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    // Paragraph 190, the second on page 20: its skipping, and whether it stands in the pane's view.
    await page.evaluate(() => {
      window.farParagraph = () => {
        const { view } = window.sheetTest.ops;
        let pos = 0;
        for (let i = 0; i < 191; i++) pos += view.state.doc.child(i).nodeSize;
        const el = view.nodeDOM(pos);
        const pane = el.closest(".editor-wrap").getBoundingClientRect();
        const box = el.getBoundingClientRect();
        return { skipped: el.style.contentVisibility, inView: box.top < pane.bottom && box.bottom > pane.top };
      };
    });
    const state = () => page.evaluate(() => window.farParagraph());
    await page.evaluate(() => window.sheetTest.goToPage(17));
    await page.waitForFunction(() => window.sheetTest.pageState().page === 17, null, { timeout: pageWait });
    await page.waitForFunction(() => window.farParagraph().skipped === "hidden", null, { timeout: pageWait });
    assert.deepEqual(await state(), { skipped: "hidden", inView: false });
    const size = page.viewportSize();
    try {
      await page.setViewportSize({ width: size.width, height: size.height + 4000 });
      await page.waitForFunction(() => window.farParagraph().skipped === "", null, { timeout: pageWait });
      assert.deepEqual(await state(), { skipped: "", inView: true });
    } finally {
      await page.setViewportSize(size);
    }
  });

  it("free writing removes every sheet and gap, and switching it off restores them", async () => {
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    await page.evaluate(() => window.sheetTest.setFreeWriting(true));
    await settled();
    let got = await drawnPages();
    assert.deepEqual([got.count, got.gaps, got.minHeight], [0, 0, ""]);
    assert.equal(await page.evaluate(() => document.querySelector(".editor-wrap").classList.contains("free-writing")), true);
    await page.evaluate(() => window.sheetTest.setFreeWriting(false));
    // The sheets come back once the far blocks are drawn again, in idle
    // batches: on a busy machine more than the few still frames that
    // settled() waits for.
    await page.evaluate(() => window.sheetTest.settled(10000));
    await settled();
    got = await drawnPages();
    assert.equal(got.count, 30);
    assert.ok(got.gaps >= 29, `${got.gaps} gaps`);
  });

  it("switching free writing off brings the sheets back when a resize asks for a pass before the far blocks are read anew", async () => {
    // On a busy machine the idle batches that draw the far blocks again come
    // late: the page's resize, seen first, asks for an ordinary pass, and the
    // whole pass owed once the last block is read was folded into it. Here
    // the batches are held and run from inside a resize observer that sees
    // the page right after the pages' own does, which orders them so.
    await fresh();
    await load(thirtyPages(), fixtureSettings);
    await page.waitForFunction(() => [...document.querySelectorAll(".page > p")].filter((p) => p.style.contentVisibility === "hidden").length > 100, null, { timeout: pageWait });
    await page.evaluate(() => window.sheetTest.setFreeWriting(true));
    await settled();
    await page.waitForFunction(() => !window.sheetTest.busy(), null, { timeout: pageWait });
    assert.ok(await page.evaluate(() => document.querySelectorAll('.page > p[style*="content-visibility"]').length > 100), "far blocks skipped in free writing");
    await page.evaluate(() => {
      const held = [];
      window.sheetTest.heldIdle = held;
      const idle = window.requestIdleCallback;
      window.requestIdleCallback = (fn) => held.push(fn);
      let seen = 0;
      const watch = new ResizeObserver(() => {
        // The first call reports the size at observing: free writing goes
        // off then; the next reports the paper's width, the pages' own
        // observer having asked for its pass just before.
        if (++seen === 1) {
          window.sheetTest.setFreeWriting(false);
          return;
        }
        watch.disconnect();
        while (held.length > 0) held.shift()();
        window.requestIdleCallback = idle;
      });
      watch.observe(window.sheetTest.ops.view.dom);
    });
    await page.waitForFunction(() => window.sheetTest.heldIdle.length === 0 && !window.sheetTest.busy(), null, { timeout: pageWait });
    await settled();
    const got = await drawnPages();
    assert.equal(got.count, 30);
    assert.ok(got.gaps >= 29, `${got.gaps} gaps`);
    assert.deepEqual(got.numbers, Array.from({ length: 30 }, (_, i) => String(i + 1)));
  });

  it("far blocks are skipped when the faces load while an ordinary pass is asked for, before the first idle batch", async () => {
    // The faces' arrival forgets every reading and drops the blocks waiting
    // to be skipped; on a busy machine it can come while the pass after a
    // move of the selection is already asked for, before any idle batch ran.
    // Here the batches are held, and the faces arrive right after that pass
    // is asked for (the view pass's timer, 250 ms).
    await fresh();
    await page.evaluate(() => {
      const held = [];
      window.sheetTest.heldIdle = held;
      window.sheetTest.idle = window.requestIdleCallback;
      window.requestIdleCallback = (fn) => held.push(fn);
    });
    await load(thirtyPages(), fixtureSettings);
    assert.equal(await page.evaluate(() => document.querySelectorAll('.page > p[style*="content-visibility"]').length), 0);
    await page.evaluate(
      () =>
        new Promise((resolve) => {
          const { view } = window.sheetTest.ops;
          const { TextSelection } = window.sheetTest.pm;
          const timeout = window.setTimeout;
          window.setTimeout = (fn, ms, ...rest) => {
            if (ms !== 250) return timeout(fn, ms, ...rest);
            window.setTimeout = timeout;
            return timeout(() => {
              fn();
              document.fonts.dispatchEvent(new Event("loadingdone"));
              resolve();
            }, ms);
          };
          view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 5)));
        }),
    );
    await page.evaluate((ms) => window.sheetTest.settled(ms), pageWait);
    await page.evaluate(() => {
      window.requestIdleCallback = window.sheetTest.idle;
      const held = window.sheetTest.heldIdle;
      while (held.length > 0) held.shift()();
    });
    await page.waitForFunction(() => {
      const { view } = window.sheetTest.ops;
      let pos = 0;
      for (let i = 0; i < 191; i++) pos += view.state.doc.child(i).nodeSize;
      return view.nodeDOM(pos).style.contentVisibility === "hidden";
    }, null, { timeout: pageWait });
  });

  it("far paragraphs among taller tables stay drawn, and are skipped where they are most of the far blocks", async () => {
    // Skipping a few paragraphs among many tables makes every key dearer
    // than the drawing it saves: the engine then asks of each box still
    // drawn whether a skipped block holds it.
    const cell = (text) => ({ type: "table_cell", content: [para(text)] });
    const table = (i) => ({ type: "table", content: Array.from({ length: 8 }, (_, r) => ({ type: "table_row", content: [cell(`Row ${r + 1} of table ${i + 1}`), cell(String(8 * i + r))] })) });
    const tablesWith = (tables, paragraphs) => Array.from({ length: tables }, (_, i) => [table(i), ...Array.from({ length: paragraphs }, (_, k) => threeLines(i * paragraphs + k))]).flat();
    const skipped = () => page.evaluate(() => [...document.querySelectorAll(".page > p")].filter((p) => p.style.contentVisibility === "hidden").length);
    const idle = () => page.waitForFunction(() => !window.sheetTest.busy(), null, { timeout: pageWait });
    await fresh();
    await load(tablesWith(60, 1), fixtureSettings);
    await idle();
    assert.ok((await drawnPages()).count > 20);
    assert.equal(await skipped(), 0);
    await load(tablesWith(20, 10), fixtureSettings);
    await idle();
    assert.ok((await skipped()) > 100, `${await skipped()} paragraphs skipped`);
  });

  it("PageDown above a page break lands on the next page's first line, across the blank rest of the page", async () => {
    await fresh();
    const filler = Array.from({ length: 120 }, (_, i) => para(`Line ${i + 1} after the break, long enough to be a line of its own.`));
    await load([para("Before the break."), { type: "pagebreak", attrs: { kind: "newpage" } }, ...filler]);
    const before = await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const { TextSelection } = window.sheetTest.pm;
      view.focus();
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, 1)));
      return { ...window.sheetTest.pageState(), head: view.state.selection.head };
    });
    assert.ok(before.pages >= 3, JSON.stringify(before));
    await page.keyboard.press("PageDown");
    // The page number follows the caret on the next frame the pages draw,
    // which on a busy machine may come after the key has been handled.
    await page.waitForFunction(() => window.sheetTest.pageState().page > 1, null, { timeout: 5000 }).catch(() => {});
    const after = await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const { head } = view.state.selection;
      const scroller = document.querySelector(".editor-wrap");
      const caret = view.coordsAtPos(head);
      const box = scroller.getBoundingClientRect();
      return { ...window.sheetTest.pageState(), text: view.state.doc.resolve(head).parent.textContent, caretTop: caret.top, top: box.top, bottom: box.bottom };
    });
    // The first lines of the second page are the first the screen shows in text.
    assert.match(after.text, /^Line [1-5] after/, JSON.stringify(after));
    assert.equal(after.page, 2, JSON.stringify(after));
    assert.ok(after.caretTop >= after.top && after.caretTop < after.bottom, JSON.stringify(after));
  });

  it("PageDown from the first block of a long imported document, on the screen's last line, moves one screen, not to its end", async () => {
    await fresh();
    await page.evaluate((text) => window.sheetTest.loadLyx(text), readFileSync("/usr/share/lyx/doc/Math.lyx", "utf8"));
    await settled();
    const before = await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const { TextSelection } = window.sheetTest.pm;
      let first = null;
      view.state.doc.descendants((node, pos) => {
        if (first === null && node.type.name === "paragraph" && node.textContent) first = pos + 1;
        return first === null;
      });
      view.focus();
      view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, first)));
      // The caret's line is the last the screen shows.
      const scroller = document.querySelector(".editor-wrap");
      const caret = view.coordsAtPos(first);
      scroller.scrollTop += caret.bottom - (scroller.getBoundingClientRect().top + scroller.clientHeight) + 4;
      return { ...window.sheetTest.pageState(), head: view.state.selection.head };
    });
    assert.ok(before.pages > 50, `${before.pages} pages`);
    await page.keyboard.press("PageDown");
    const after = await page.evaluate(() => {
      const { view } = window.sheetTest.ops;
      const scroller = document.querySelector(".editor-wrap");
      const { selection } = view.state;
      const caret = view.coordsAtPos(selection.head);
      const box = scroller.getBoundingClientRect();
      // A block without text places across the screen (the printed contents
      // list) is chosen whole.
      const chosen = selection.node ? view.nodeDOM(selection.from).getBoundingClientRect() : null;
      return {
        ...window.sheetTest.pageState(), head: selection.head, end: view.state.doc.content.size, caretTop: caret.top, top: box.top, bottom: box.bottom,
        chosen: chosen && { name: selection.node.type.name, top: chosen.top, bottom: chosen.bottom },
      };
    });
    assert.ok(after.head > before.head && after.head < after.end / 10, JSON.stringify({ before, after }));
    assert.ok(after.page <= 2, JSON.stringify(after));
    // The caret, or the block chosen, is on the screen the key scrolled to.
    if (after.chosen) assert.ok(after.chosen.top < after.bottom && after.chosen.bottom > after.top, JSON.stringify(after));
    else assert.ok(after.caretTop >= after.top && after.caretTop < after.bottom, JSON.stringify(after));
  });

  // Every box of the page read with its blocks laid out apart, as the page
  // lays them out, and again with none laid out apart: the kinds of block
  // that were, and the boxes that stood elsewhere the second time.
  const placesLaidApart = () =>
    page.evaluate(() => {
      const text = document.querySelector(".ProseMirror");
      const boxes = [...text.querySelectorAll("*")];
      const read = () => boxes.map((e) => e.getBoundingClientRect()).map((r) => [r.left, r.top, r.width, r.height]);
      const apart = read();
      const kinds = new Set([...text.children].filter((c) => getComputedStyle(c).contain !== "none").map((c) => c.classList[0] ?? c.tagName));
      const together = document.createElement("style");
      together.textContent = ".page > * { contain: none !important; }";
      document.head.append(together);
      const moved = [];
      read().forEach((r, i) => {
        const by = Math.max(...r.map((v, k) => Math.abs(v - apart[i][k])));
        if (by > 0.01) moved.push(`${boxes[i].tagName}.${boxes[i].classList[0] ?? ""} by ${by.toFixed(2)} px`);
      });
      together.remove();
      return { kinds: [...kinds], moved: moved.slice(0, 5), count: moved.length };
    });

  it("laying its blocks out apart moves no box of a long imported document, nor of a paragraph whose margin note runs on below it", async () => {
    await fresh();
    await page.evaluate((text) => window.sheetTest.loadLyx(text), readFileSync("/usr/share/lyx/doc/Math.lyx", "utf8"));
    await settled();
    const manual = await placesLaidApart();
    // Lists, notes and the rest stand in the manual between the tables,
    // formulas and printed lists laid out apart.
    for (const kind of ["doc-p", "tableWrapper", "doc-table-float", "math-core", "doc-indexlist"]) assert.ok(manual.kinds.includes(kind), JSON.stringify(manual));
    assert.deepEqual(manual.moved, [], `${manual.count} boxes moved`);
    const note = { type: "marginal", attrs: { open: false }, content: [{ type: "text", text: "A note in the margin long enough to run over many of its narrow lines, down past the end of its paragraph." }] };
    await load([para("Notes"), { type: "paragraph", attrs: {}, content: [{ type: "text", text: "Short." }, note] }, para("The next paragraph."), para("And one more.")]);
    const noted = await placesLaidApart();
    assert.ok(noted.kinds.includes("doc-p"), JSON.stringify(noted));
    assert.deepEqual(noted.moved, [], `${noted.count} boxes moved`);
  });

  it("laying its blocks out apart moves no footnote being written over its copy at the foot, in a paragraph or a table", async () => {
    const footnote = (t) => ({ type: "footnote", content: [{ type: "text", text: t }] });
    const withNote = (t) => ({ type: "paragraph", attrs: {}, content: [{ type: "text", text: "A sentence with a note" }, footnote(t)] });
    const cell = (content) => ({ type: "table_cell", content });
    for (const [where, block] of [
      ["a paragraph", withNote("In the text.")],
      ["a table", { type: "table", content: [{ type: "table_row", content: [cell([para("Beside it")]), cell([withNote("In a cell.")])] }] }],
    ]) {
      await fresh();
      await load([para("Notes at the foot"), para("Before it."), block, para("After it.")]);
      const written = await page.evaluate(async () => {
        const { view } = window.sheetTest.ops;
        const { TextSelection } = window.sheetTest.pm;
        let at = null;
        view.state.doc.descendants((n, pos) => {
          if (n.type.name === "footnote") at = pos + 3;
          return at === null;
        });
        view.focus();
        view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at)));
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const body = document.querySelector(".inset-footnote.at-foot > .inset-body");
        return body ? getComputedStyle(body).position : null;
      });
      assert.equal(written, "absolute", `the footnote in ${where} is written over its copy`);
      const laid = await placesLaidApart();
      assert.deepEqual(laid.moved, [], `in ${where}: ${laid.count} boxes moved`);
    }
  });
});
