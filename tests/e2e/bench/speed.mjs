#!/usr/bin/env node
// Benchmark of what the responsiveness watch costs the editor (prints
// figures; not a test): the speed measurement's own lines, taken in Debian's
// Chromium on the speed test page with a document of 640 paragraphs (40 pages
// and more), once with the watch, its heartbeat worker and resting mode
// running as in the window, and once without them, runs taken in turn.
//
//   node tests/e2e/bench/speed.mjs [ROUNDS]
//
// Prints, for each round and each of the two, the measurement's idle line and
// its three typing lines ("key to frame" median and 90th percentile over nine
// keys, and the page's busy time in the 1.5 s after them), then the medians
// of the typing figures over all rounds (default 3).
import { openBuiltPage } from "../built-page.mjs";

const rounds = Number(process.argv.slice(2).find((a) => /^\d+$/.test(a)) ?? 3);
const text = (i) =>
  i % 2
    ? `פסקה ${i}: טקסט עברי שממלא שורות אחדות של העמוד, כדי שהעימוד יעבוד כמו במסמך אמיתי של ממש, עם מילים רבות ככל שצריך.`
    : `Paragraph ${i}: English text that fills a few lines of the page, so that pagination works as it would in a real document, with words.`;
const content = Array.from({ length: 640 }, (_, i) => ({ type: "paragraph", content: [{ type: "text", text: text(i) }] }));

const site = await openBuiltPage("speed-page", { timeout: 120000 });
const figures = { off: [], on: [] };
try {
  const { page, origin } = site;
  console.log(`speed measurement, ${rounds} rounds, watch off and on in turn`);
  for (let round = 1; round <= rounds; round++) {
    for (const watch of ["off", "on"]) {
      await page.goto(`${origin}/?watch=${watch}&version=bench`);
      await page.waitForFunction(() => window.speedTest?.ops?.view != null);
      await page.evaluate((c) => window.speedTest.load(c), content);
      await page.evaluate(() => window.speedTest.settled(60000));
      const pages = await page.evaluate(() => window.speedTest.pageState().pages);
      const report = await page.evaluate(() => window.speedTest.measure({ appearWaitMs: 100 }));
      const lines = report.split("\n").filter((l) => /^(idle|typing)/.test(l));
      console.log(`\nround ${round}, watch ${watch} (${pages} pages)`);
      for (const line of lines) console.log(`  ${line}`);
      for (const line of lines) {
        const m = line.match(/key to frame (\d+) \(p90 (\d+)\) · busy after (\d+)/);
        if (m) figures[watch].push(m.slice(1).map(Number));
      }
    }
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log("\nmedians of the typing lines (key to frame, its p90, busy after), ms");
  for (const watch of ["off", "on"]) {
    const f = figures[watch];
    console.log(`  watch ${watch.padEnd(3)}  ${[0, 1, 2].map((i) => median(f.map((r) => r[i]))).join(" / ")}`);
  }
} finally {
  await site.close();
}
