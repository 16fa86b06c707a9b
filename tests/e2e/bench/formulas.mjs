#!/usr/bin/env node
// Benchmark of the formula surface in Debian's Chromium (prints figures; not a test).
//
//   node tests/e2e/bench/formulas.mjs [ROUNDS]
//
// Figures, as the median of ROUNDS (default 5):
// - drawing 500 displayed formulas of the committed LyX formula fixture
//   (its formulas in order, from its start again once they run out), each
//   made and drawn, in one task, until the page is laid out; then measuring
//   where every atom of each was drawn (as its first use does);
// - a key typed into a formula of the fixture: from the key's event to the
//   end of its handling (written, drawn again, measured, caret placed) and
//   to the start of the next frame. A frame is 16.7 ms at 60 Hz;
// - the same key at the end of a formula of 200 terms broken into lines to
//   fit a column, beside it left on one line; and breaking 50 such formulas
//   again after their column narrows.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { readFile } from "node:fs/promises";
import http from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import { build as viteBuild } from "vite";
import { startChromium } from "../processes.mjs";
import { repoRoot } from "../window-harness.mjs";

const rounds = Number(process.argv[2] ?? 5);
const fixture = JSON.parse(readFileSync(join(repoRoot, "src/editor/mathcore/fixtures/lyx-display-formulas.json"), "utf8"));
const five = Array.from({ length: 500 }, (_, i) => fixture[i % fixture.length]).map(({ tex, macros }) => ({ tex, macros }));

const work = mkdtempSync(join(tmpdir(), "tessarel-bench-"));
const out = join(work, "page");
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
let server;
let chromium;
try {
  await viteBuild({ configFile: false, logLevel: "error", root: join(repoRoot, "tests/e2e/formula-page"), base: "./", build: { outDir: out, emptyOutDir: true } });
  server = http.createServer(async (req, res) => {
    const url = new URL(req.url, "http://localhost");
    const file = join(out, url.pathname === "/" ? "index.html" : normalize(url.pathname));
    try {
      const body = await readFile(file);
      res.writeHead(200, { "content-type": types[extname(file)] ?? "application/octet-stream" }).end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  chromium = await startChromium();
  const page = chromium.page;
  await page.setViewportSize({ width: 1200, height: 800 });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.formulaTest !== undefined);
  await page.evaluate(() => window.formulaTest.fontsReady());
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

  const draw = [];
  const measure = [];
  for (let r = 0; r < rounds; r++) {
    await page.evaluate(() => window.formulaTest.clear());
    const t = await page.evaluate((f) => window.formulaTest.drawMany(f), five);
    draw.push(t.drawn);
    measure.push(t.measured);
  }

  // A middling formula of the fixture: a fraction, a root and scripts.
  const target = fixture.find((f) => /\\frac/.test(f.tex) && /\\sqrt/.test(f.tex) && !/color|box/.test(f.tex) && f.tex.length > 40 && !f.macros) ?? fixture[0];
  const handled = [];
  const frame = [];
  for (let r = 0; r < rounds; r++) {
    await page.evaluate(() => window.formulaTest.clear());
    await page.evaluate((t) => window.formulaTest.add([t]), target.tex);
    await page.evaluate(() => { window.keyWatch = window.formulaTest.watchKeys(0); window.formulaTest.focus(0); });
    for (const k of ["x", "+", "y", "ArrowLeft", "ArrowLeft", "Backspace", "2"]) {
      await page.keyboard.press(k);
      await page.evaluate(() => new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res))));
    }
    const times = await page.evaluate(() => window.keyWatch.times());
    for (const t of times) { handled.push(t.handled); frame.push(t.frame); }
  }
  // A key at the end of a formula of 200 terms (a relation every tenth),
  // broken into lines for a column of 600 pixels, beside the same key in the
  // same formula left on one line; and 50 such formulas broken again after
  // the column narrows by 40 pixels.
  const long = Array.from({ length: 20 }, (_, k) => Array.from({ length: 10 }, (_, i) => `a_{${10 * k + i}}`).join("+")).join("=");
  // One round of the four keys: their handling times and frames, and the lines the formula ends with.
  const keyRound = async (broken, tex) => {
    await page.evaluate(() => window.formulaTest.clear());
    await page.evaluate((t) => window.formulaTest.add([t]), tex);
    if (broken) await page.evaluate(() => window.formulaTest.fitOnKeys(0, 600));
    await page.evaluate(() => { window.keyWatch = window.formulaTest.watchKeys(0); window.formulaTest.focus(0); });
    for (const k of ["+", "x", "Backspace", "Backspace"]) {
      await page.keyboard.press(k);
      await page.evaluate(() => new Promise((res) => requestAnimationFrame(() => requestAnimationFrame(res))));
    }
    const times = await page.evaluate(() => window.keyWatch.times());
    return { handled: times.map((t) => t.handled), frame: times.map((t) => t.frame), lines: (await page.evaluate(() => window.formulaTest.latexOf(0))).split("\\\\").length };
  };
  const summary = (rs) => ({ handled: median(rs.flatMap((r) => r.handled)), frame: median(rs.flatMap((r) => r.frame)), lines: rs[rs.length - 1].lines });
  const keyIn = async (broken, tex = long) => {
    const rs = [];
    for (let r = 0; r < rounds; r++) rs.push(await keyRound(broken, tex));
    return summary(rs);
  };
  // The rounds with breaking on and off take turns, so that a machine
  // whose speed drifts slows both alike; the ratio is also given round by round.
  const unbrokenRounds = [];
  const brokenRounds = [];
  for (let r = 0; r < rounds; r++) {
    unbrokenRounds.push(await keyRound(false, long));
    brokenRounds.push(await keyRound(true, long));
  }
  const unbrokenKey = summary(unbrokenRounds);
  const brokenKey = summary(brokenRounds);
  const pairRatio = median(brokenRounds.map((b, i) => median(b.handled) / median(unbrokenRounds[i].handled)));
  // The same lines drawn without fitting: what the drawing of lines costs by itself.
  await page.evaluate(() => window.formulaTest.clear());
  await page.evaluate((t) => window.formulaTest.add([t]), long);
  await page.evaluate(() => window.formulaTest.fitAll(600));
  const linesKey = await keyIn(false, await page.evaluate(() => window.formulaTest.latexOf(0)));
  const rebreak = [];
  for (let r = 0; r < rounds; r++) {
    await page.evaluate(() => window.formulaTest.clear());
    await page.evaluate((t) => window.formulaTest.add(Array.from({ length: 50 }, () => t)), long);
    await page.evaluate(() => window.formulaTest.fitAll(600));
    rebreak.push(await page.evaluate(() => window.formulaTest.fitAll(560)));
  }
  console.log(`formulas: a key at the end of a displayed formula of 200 terms broken into ${brokenKey.lines} lines: handled and fitted in ${brokenKey.handled.toFixed(2)} ms, next frame after ${brokenKey.frame.toFixed(2)} ms; the same key with breaking off (one line): ${unbrokenKey.handled.toFixed(2)} ms, ${unbrokenKey.frame.toFixed(2)} ms (${(brokenKey.handled / unbrokenKey.handled).toFixed(2)} ×, round by round ${pairRatio.toFixed(2)} ×; goal at most 1.5 × and within one frame); the same key in the same lines not fitted: ${linesKey.handled.toFixed(2)} ms`);
  console.log(`formulas: breaking 50 such formulas again after the column narrows from 600 to 560 px: ${median(rebreak).toFixed(1)} ms (median of ${rounds})`);
  console.log(`formulas: drawing 500 displayed formulas of the LyX fixture (${fixture.length} distinct), laid out: ${median(draw).toFixed(1)} ms (${(median(draw) / 500).toFixed(2)} ms each); measuring their atoms afterwards: ${median(measure).toFixed(1)} ms; median of ${rounds}`);
  console.log(`formulas: a key in "${target.tex.slice(0, 60)}${target.tex.length > 60 ? "…" : ""}": handled and drawn again in ${median(handled).toFixed(2)} ms, next frame after ${median(frame).toFixed(2)} ms (median of ${handled.length} keys; max ${Math.max(...handled).toFixed(2)} / ${Math.max(...frame).toFixed(2)} ms)`);
} finally {
  await chromium?.end();
  server?.closeAllConnections?.();
  server?.close();
  rmSync(work, { recursive: true, force: true });
}
