#!/usr/bin/env node
// Benchmark of Export PDF (prints figures; not a test).
//
//   TESSAREL_BUILD_DIR=build node tests/e2e/bench/pdf-export.mjs [ROUNDS]
//
// A 20-page document (a title, then English and Hebrew paragraphs in turn)
// is laid out in Debian's Chromium; then, in turns within one run, ROUNDS
// times each (default 5):
// - export: the whole Export PDF as the page runs it, from the call to its
//   answer: the pages settled, the export page built, sent through the test
//   build's loopback bridge to the real `export_pdf`, printed by the
//   confined headless Chromium in its temporary folder, the PDF written;
// - bare: a headless Chromium started by hand, without any confinement,
//   printing the same HTML file the export built.
// It prints each median and the ratio export / bare (goal: at most 1.3).
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "../bridged-page.mjs";
import { spawnGroup, endGroup } from "../processes.mjs";

const rounds = Number(process.argv[2] ?? 5);
const work = mkdtempSync(join(tmpdir(), "tessarel-pdf-bench-"));
let opened;
try {
  opened = await openBridgedPage("pdf-page", { timeout: 60000 });
} catch (e) {
  rmSync(work, { recursive: true, force: true });
  throw e;
}
const { origin, page, bridge } = opened;

const text = (t) => [{ type: "text", text: t }];
const english = "The export prints the document as the editor lays it out, page by page, so that what the writer sees is what the reader gets.";
const hebrew = "שלום לכולם, זהו מסמך בעברית עם מילים באנגלית כמו export בתוכו, כדי למדוד את הייצוא כולו.";
const content = [{ type: "paragraph", attrs: { layout: "Title" }, content: text("Bench") }];

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const pdfPages = (file) => Number(/^Pages:\s+(\d+)/m.exec(execFileSync("pdfinfo", [file], { encoding: "utf8" }))[1]);

try {
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  // Paragraphs until the editor counts 20 pages.
  let pages = 0;
  while (pages < 20) {
    for (let i = 0; i < 10; i++) content.push({ type: "paragraph", content: text(content.length % 2 ? english : hebrew) });
    await page.evaluate((c) => window.pdfTest.load(c), content);
    pages = await page.evaluate(() => window.pdfTest.settled());
  }
  const html = await page.evaluate(() => window.pdfTest.html("Bench"));
  const htmlFile = join(work, "doc.html");
  writeFileSync(htmlFile, html);

  const bare = async (round) => {
    const pdf = join(work, `bare-${round}.pdf`);
    const started = performance.now();
    const child = spawnGroup("/usr/bin/chromium", ["--headless=new", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
      `--user-data-dir=${join(work, `profile-${round}`)}`, `--print-to-pdf=${pdf}`, htmlFile], { stdio: "ignore" });
    await new Promise((r) => child.once("exit", r));
    const ms = performance.now() - started;
    await endGroup(child);
    return { ms, pdf };
  };
  const exported = async (round) => {
    const pdf = join(work, `export-${round}.pdf`);
    await bridge.choose(pdf);
    const started = performance.now();
    const ok = await page.evaluate((d) => window.pdfTest.exportPdf(d, "bench.tsrl"), pdf);
    if (!ok) throw new Error(`the export failed: ${JSON.stringify(await page.evaluate(() => window.pdfTest.told))}`);
    return { ms: performance.now() - started, pdf };
  };

  await bare("warm");
  await exported("warm");
  const times = { export: [], bare: [] };
  let check = null;
  for (let round = 0; round < rounds; round++) {
    const e = await exported(round);
    const b = await bare(round);
    times.export.push(e.ms);
    times.bare.push(b.ms);
    check ??= { export: pdfPages(e.pdf), bare: pdfPages(b.pdf) };
  }
  const ex = median(times.export);
  const ba = median(times.bare);
  console.log(`document: ${pages} pages in the editor, ${(html.length / 1024).toFixed(0)} KiB of export HTML; PDF pages: export ${check.export}, bare ${check.bare}`);
  console.log(`export (page to PDF, confined):  median ${ex.toFixed(0)} ms  [${times.export.map((t) => t.toFixed(0)).join(", ")}]`);
  console.log(`bare headless Chromium, same HTML: median ${ba.toFixed(0)} ms  [${times.bare.map((t) => t.toFixed(0)).join(", ")}]`);
  console.log(`ratio export / bare: ${(ex / ba).toFixed(2)} (goal: at most 1.3)`);
} finally {
  await opened.close();
  rmSync(work, { recursive: true, force: true });
}
