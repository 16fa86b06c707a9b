#!/usr/bin/env node
// Benchmark of figures (prints figures; not a test), in Debian's Chromium:
// opening a document of 40 figures with pictures (photographs of 800 by
// 600 pixels, every fourth one cut and turned, every fifth stretched),
// drawn by the figures' own view, beside the same document with the
// figures drawn by the schema alone. A round is from putting the document
// in to the end of the frame that shows it with every picture decoded; the
// median of ROUNDS (default 7) is printed for each.
//
//   node tests/e2e/bench/figures.mjs [ROUNDS]
import { openBuiltPage } from "../built-page.mjs";
import { pngBytes } from "../png.mjs";

const rounds = Number(process.argv[2] ?? 7);
const picture = "data:image/png;base64," + pngBytes(800, 600, (x, y) => [(x * 7) & 255, (y * 5) & 255, ((x + y) * 3) & 255]).toString("base64");
const content = [];
for (let i = 0; i < 40; i++) {
  const attrs = { src: picture, name: `picture-${i}.png`, width: 60 };
  if (i % 4 === 3) attrs.edit = { turn: 1, mirror: i % 8 === 7, ratio: 4 / 3, crop: { x: 0.1, y: 0.1, w: 0.7, h: 0.6 } };
  else if (i % 5 === 4) attrs.ratio = 1.2;
  content.push({ type: "paragraph", content: [{ type: "text", text: `Paragraph ${i} before the figure.` }] });
  content.push({ type: "figure", attrs, content: [{ type: "caption", content: [{ type: "text", text: `Figure ${i}` }] }] });
}

const opened = await openBuiltPage("figures-page", { timeout: 60000 });
try {
  const { page } = opened;
  await page.goto(`${opened.origin}/`);
  await page.waitForFunction(() => window.figuresTest?.ops?.view != null);
  const run = (how) =>
    page.evaluate(
      async ([c, plain]) => {
        const t = window.figuresTest;
        t.load([{ type: "paragraph" }]);
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        const start = performance.now();
        if (plain) t.loadPlain(c);
        else t.load(c);
        const images = Array.from(t.ops.view.dom.querySelectorAll("img"));
        await Promise.all(images.map((img) => img.decode().catch(() => {})));
        void t.ops.view.dom.offsetHeight;
        await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
        return { ms: performance.now() - start, images: images.length };
      },
      [content, how === "plain"],
    );
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  for (const how of ["plain", "view"]) await run(how);
  const times = { plain: [], view: [] };
  let images = {};
  for (let i = 0; i < rounds; i++) {
    for (const how of ["plain", "view"]) {
      const r = await run(how);
      times[how].push(r.ms);
      images[how] = r.images;
    }
  }
  console.log(`40 figures, ${rounds} rounds, median ms from putting the document in to the frame that shows it`);
  console.log(`  schema's plain drawing: ${median(times.plain).toFixed(1)} ms (${images.plain} pictures)`);
  console.log(`  figures' own view:      ${median(times.view).toFixed(1)} ms (${images.view} pictures)`);
  console.log(`  ratio: ${(median(times.view) / median(times.plain)).toFixed(2)}`);
} finally {
  await opened.close();
}
