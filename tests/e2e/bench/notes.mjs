#!/usr/bin/env node
// Benchmark of notes beside the page (prints figures; not a test), in
// Debian's Chromium:
//
//   node tests/e2e/bench/notes.mjs [ROUNDS]
//
// The document: 100 pages of paragraphs (fifteen to a page), once with 200
// notes on words (two in every fifteen paragraphs, their cards in the right
// rail) and once without notes, in the same run. For a letter typed on
// page 1 of each, as the median of ROUNDS (default 9) after three warm-up
// keys, each once the pages and rails settled:
// - frame: from the key's event to the end of the frame that shows it (the
//   start of the frame after it), what has to fit in a frame;
// - settled: from the key's event to the end of the frame after the pages
//   settle, the rails' layout of every card included.
import { openBuiltPage } from "../built-page.mjs";

const rounds = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 9);
const words = "The tide came in over the flats and the boats lay quiet in the harbour while the gulls".split(" ");
const line = (i) => Array.from({ length: 30 }, (_, k) => words[(i + k) % words.length]).join(" ");

function documentOf(withNotes) {
  const blocks = [];
  for (let i = 0; i < 1500; i++) {
    const noted = withNotes && (i % 15 === 0 || i % 15 === 7);
    const id = `nbench${i}`;
    if (noted) blocks.push({ type: "note", attrs: { id }, content: [{ type: "paragraph", content: [{ type: "text", text: `Remark ${i} on this place.` }] }] });
    const text = line(i);
    blocks.push({
      type: "paragraph",
      content: noted
        ? [{ type: "text", text: text.slice(0, 20) }, { type: "text", text: text.slice(20, 40), marks: [{ type: "noted", attrs: { note: id } }] }, { type: "text", text: text.slice(40) }]
        : [{ type: "text", text }],
    });
  }
  return blocks;
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

const site = await openBuiltPage("notes-page", { viewport: { width: 1400, height: 900 }, timeout: 120000 });
try {
  const { page, origin } = site;
  await page.addInitScript(() => localStorage.setItem("tessarel.zoom", JSON.stringify({ level: 1, fit: "none" })));
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.notesTest?.ops?.view != null);
  const results = {};
  for (const withNotes of [true, false]) {
    await page.evaluate((c) => window.notesTest.load(c), documentOf(withNotes));
    const pages = await page.evaluate(() => window.notesTest.settled());
    const cards = await page.evaluate(() => document.querySelectorAll(".note-card").length);
    await page.evaluate(() => window.notesTest.caret(5));
    // Times of the next key, read in the page: its event, the frame that shows it, and the settled pages.
    const key = async () => {
      await page.evaluate(() => {
        window.__key = new Promise((resolve) => {
          window.addEventListener("keydown", (e) => {
            const t0 = e.timeStamp;
            const frame = new Promise((r) => requestAnimationFrame(() => requestAnimationFrame((t) => r(t - t0))));
            const settled = frame.then(() => window.notesTest.settled()).then(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(performance.now() - t0)))));
            Promise.all([frame, settled]).then(([f, s]) => resolve({ frame: f, settled: s }));
          }, { capture: true, once: true });
        });
      });
      await page.keyboard.press("x");
      return page.evaluate(() => window.__key);
    };
    for (let i = 0; i < 3; i++) await key();

    const times = [];
    for (let i = 0; i < rounds; i++) times.push(await key());
    results[withNotes ? "notes" : "none"] = { pages, cards, frame: median(times.map((t) => t.frame)), settled: median(times.map((t) => t.settled)) };
  }
  const f = (ms) => `${ms.toFixed(1)} ms`;
  const { notes, none } = results;
  console.log(`A letter on page 1, median of ${rounds} (Chromium):`);
  console.log(`  with 200 notes (${notes.pages} pages, ${notes.cards} cards): frame ${f(notes.frame)}, settled ${f(notes.settled)}`);
  console.log(`  without notes  (${none.pages} pages):            frame ${f(none.frame)}, settled ${f(none.settled)}`);
  console.log(`  ratio: frame ${(notes.frame / none.frame).toFixed(2)}×, settled ${(notes.settled / none.settled).toFixed(2)}×`);
} finally {
  await site.close();
}
