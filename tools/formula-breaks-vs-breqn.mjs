#!/usr/bin/env node
// How the editor's breaking of long displayed formulas compares with
// breqn's (prints figures; not a test).
//
//   TESSAREL_BUILD_DIR=build xvfb-run -a node tools/formula-breaks-vs-breqn.mjs [EM] [COUNT]
//
// For the COUNT (default 40) longest one-line displayed formulas of the
// committed fixtures, the number of lines the editor breaks each into in a
// column EM (default 24) text ems wide, beside the number of lines breqn's
// `dmath*` sets it in at a text width of as many ems, compiled by the real
// XeLaTeX through the program's own confined TeX run (the native
// `compile_tex_pdf`, reached through the test build's loopback bridge). The
// lines of breqn's PDF are counted from the glyphs' positions (pdftotext):
// runs of glyphs more than 8 pt apart vertically are lines, so a tall
// fraction can count as one line more. Formulas breqn cannot set are left out.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { openBridgedPage } from "../tests/e2e/bridged-page.mjs";
import { repoRoot } from "../tests/e2e/window-harness.mjs";

const em = Number(process.argv[2] ?? 24);
const count = Number(process.argv[3] ?? 40);
const fixture = (name) => JSON.parse(readFileSync(join(repoRoot, "src/editor/mathcore/fixtures", name), "utf8"));
const all = [...fixture("tex-display-formulas.json"), ...fixture("lyx-display-formulas.json")]
  .filter((f) => !f.macros && !/\\begin|\\\\|\\(label|tag|text|mbox|hbox|operatorname|color|xymatrix|mathbb|boldsymbol)\b/.test(f.tex) && /[=<>]/.test(f.tex));
const chosen = [...new Map(all.map((f) => [f.tex, f])).values()].sort((a, b) => b.tex.length - a.tex.length).slice(0, count);

const work = mkdtempSync(join(tmpdir(), "tessarel-breqn-"));
const opened = await openBridgedPage("pdf-page", { viewport: { width: 1400, height: 900 } });
try {
  const { page, origin } = opened;
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.pdfTest?.ops?.view != null && window.tessarelBridge);
  await page.evaluate(() => window.tessarelBridge.ready);
  const ours = [];
  for (const f of chosen) {
    await page.evaluate((tex) => window.pdfTest.load([{ type: "math_display", attrs: { tex } }]), f.tex);
    const lines = await page.evaluate(async (em) => {
      const el = document.querySelector(".math-block");
      const col = el.parentElement;
      col.style.boxSizing = "content-box";
      col.style.maxWidth = "none";
      col.style.width = `${em * parseFloat(getComputedStyle(col).fontSize)}px`;
      for (let i = 0; i < 12; i++) await new Promise((r) => requestAnimationFrame(r));
      const tex = el.getAttribute("aria-label");
      return /^\\begin\{aligned\}/.test(tex) ? tex.split("\\\\").length : 1;
    }, em);
    ours.push(lines);
  }
  const rows = [];
  for (const [i, f] of chosen.entries()) {
    const source = `\\documentclass{article}\n\\usepackage{amsmath,amssymb}\n\\usepackage{breqn}\n\\setlength{\\textwidth}{${em}em}\n\\pagestyle{empty}\n\\begin{document}\n\\begin{dmath*}\n${f.tex}\n\\end{dmath*}\n\\end{document}\n`;
    const dest = join(work, `f${i}.pdf`);
    // The native side writes only where the user chose: the bridge's dialog chooses here.
    await opened.bridge.choose(dest);
    const ok = await page.evaluate(async ([text, dest]) => {
      try {
        await window.__TESSAREL__.invoke("compile_tex_pdf", { files: [{ name: "document.tex", text }], main: "document.tex", dest });
        return true;
      } catch (e) {
        return String(e?.message ?? e);
      }
    }, [source, dest]);
    if (ok !== true) {
      if (i === 0) console.log(`breqn could not set the first one: ${String(ok).slice(-400)}`);
      continue;
    }
    const ys = [...execFileSync("pdftotext", ["-bbox", dest, "-"], { encoding: "utf8" }).matchAll(/<word xMin="[\d.]+" yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">/g)]
      .map(([, y0, y1]) => (Number(y0) + Number(y1)) / 2).sort((a, b) => a - b);
    let breqn = ys.length ? 1 : 0;
    for (let k = 1; k < ys.length; k++) if (ys[k] - ys[k - 1] > 8) breqn++;
    rows.push({ tex: f.tex.replace(/\s+/g, " "), ours: ours[i], breqn });
  }
  for (const r of rows) console.log(`${String(r.ours).padStart(3)} ${String(r.breqn).padStart(3)}  ${r.tex.slice(0, 90)}${r.tex.length > 90 ? "…" : ""}`);
  const near = rows.filter((r) => Math.abs(r.ours - r.breqn) <= 1).length;
  console.log(`breaks vs breqn at ${em} em: ${rows.length} formulas set by both (of ${chosen.length}); within one line of breqn's count: ${near} (${rows.length ? Math.round((100 * near) / rows.length) : 0} %)`);
} finally {
  await opened.close();
  rmSync(work, { recursive: true, force: true });
}
