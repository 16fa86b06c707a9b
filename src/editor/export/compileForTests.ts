/// For tests only: sets an exported source with the real XeLaTeX through
/// the application's own confined compile (`compile_tex_pdf`, run by the
/// test-build program `tessarel-invoke`), and reads the PDF back with
/// pdftotext, so a test checks what the reader of the PDF sees.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";

const limitMs = 240_000;

/// One word of the PDF with its box, in points from the page's top left.
export interface PdfWord {
  page: number;
  word: string;
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
}

export interface CompiledPdf {
  /// The text of each page, in reading order.
  pages: string[];
  /// Every word with its box.
  words: PdfWord[];
  /// Every picture drawn, in order: its page, its width in pixels and its
  /// horizontal pixels per inch (so its drawn width is width × 72 / xPpi points).
  images: { page: number; width: number; xPpi: number }[];
  /// The colours of the first page drawn at 24 dots per inch: how many
  /// dots each "#rrggbb" covers, so a test sees which inks fill an area.
  inks: Map<string, number>;
}

/// The dots of a binary PPM picture, counted by colour.
function countInks(ppm: Buffer): Map<string, number> {
  // "P6", width, height, the largest value, each after white space; then the dots.
  const head = /^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(ppm.subarray(0, 64).toString("latin1"));
  if (!head) throw new Error("pdftoppm gave no PPM picture");
  const inks = new Map<string, number>();
  for (let i = head[0].length; i + 2 < ppm.length; i += 3) {
    const c = "#" + [ppm[i], ppm[i + 1], ppm[i + 2]].map((v) => v.toString(16).padStart(2, "0")).join("");
    inks.set(c, (inks.get(c) ?? 0) + 1);
  }
  return inks;
}

function invokeProgram(): string {
  const build = process.env.TESSAREL_BUILD_DIR ?? "build";
  const program = resolve(build, "bin", "tessarel-invoke");
  if (!existsSync(program)) throw new Error(`No ${program}: build it first (make build), or name the build folder in TESSAREL_BUILD_DIR.`);
  return program;
}

/// Runs one compile in its own process group, ended whole at the time limit.
function run(program: string, args: string[]): Promise<{ code: number | null; out: string; err: string }> {
  return new Promise((done) => {
    const child = spawn(program, args, { detached: true, stdio: ["ignore", "pipe", "pipe"] });
    let out = "";
    let err = "";
    child.stdout.on("data", (d) => (out += d));
    child.stderr.on("data", (d) => (err += d));
    const timer = setTimeout(() => {
      try {
        process.kill(-child.pid!, "SIGKILL");
      } catch {
        // already gone
      }
    }, limitMs);
    child.on("error", (e) => {
      clearTimeout(timer);
      done({ code: -1, out, err: String(e) });
    });
    child.on("close", (code) => {
      clearTimeout(timer);
      done({ code, out, err });
    });
  });
}

const unescapeXml = (s: string) => s.replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"').replace(/&apos;/g, "'").replace(/&amp;/g, "&");

/// Compiles `latex` (with the pictures it includes) to a PDF and reads it:
/// throws with XeLaTeX's own complaint when the compile fails.
export async function compileLatex(latex: string, pictures: readonly { name: string; data_url: string }[] = []): Promise<CompiledPdf> {
  const program = invokeProgram();
  const work = mkdtempSync(join(tmpdir(), "tessarel-compile-"));
  try {
    const dest = join(work, "out.pdf");
    const request = join(work, "request.json");
    writeFileSync(request, JSON.stringify({ files: [{ name: "document.tex", text: latex }, ...pictures.map((p) => ({ name: p.name, data_url: p.data_url }))], main: "document.tex", dest }));
    const { code, out, err } = await run(program, ["--choose", dest, "--json-file", request, "compile_tex_pdf"]);
    const answer = out.trim().split("\n").pop() ?? "";
    if (code !== 0 || answer !== "json null") throw new Error(`The compile failed: ${answer || err || `exit ${code}`}`);
    const text = spawnSync("pdftotext", ["-layout", dest, "-"], { encoding: "utf8" });
    if (text.status !== 0) throw new Error(`pdftotext failed: ${text.stderr}`);
    const pages = text.stdout.split("\f");
    if (pages[pages.length - 1].trim() === "") pages.pop();
    const bbox = spawnSync("pdftotext", ["-bbox", dest, "-"], { encoding: "utf8" });
    const words: PdfWord[] = [];
    let page = 0;
    for (const line of bbox.stdout.split("\n")) {
      if (line.includes("<page ")) page++;
      const m = /<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)<\/word>/.exec(line);
      if (m) words.push({ page, word: unescapeXml(m[5]), xMin: +m[1], yMin: +m[2], xMax: +m[3], yMax: +m[4] });
    }
    const listed = spawnSync("pdfimages", ["-list", dest], { encoding: "utf8" });
    if (listed.status !== 0) throw new Error(`pdfimages failed: ${listed.stderr}`);
    // Two heading lines, then one line a picture drawn.
    const images = listed.stdout.split("\n").slice(2).filter((l) => l.trim()).map((l) => {
      const f = l.trim().split(/\s+/);
      return { page: Number(f[0]), width: Number(f[3]), xPpi: Number(f[12]) };
    });
    const drawn = spawnSync("pdftoppm", ["-r", "24", "-f", "1", "-l", "1", "-singlefile", dest, join(work, "page")], { encoding: "utf8" });
    if (drawn.status !== 0) throw new Error(`pdftoppm failed: ${drawn.stderr}`);
    return { pages, words, images, inks: countInks(readFileSync(join(work, "page.ppm"))) };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}
