// Benchmark: writing the LaTeX of a long document full of floats (about a
// hundred pages: 50 figures, 30 tables, 20 programs between paragraphs),
// beside the real XeLaTeX's compile of the same source through the test
// build's `tessarel-invoke compile_tex_pdf`.
//   node tools/export/bench-floats.mjs [BUILD]
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { runnerImport } from "vite";
import { pngBytes } from "../../tests/e2e/png.mjs";

const repo = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const build = resolve(process.argv[2] ?? join(repo, "build"));
const { module } = await runnerImport(join(repo, "src/editor/export/fixtures.ts"), { configFile: false, root: repo, logLevel: "error" });
const { schema, exportLatex, doc, p } = module;
const n = schema.nodes;

const picture = (i) => "data:image/png;base64," + pngBytes(40, 20, (x) => [(x * 6 + i) % 256, 80, 160]).toString("base64");
const caption = (t) => n.caption.create(null, schema.text(t));
const cell = (t, header = false) => n[header ? "table_header" : "table_cell"].create(null, p(t));
const text = "Words of a long paper, set line after line so that the pages fill as a real one does. ".repeat(12);
const blocks = [];
for (let i = 0; i < 100; i++) {
  blocks.push(p(`Section text ${i}. ${text}`), p(text), p(text));
  if (i % 2 === 0) blocks.push(n.figure.create({ src: picture(i), name: `plot ${i}.png`, width: 40 + (i % 5) * 10 }, caption(`Figure number ${i}`)));
  if (i % 10 < 3) {
    const rows = [n.table_row.create(null, [cell("Name", true), cell("Value", true), cell("Note", true)])];
    for (let r = 0; r < 6; r++) rows.push(n.table_row.create(null, [cell(`r${r}`), cell(String(r * i)), cell("a note")]));
    blocks.push(n.table_float.create(null, [caption(`Table number ${i}`), n.table.create(null, rows)]));
  }
  if (i % 5 === 0) blocks.push(n.code_block.create({ lang: "python", numbered: true }, schema.text(`def f${i}(x):\n    return x * ${i}\n`)));
}
const document = doc(blocks, { docLanguage: "en" });

const times = [];
let written;
for (let k = 0; k < 7; k++) {
  const t0 = performance.now();
  written = exportLatex(document);
  times.push(performance.now() - t0);
}
times.sort((a, b) => a - b);
console.log(`export: median ${times[3].toFixed(1)} ms of 7 runs (fastest ${times[0].toFixed(1)} ms), ${written.latex.length} characters, ${written.pictures.length} pictures`);

const work = mkdtempSync(join(tmpdir(), "tessarel-bench-"));
try {
  const dest = join(work, "out.pdf");
  const request = join(work, "request.json");
  writeFileSync(request, JSON.stringify({ files: [{ name: "document.tex", text: written.latex }, ...written.pictures], main: "document.tex", dest }));
  const t0 = performance.now();
  const code = await new Promise((done) => {
    const child = spawn(join(build, "bin", "tessarel-invoke"), ["--choose", dest, "--json-file", request, "compile_tex_pdf"], { detached: true, stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    const timer = setTimeout(() => process.kill(-child.pid, "SIGKILL"), 600_000);
    child.on("close", (c) => {
      clearTimeout(timer);
      done(c === 0 && out.trim().endsWith("json null") ? 0 : out.trim().split("\n").pop());
    });
  });
  if (code !== 0) throw new Error(`compile failed: ${code}`);
  const pages = (await new Promise((done) => {
    const c = spawn("pdfinfo", [dest]);
    let o = "";
    c.stdout.on("data", (d) => (o += d));
    c.on("close", () => done(o));
  })).match(/Pages:\s+(\d+)/)?.[1];
  console.log(`XeLaTeX (two runs through compile_tex_pdf): ${((performance.now() - t0) / 1000).toFixed(1)} s, ${pages} pages`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
