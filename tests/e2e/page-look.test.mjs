// The page look end to end, in Debian's Chromium: one colour for every
// heading on the sheet and in the PDF printed by the real native command,
// fills measured on the drawn lines, and the classic look's line-break
// marks. The PDF is rasterised by poppler's pdftoppm and its pixels read.
import { after, before, test } from "./limits.mjs";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "./bridged-page.mjs";

let opened;
let bridge;
let origin;
let page;
let work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), "tessarel-page-look-e2e-"));
  opened = await openBridgedPage("pdf-page", { viewport: { width: 1200, height: 900 } });
  ({ origin, page, bridge } = opened);
});

after(async () => {
  await opened?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

const text = (t) => [{ type: "text", text: t }];
const para = (content) => ({ type: "paragraph", attrs: { layout: "Standard" }, content: typeof content === "string" ? text(content) : content });
const fill = (size = "hfill") => ({ type: "hspace", attrs: { size } });
const brk = { type: "hard_break" };

async function fresh(content, attrs = {}) {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  await page.evaluate(([c, a]) => window.pdfTest.load(c, a), [content, attrs]);
  return page.evaluate(() => window.pdfTest.settled());
}

// The pixels of page 1 of a PDF, from poppler's own rasteriser.
function pixels(file) {
  const base = join(work, "raster");
  execFileSync("pdftoppm", ["-r", "40", "-f", "1", "-l", "1", "-singlefile", file, base], { timeout: 30000 });
  const data = readFileSync(`${base}.ppm`);
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(data.subarray(0, 40).toString("latin1"));
  return { width: Number(header[1]), height: Number(header[2]), rgb: data.subarray(header[0].length) };
}
const countNear = ({ rgb }, [r, g, b]) => {
  let n = 0;
  for (let i = 0; i + 2 < rgb.length; i += 3) if (Math.abs(rgb[i] - r) + Math.abs(rgb[i + 1] - g) + Math.abs(rgb[i + 2] - b) < 60) n++;
  return n;
};
const teal = [0, 128, 128];

test("a heading colour draws every heading in it on the sheet and in the PDF; a colour that is not a named one draws none", { timeout: 90000 }, async () => {
  for (const [color, counted] of [["teal", true], ["#008080", false]]) {
    await fresh([{ type: "heading", attrs: { level: 1 }, content: text("Coloured Heading Here") }, para("Body text stays in ink."),
      { type: "heading", attrs: { level: 2 }, content: text("A Second Heading") }], { headingColor: color });
    const drawn = await page.evaluate(() => ({
      headings: Array.from(document.querySelectorAll(".page .doc-h"), (h) => getComputedStyle(h).color),
      body: getComputedStyle(document.querySelector(".page p")).color,
      attr: document.querySelector(".page").getAttribute("data-heading-color"),
    }));
    assert.equal(drawn.attr, counted ? "teal" : null);
    for (const c of drawn.headings) assert.equal(c === "rgb(0, 128, 128)", counted, `heading colour ${c} for ${color}`);
    assert.notEqual(drawn.body, "rgb(0, 128, 128)");
    const html = await page.evaluate(() => window.pdfTest.html("look"));
    assert.equal(html.includes('data-heading-color="teal"'), counted, "the printed page carries the attribute");
    const dest = join(work, `heading-${counted ? "teal" : "none"}.pdf`);
    await bridge.choose(dest);
    assert.equal(await page.evaluate((d) => window.pdfTest.exportPdf(d, null), dest), true);
    const tealPixels = countNear(pixels(dest), teal);
    if (counted) assert.ok(tealPixels > 40, `teal drawn in the PDF (${tealPixels} pixels)`);
    else assert.equal(tealPixels, 0);
  }
});

// Each fill's width, the text box's end and each line's end, in page pixels.
const fillsNow = () =>
  page.evaluate(() => {
    const blocks = Array.from(document.querySelectorAll(".page p"));
    return blocks.map((p) => {
      const box = p.getBoundingClientRect();
      const range = document.createRange();
      range.selectNodeContents(p);
      const ends = Array.from(range.getClientRects()).filter((r) => r.height > 0).map((r) => r.right);
      return {
        fills: Array.from(p.querySelectorAll(".is-fill"), (f) => ({ width: f.getBoundingClientRect().width, set: f.style.getPropertyValue("--fill") })),
        right: box.right - parseFloat(getComputedStyle(p).paddingRight),
        end: Math.max(...ends),
      };
    });
  });

test("fills share their line's room equally, a line of their own included, and a change measures them again", { timeout: 90000 }, async () => {
  await fresh([
    para([...text("Name"), fill(), ...text("Date"), fill("dotfill"), ...text("Signed")]),
    para([...text("The fill stands alone on its line, the long word after it on the next ones: "), fill(), ...text("x".repeat(400))]),
    { type: "paragraph", attrs: { layout: "Standard", dir: "rtl" }, content: [...text("שם"), fill(), ...text("תאריך")] },
  ]);
  await page.waitForFunction(() => Array.from(document.querySelectorAll(".page .is-fill")).every((f) => f.style.getPropertyValue("--fill") !== ""));
  const [two, alone, rtl] = await fillsNow();
  assert.equal(two.fills.length, 2);
  assert.ok(two.fills[0].width > 50, `the fills are given room: ${JSON.stringify(two)}`);
  assert.ok(Math.abs(two.fills[0].width - two.fills[1].width) < 0.2, `equal widths: ${JSON.stringify(two.fills)}`);
  assert.ok(Math.abs(two.right - two.end) < 2, `the line is filled to its end: ${two.end} of ${two.right}`);
  // The word after the fill is wider than the line: the fill's line is
  // the one it ends, and it takes that line's room, not the next one's.
  assert.ok(alone.fills[0].width > 20 && alone.fills[0].width < 700, JSON.stringify(alone));
  assert.ok(rtl.fills[0].width > 50, `a right-to-left line's fill takes its room: ${JSON.stringify(rtl)}`);

  const before = two.fills[0].width;
  await page.evaluate(() => {
    const view = window.pdfTest.ops.view;
    view.dispatch(view.state.tr.insertText(" and more words", 5));
  });
  await page.waitForFunction((w) => document.querySelector(".page p .is-fill").getBoundingClientRect().width < w - 20, before);
  const [after] = await fillsNow();
  assert.ok(Math.abs(after.fills[0].width - after.fills[1].width) < 0.2);
  assert.ok(Math.abs(after.right - after.end) < 2);
});

test("classic breaks put a mark of no width before each hard break, mirrored in a right-to-left line, and leave the document and its history alone", { timeout: 60000 }, async () => {
  const rtl = { ...para([...text("ארבע"), brk, ...text("חמש")]), attrs: { layout: "Standard", dir: "rtl" } };
  await fresh([para([...text("one"), brk, ...text("two"), brk, ...text("three")]), rtl]);
  const doc = () => page.evaluate(() => JSON.stringify(window.pdfTest.ops.view.state.doc.toJSON()));
  const steps = () => page.evaluate(() => {
    const state = window.pdfTest.ops.view.state;
    const history = state.plugins.map((p) => p.getState(state)).find((s) => s && s.done && typeof s.done.eventCount === "number");
    return history.done.eventCount;
  });
  const json = await doc();
  const undoSteps = await steps();
  const turn = (on) =>
    page.evaluate((breaks) => {
      const look = { mathColor: false, spaces: false, breaks };
      localStorage.setItem("tessarel.classicLook", JSON.stringify(look));
      window.dispatchEvent(new CustomEvent("tessarel-classic-look", { detail: look }));
    }, on);
  await turn(true);
  const marks = await page.evaluate(() =>
    Array.from(document.querySelectorAll(".page .classic-break"), (m) => {
      const arrow = getComputedStyle(m, "::before");
      return { next: m.nextSibling?.nodeName, room: m.getBoundingClientRect().width, drawn: m.getClientRects().length > 0, arrow: arrow.content, mirrored: arrow.transform, pressed: getComputedStyle(m).pointerEvents, hidden: m.getAttribute("aria-hidden") };
    }));
  const mark = { next: "BR", room: 0, drawn: true, arrow: '"↵"', pressed: "none", hidden: "true" };
  assert.deepEqual(marks, [{ ...mark, mirrored: "none" }, { ...mark, mirrored: "none" }, { ...mark, mirrored: "matrix(-1, 0, 0, 1, 0, 0)" }]);
  assert.equal(await doc(), json);
  assert.equal(await steps(), undoSteps);
  const html = await page.evaluate(() => window.pdfTest.html("look"));
  assert.ok(!html.slice(html.indexOf("<body")).includes("classic-break"), "the marks do not print");
  await turn(false);
  assert.equal(await page.evaluate(() => document.querySelectorAll(".page .classic-break").length), 0);
  assert.equal(await doc(), json);
});

test("in the LaTeX look a displayed formula after a short last line gets the short skip, after a full one it does not", { timeout: 60000 }, async () => {
  const formula = { type: "math_display", attrs: { tex: "a^2+b^2=c^2" } };
  // One line each, well past the middle where the formula's drawing begins.
  const long = "A line of words that runs on across most of the text's width, past the formula's start.";
  const rtlPara = (t) => ({ type: "paragraph", attrs: { layout: "Standard", dir: "rtl" }, content: text(t) });
  const cases = [
    ["after a short line", para("Short."), true],
    ["after a full line", para(long), false],
    ["after a short right-to-left line", rtlPara("קצר."), true],
    ["after a full right-to-left line", rtlPara("שורה ארוכה של מילים שעוברת על רוב רוחב הטקסט, הרבה מעבר לתחילת הנוסחה."), false],
  ];
  const blocks = cases.flatMap(([, before]) => [before, formula]);
  for (const [look, expected] of [["latex", cases.map(([, , short]) => short)], ["tessarel", cases.map(() => false)]]) {
    await fresh(blocks, { textLook: look });
    const got = () => page.evaluate(() => Array.from(document.querySelectorAll(".page .math-block"), (f) => f.classList.contains("short-skip")));
    await page.waitForFunction((n) => Array.from(document.querySelectorAll(".page .math-block")).filter((f) => f.shadowRoot?.querySelector(".math-render")).length === n, cases.length);
    await page.waitForFunction((want) => JSON.stringify(Array.from(document.querySelectorAll(".page .math-block"), (f) => f.classList.contains("short-skip"))) === want,
      JSON.stringify(expected), { timeout: 10000 }).catch(() => {});
    assert.deepEqual(await got(), expected, `${look} look: ${cases.map(([what]) => what).join(", ")}`);
  }
});
