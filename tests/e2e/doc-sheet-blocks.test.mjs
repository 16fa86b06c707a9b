// The document sheet's blocks and marks in Debian's Chromium, with real
// layout: tables, figures, programs, boxes, references, the contents and
// the reasoning environments as the page draws them; then the same page
// printed by the real native PDF command (through the test build's loopback
// bridge) and read back with poppler's pdftoppm and pdftotext.
import { after, before, describe, it } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";
import { readPng } from "./png.mjs";

let opened;
let page;
let bridge;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-doc-sheet-"));
  opened = await openBridgedPage("doc-sheet-page", { viewport: { width: 1200, height: 900 } });
  ({ page, bridge } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (t) => [{ type: "text", text: t }];
const para = (t, attrs = {}) => ({ type: "paragraph", attrs, content: t ? text(t) : [] });
const cell = (t, attrs = {}) => ({ type: "table_cell", attrs, content: [para(t)] });
const table = (rows, attrs = {}) => ({ type: "table", attrs, content: rows.map((r) => ({ type: "table_row", content: r })) });
const program = (code, attrs = {}) => ({ type: "code_block", attrs, content: code ? text(code) : [] });
const box = (kind) => ({ type: "box", attrs: { kind }, content: [para(`A ${kind} box`)] });

async function fresh(content, attrs = {}, theme = "light") {
  await page.goto(`${opened.origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate((t) => (document.body.dataset.theme = t), theme);
  await page.evaluate(([c, a]) => window.pdfTest.load(c, a), [content, attrs]);
  return page.evaluate(() => window.pdfTest.settled());
}

// A picture of `w` × `h` drawn in the page, as a PNG data URL: black ink
// on a transparent ground when `ink`, else a mid grey.
const picture = (w, h, ink = false) =>
  page.evaluate(
    ([w, h, ink]) => {
      const c = document.createElement("canvas");
      c.width = w;
      c.height = h;
      const g = c.getContext("2d");
      g.fillStyle = ink ? "#000000" : "#808080";
      g.fillRect(0, 0, w, h);
      return c.toDataURL("image/png");
    },
    [w, h, ink],
  );

// Whether a rule is drawn across the row `y` near `x`: the darkest pixel
// of the window within 3 px either side, from a screenshot.
async function ruled(x, y) {
  const shot = readPng(await page.screenshot({ clip: { x: Math.round(x) - 3, y: Math.round(y), width: 7, height: 1 } }));
  let least = 765;
  for (let i = 0; i < shot.width; i++) least = Math.min(least, shot.at(i, 0).reduce((a, b) => a + b, 0));
  return least < 3 * 200;
}
// The page's zoom: the window's pixels a layout pixel takes.
const zoomOf = () =>
  page.evaluate(() => {
    const el = document.querySelector(".page-frame > .page");
    return el.getBoundingClientRect().width / el.offsetWidth;
  });

const cases = [
  {
    name: 'a cell with edges "tb" has no side rules, and its neighbour\'s rule on the shared side is gone too',
    content: () => [table([[cell("one", { colwidth: [120] }), cell("two", { colwidth: [120], edges: "tb" }), cell("three", { colwidth: [120] })]])],
    async check() {
      const r = await page.evaluate(() => [...document.querySelectorAll(".page td")].map((c) => c.getBoundingClientRect().toJSON()));
      const mid = (r[1].top + r[1].bottom) / 2;
      // The rules either side of the middle cell are gone; the outer ones and the top stay.
      assert.equal(await ruled(r[1].left, mid), false, "no rule between the first and the middle cell");
      assert.equal(await ruled(r[1].right, mid), false, "no rule between the middle and the last cell");
      assert.equal(await ruled(r[0].left, mid), true, "the first cell's start rule");
      assert.equal(await ruled(r[2].right, mid), true, "the last cell's end rule");
    },
  },
  {
    name: "a narrower table placed at the end stands at the left in a right-to-left paper",
    content: () => [para("שורה של טקסט"), table([[cell("א", { colwidth: [100] }), cell("ב", { colwidth: [100] })]], { place: "end" })],
    attrs: { docLanguage: "he" },
    async check() {
      const got = await page.evaluate(() => {
        const t = document.querySelector("table.doc-table");
        const w = t.closest(".tableWrapper").getBoundingClientRect();
        const r = t.getBoundingClientRect();
        return { paper: getComputedStyle(document.querySelector(".page-frame > .page")).direction, left: r.left - w.left, right: w.right - r.right };
      });
      assert.equal(got.paper, "rtl");
      assert.ok(got.left <= 2 && got.right > 100, JSON.stringify(got));
    },
  },
  {
    name: "a 2000 × 200 picture at 10 % keeps both side handles usable: a pointer at each reaches it, not the bottom handle",
    content: async () => [{ type: "figure", attrs: { src: await picture(2000, 200), width: 10 }, content: [{ type: "caption", content: text("Wide") }] }],
    async check() {
      await page.evaluate(() => window.pdfTest.selectBlock(0));
      const zoom = await zoomOf();
      for (const side of ["left", "right"]) {
        const hit = await page.evaluate((side) => {
          const h = document.querySelector(`.figure-handle.${side}`);
          const r = h.getBoundingClientRect();
          const at = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
          return { w: r.width, h: r.height, hits: at === h, at: at?.className };
        }, side);
        assert.ok(hit.hits && Math.abs(hit.w / zoom - 14) < 0.1 && hit.h / zoom >= 34 - 0.1, `${side}: ${JSON.stringify(hit)}`);
      }
      const bottom = await page.evaluate(() => document.querySelector(".figure-handle.bottom").getBoundingClientRect().height);
      assert.ok(Math.abs(bottom / zoom - 14) < 0.1, "the photograph's bottom handle is there too");
    },
  },
  ...["ltr", "rtl"].map((dir) => ({
    name: `two programs at 50 % share one line exactly${dir === "rtl" ? ", the second left of the first in a right-to-left paper" : ""}`,
    content: () => [program("print(1)", { lang: "python", width: 50 }), program("print(2)", { lang: "python", width: 50 })],
    attrs: dir === "rtl" ? { docLanguage: "he" } : {},
    async check() {
      const got = await page.evaluate(() => {
        const [a, b] = [...document.querySelectorAll("pre.doc-code")].map((p) => p.getBoundingClientRect());
        const el = document.querySelector(".page-frame > .page");
        const cs = getComputedStyle(el);
        const zoom = el.getBoundingClientRect().width / el.offsetWidth;
        const line = (el.offsetWidth - parseFloat(cs.paddingLeft) - parseFloat(cs.paddingRight)) * zoom;
        return { a: a.toJSON(), b: b.toJSON(), line, em: parseFloat(cs.fontSize) * zoom };
      });
      const { a, b, line, em } = got;
      assert.ok(Math.abs(a.top - b.top) < 0.5, `one line: ${JSON.stringify(got)}`);
      const gap = dir === "ltr" ? b.left - a.right : a.left - b.right;
      assert.ok(Math.abs(gap - em) < 0.5, `the gap is the page's em: ${gap}`);
      assert.ok(Math.abs(a.width + b.width + gap - line) < 0.5, `fills the line: ${JSON.stringify(got)}`);
    },
  })),
  {
    name: 'a program of language "text" shows no name, one in Python does',
    content: () => [program("plain words", { lang: "text" }), program("x = 1", { lang: "python" })],
    async check() {
      const names = await page.evaluate(() => [...document.querySelectorAll("pre.doc-code")].map((p) => getComputedStyle(p, "::before").content));
      assert.equal(names[0], "none");
      assert.notEqual(names[1], "none");
      const upper = await page.evaluate(() => getComputedStyle(document.querySelectorAll("pre.doc-code")[1], "::before").textTransform);
      assert.equal(upper, "uppercase");
    },
  },
  {
    name: "each of the seven box kinds is drawn as LaTeX draws it",
    content: () => ["rect", "oval", "ovalthick", "double", "shadow", "shaded", "frameless"].map(box),
    async check() {
      const got = await page.evaluate(() =>
        Object.fromEntries(
          [...document.querySelectorAll(".doc-box")].map((b) => {
            const s = getComputedStyle(b);
            return [b.dataset.kind, { style: s.borderTopStyle, width: s.borderTopWidth, radius: s.borderTopLeftRadius, shadow: s.boxShadow, bg: s.backgroundColor, ink: s.color, top: s.borderTopColor, pad: s.paddingTop }];
          }),
        ),
      );
      assert.deepEqual([got.rect.style, got.rect.width, got.rect.top], ["solid", "1px", got.rect.ink]);
      assert.deepEqual([got.oval.width, got.oval.radius], ["1px", "10px"]);
      assert.deepEqual([got.ovalthick.width, got.ovalthick.radius], ["2px", "10px"]);
      assert.deepEqual([got.double.style, got.double.width], ["double", "3px"]);
      assert.equal(got.shadow.shadow, `${got.shadow.ink} 3px 3px 0px 0px`);
      assert.notEqual(got.shaded.bg, "rgba(0, 0, 0, 0)");
      assert.equal(got.shaded.top, "rgba(0, 0, 0, 0)", "no rule round a shaded box");
      assert.deepEqual([got.frameless.pad, got.frameless.width], ["0px", "0px"]);
    },
  },
  {
    name: 'a contents row whose page is not yet known is as tall as the others; two entry marks side by side show two "≡"',
    content: () => [
      { type: "contents", attrs: {} },
      { type: "heading", attrs: { level: 2 }, content: text("First") },
      { type: "heading", attrs: { level: 2 }, content: text("Second") },
      { type: "paragraph", content: [...text("Marked "), { type: "contentsentry", attrs: { text: "One" } }, { type: "contentsentry", attrs: { text: "Two" } }, ...text(" here.")] },
    ],
    async check() {
      await page.waitForFunction(() => document.querySelectorAll(".doc-contents-row").length >= 2);
      const got = await page.evaluate(() => {
        const rows = [...document.querySelectorAll(".doc-contents-row")];
        const pages = rows.map((r) => r.querySelector(".doc-contents-page"));
        const before = rows.map((r) => r.getBoundingClientRect().height);
        pages[0].textContent = "";
        const after = rows.map((r) => r.getBoundingClientRect().height);
        const marks = [...document.querySelectorAll(".doc-tocentry")].map((m) => {
          const s = getComputedStyle(m, "::before");
          return { content: s.content, start: parseFloat(s.left), width: m.getBoundingClientRect().width };
        });
        return { before, after, marks, rem: parseFloat(getComputedStyle(document.documentElement).fontSize) };
      });
      assert.deepEqual(got.after, got.before, "the emptied row keeps its height");
      assert.equal(got.marks.length, 2);
      for (const m of got.marks) assert.deepEqual([m.content, m.width], ['"≡"', 0]);
      assert.ok(Math.abs(got.marks[1].start - got.marks[0].start - 0.86 * got.rem) < 0.5, JSON.stringify(got.marks));
    },
  },
  {
    name: "a proof that goes on across a page break shows its box only after its last paragraph",
    content: () => Array.from({ length: 90 }, (_, i) => para(`Step ${i + 1} of the proof.`, { layout: "Proof" })),
    async check() {
      const got = await page.evaluate(() => {
        const proof = Array.from(document.querySelectorAll(".page p.doc-proof, .page p.reasoning-cont"));
        const boxed = proof.filter((p) => getComputedStyle(p, "::after").content !== "none").map((p) => p.textContent);
        const broken = proof.filter((p) => p.nextElementSibling?.classList.contains("page-gap")).length;
        return { boxed, broken, sheets: document.querySelectorAll(".page-sheet:not(.leaving)").length };
      });
      assert.ok(got.sheets >= 2 && got.broken >= 1, `the proof crosses a page break: ${JSON.stringify(got)}`);
      assert.deepEqual(got.boxed, ["Step 90 of the proof."]);
    },
  },
  {
    name: "a proof ending in a numbered display shows its box beside the number, not over it",
    content: () => [para("Because it holds.", { layout: "Proof" }), { type: "math_display", attrs: { tex: "a=b", numbered: true } }],
    async check() {
      await page.waitForFunction(() => document.querySelector(".math-block.proof-end .eq-num"));
      const got = await page.evaluate(() => {
        const m = document.querySelector(".math-block.proof-end");
        const s = getComputedStyle(m, "::after");
        const r = m.getBoundingClientRect();
        const num = m.querySelector(".eq-num").getBoundingClientRect();
        const zoom = r.width / m.offsetWidth;
        const right = r.right - parseFloat(s.right) * zoom;
        return { content: s.content, boxLeft: right - parseFloat(s.width) * zoom, boxRight: right, num: num.toJSON() };
      });
      assert.equal(got.content, '"□"');
      assert.ok(got.boxRight <= got.num.left + 0.5, JSON.stringify(got));
    },
  },
  {
    name: "in a Hebrew theorem neither the label nor the body is slanted, while an English one is",
    content: () => [para("משפט בעברית על מספרים.", { layout: "Theorem", dir: "rtl" }), para("Between them."), para("A theorem in English.", { layout: "Theorem" })],
    async check() {
      const got = await page.evaluate(() =>
        [...document.querySelectorAll("p.doc-theorem")].map((p) => [getComputedStyle(p).fontStyle, getComputedStyle(p, "::before").fontStyle, getComputedStyle(p, "::before").content !== "none"]),
      );
      assert.deepEqual(got, [["normal", "normal", true], ["italic", "normal", true]]);
    },
  },
  {
    name: "a missing reference and an unknown citation are drawn in the danger colour",
    content: () => [{ type: "paragraph", content: [...text("See "), { type: "ref", attrs: { target: "nowhere" } }, ...text(" and "), { type: "cite", attrs: { keys: "nobody2020" } }, ...text(".")] }],
    async check() {
      await page.waitForFunction(() => document.querySelector(".doc-ref.missing") && document.querySelector(".doc-cite.unknown"));
      const got = await page.evaluate(() => {
        const probe = document.createElement("span");
        probe.style.color = "var(--danger)";
        document.querySelector(".page-frame > .page").append(probe);
        const danger = getComputedStyle(probe).color;
        probe.remove();
        return { danger, ref: getComputedStyle(document.querySelector(".doc-ref")).color, cite: getComputedStyle(document.querySelector(".doc-cite")).color };
      });
      assert.deepEqual([got.ref, got.cite], [got.danger, got.danger]);
    },
  },
];

describe("the sheet draws the document's blocks", { timeout: 240000 }, () => {
  for (const c of cases) {
    it(c.name, { timeout: 60000 }, async () => {
      await fresh(await c.content(), c.attrs ?? {});
      await c.check();
    });
  }
});

// pdftotext marks direction with invisible controls; the words are what count.
const pdfText = (file) => execFileSync("pdftotext", [file, "-"], { encoding: "utf8", timeout: 20000 }).replace(/[\u200e\u200f\u202a-\u202e\u2066-\u2069]/g, "");
// The pixels of page 1 of a PDF, from poppler's own rasteriser, at 72 dpi (a point a pixel).
function raster(file) {
  const base = join(work, "raster");
  execFileSync("pdftoppm", ["-r", "72", "-f", "1", "-l", "1", "-singlefile", file, base], { timeout: 30000 });
  const data = readFileSync(`${base}.ppm`);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(data.subarray(0, 40).toString("latin1"));
  const rgb = data.subarray(header[0].length);
  const width = Number(header[1]);
  return { width, height: Number(header[2]), count: (near) => { let n = 0; for (let i = 0; i + 2 < rgb.length; i += 3) if (near(rgb[i], rgb[i + 1], rgb[i + 2])) n++; return n; } };
}

describe("the sheet's print", { timeout: 240000 }, () => {
  it("a shaded cell prints mixed, a drawing inverted on the dark screen prints as drawn, a visible space prints, an empty contents list and the handles print nothing", { timeout: 120000 }, async () => {
    const ink = await picture(400, 200, true);
    const photo = await picture(300, 100);
    const content = [
      { type: "contents", attrs: { of: "figures" } },
      table([[cell("shaded", { colwidth: [200], shade: "red" }), cell("plain", { colwidth: [200] })]]),
      { type: "figure", attrs: { src: ink, width: 40, drawing: true, captioned: false }, content: [{ type: "caption" }] },
      { type: "figure", attrs: { src: photo, width: 30, captioned: false }, content: [{ type: "caption" }] },
      { type: "paragraph", content: [...text("open"), { type: "hspace", attrs: { size: "visible" } }, ...text("box")] },
    ];
    await fresh(content, {}, "dark");
    // On the dark screen the drawing's black ink shows light; the list says it is empty.
    const screen = await page.evaluate(() => ({
      filter: getComputedStyle(document.querySelector(".doc-figure.is-drawing img")).filter,
      empty: document.querySelector(".doc-contents .doc-printed-empty")?.textContent ?? null,
    }));
    assert.match(screen.filter, /invert\(1\)/);
    assert.ok(screen.empty, "the empty list shows its sentence on the screen");
    // The photograph selected, so its handles are drawn as the export reads the page.
    await page.evaluate(() => window.pdfTest.selectBlock(3));
    const html = await page.evaluate(() => window.pdfTest.html(null));
    assert.deepEqual(html.slice(html.indexOf("<body")).match(/figure-handle|block-grip|column-resize-handle/g) ?? [], []);

    const dest = join(work, "blocks.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "blocks.tsrl"), dest), true);
    const words = pdfText(dest);
    assert.ok(words.includes("open␣box"), JSON.stringify(words.slice(0, 300)));
    assert.ok(!words.includes(screen.empty), "the empty contents list prints nothing");
    const r = raster(dest);
    // red at 18 % on white: (255, 209, 209) as xcolor mixes it.
    const shade = r.count((R, G, B) => Math.abs(R - 255) < 8 && Math.abs(G - 209) < 10 && Math.abs(B - 209) < 10);
    assert.ok(shade > 500, `the shaded cell prints in its mixed colour (${shade} pixels)`);
    // The drawing prints black, as drawn: at least its 40 % of the column by half that high.
    const black = r.count((R, G, B) => R + G + B < 60);
    assert.ok(black > 0.4 * 0.5 * 440 * 0.2 * 0.4 * 440, `the drawing prints in black ink (${black} pixels)`);
    // No accent-coloured handle bar beside the photograph.
    const accent = r.count((R, G, B) => B > R + 40 && B > G + 10);
    assert.equal(accent, 0, "no handle printed");
  });

  it("a table too wide for the column scrolls on the screen; printed, its wrapper clips nothing and no word in it breaks", { timeout: 120000 }, async () => {
    // Words that break nowhere, wider together than the line.
    const cols = Array.from({ length: 3 }, (_, i) => cell(`Unbreakablecolumnheading${i + 1}`, { colwidth: [200] }));
    await fresh([table([cols])], { fontSize: 10 });
    const look = () =>
      page.evaluate(() => {
        const w = document.querySelector(".page .tableWrapper");
        const t = w.querySelector("table");
        // The lines each cell's word is drawn on.
        const lines = [...t.querySelectorAll("td > p")].map((p) => {
          const r = document.createRange();
          r.selectNodeContents(p);
          return new Set([...r.getClientRects()].map((b) => Math.round(b.top))).size;
        });
        return { overflow: getComputedStyle(w).overflowX, past: t.getBoundingClientRect().right > w.getBoundingClientRect().right + 1, scrolls: w.scrollWidth > w.clientWidth, lines };
      });
    const shown = await look();
    assert.deepEqual([shown.overflow, shown.past, shown.scrolls], ["auto", true, true]);
    await page.emulateMedia({ media: "print" });
    try {
      const printed = await look();
      assert.deepEqual([printed.overflow, printed.lines], ["visible", [1, 1, 1]]);
    } finally {
      await page.emulateMedia({ media: "screen" });
    }
    const dest = join(work, "wide.pdf");
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, "wide.tsrl"), dest), true);
    // Each word on one line: none is broken inside to fit its column.
    const words = pdfText(dest);
    for (let i = 1; i <= 2; i++) assert.ok(words.includes(`Unbreakablecolumnheading${i}`), `column ${i} printed whole: ${JSON.stringify(words)}`);
  });
});
