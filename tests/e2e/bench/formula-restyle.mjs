#!/usr/bin/env node
// Benchmark of restyling the chrome over a document of formulas (prints
// figures; not a test), in Debian's Chromium, on the document sheet's own
// test page over the real native commands:
//
//   node tests/e2e/bench/formula-restyle.mjs [ROUNDS]
//
// The document: 100 paragraphs with four inline formulas each (400 formulas
// at rest), and beside it, in the same run, the same document with each
// formula replaced by a word. One restyle of the chrome is a class toggled
// on the window's root that lights the tab strip, a rule of the same kind as
// the window's own `resting` on its root, which names chrome surfaces under
// the root. For each, as the median of
// ROUNDS (default 15) after three warm-up toggles, beside the number of
// elements in the page (the engine looks for the rule's surfaces through
// every element under the root, whatever it finds):
// - sync: the toggle and the style and layout it forces at once;
// - frame: the main thread's work for the frame that shows it (style,
//   layout, paint and layers, as the engine's own task time counts them,
//   less the script that asked for it).
// Goal: each figure with formulas at most 1.3 × the figure without. Two
// more rows show the floors: each formula replaced by a bold word (an
// element of its own, as a formula's node must have), and the formulas
// with their drawings emptied once settled (each an element holding an
// empty tree of its own, the least a drawing kept apart from the page's
// rules can leave under the root).
import { openBridgedPage } from "../bridged-page.mjs";

const rounds = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 15);
const formulas = ["x^2+y^2", "\\frac{a}{b}", "\\sqrt{n+1}", "\\sum_{i=1}^{n} i"];
const text = (t) => ({ type: "text", text: t });

// In place of each formula: the formula, a word, or a word in an element
// of its own (a bold word: the least an inline node drawn by an element of
// its own can leave under the root, as a formula's node must).
const inPlace = {
  formulas: (tex) => ({ type: "math_inline", attrs: { tex } }),
  words: () => text("word"),
  "words in elements": () => ({ type: "text", text: "word", marks: [{ type: "strong" }] }),
  "formulas, drawings emptied": (tex) => ({ type: "math_inline", attrs: { tex } }),
};

function documentOf(kind) {
  return Array.from({ length: 100 }, (_, i) => ({
    type: "paragraph",
    content: formulas.flatMap((tex, k) => [
      text(k === 0 ? `Paragraph ${i} sets ` : " and then "),
      inPlace[kind](tex),
    ]).concat(text(" to close the sentence of this paragraph.")),
  }));
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const site = await openBridgedPage("doc-sheet-page", { viewport: { width: 1200, height: 900 }, timeout: 120000 });
try {
  const { page, origin } = site;
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Performance.enable", { timeDomain: "threadTicks" });
  const metrics = async () => Object.fromEntries((await cdp.send("Performance.getMetrics")).metrics.map((m) => [m.name, m.value]));
  const results = {};
  for (const name of Object.keys(inPlace)) {
    const withFormulas = name.startsWith("formulas");
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
    await page.evaluate(() => window.tessarelBridge.ready);
    await page.evaluate(() => {
      const style = document.createElement("style");
      style.textContent = "html.bench-lit nav.documents { background: #dde4ee; }";
      document.head.append(style);
    });
    await page.evaluate((c) => window.pdfTest.load(c, {}), documentOf(name));
    await page.evaluate(() => window.pdfTest.settled());
    // Every formula come to rest and drawn: a formula is at rest from its
    // making, and those beyond the first batches are drawn in later tasks,
    // so counting the resting ones alone measured a document still drawing.
    await page.waitForFunction((n) => document.querySelectorAll(".math-core.resting").length === n
      && [...document.querySelectorAll(".math-core.resting")].filter((r) => (r.shadowRoot ?? r).querySelector(".math-core-render > .katex")).length === n,
    withFormulas ? 400 : 0, { timeout: 60000 });
    await page.evaluate(() => window.pdfTest.settled());
    if (name === "formulas, drawings emptied") await page.evaluate(() => document.querySelectorAll(".math-core").forEach((f) => f.shadowRoot?.replaceChildren()));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const elements = await page.evaluate(() => document.getElementsByTagName("*").length);
    const sync = [];
    const frame = [];
    const style = [];
    const layout = [];
    for (let r = 0; r < rounds + 3; r++) {
      const s = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
        const t0 = performance.now();
        document.documentElement.classList.toggle("bench-lit");
        void document.body.offsetWidth;
        done(performance.now() - t0);
      })));
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const before = await metrics();
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => {
        document.documentElement.classList.toggle("bench-lit");
        requestAnimationFrame(() => requestAnimationFrame(done));
      })));
      const after = await metrics();
      if (r < 3) continue;
      sync.push(s);
      const d = (k) => (after[k] - before[k]) * 1000;
      frame.push(d("TaskDuration") - d("ScriptDuration"));
      style.push(d("RecalcStyleDuration"));
      layout.push(d("LayoutDuration"));
    }
    results[name] = { elements, sync: median(sync), frame: median(frame), style: median(style), layout: median(layout) };
  }
  const f = (x) => x.toFixed(2);
  console.log(`restyle of the chrome over 100 paragraphs, median of ${rounds} rounds (ms)`);
  const row = (label, cells) => console.log(`${label.padEnd(42)}${cells.map((c) => c.padStart(8)).join("")}`);
  row("", ["sync", "frame", "style", "layout", "elements"]);
  for (const [name, r] of Object.entries(results)) row(name, [f(r.sync), f(r.frame), f(r.style), f(r.layout), String(r.elements)]);
  const ratios = (to) => ["sync", "frame", "style", "layout"].map((k) => f(results.formulas[k] / Math.max(results[to][k], 0.01)));
  row("formulas / words (goal ≤ 1.3)", ratios("words"));
  row("formulas / words in elements", ratios("words in elements"));
  row("formulas / drawings emptied (the floor)", ratios("formulas, drawings emptied"));
} finally {
  await site.close();
}
