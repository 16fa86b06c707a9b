/// Real LyX documents through to PDF: every file named is read by the LyX
/// reader, exported by the LaTeX export, and compiled by the native command
/// `compile_tex_pdf` itself, through the test-build program `tessarel-invoke`,
/// a few at a time. One line a file says how far it came, what stopped it
/// and what the export left out; the summary counts them.
///
///   node lyxPdf.mjs --invoke PATH [--jobs N] [--keep DIR] [--strict] FILE...
///   node lyxPdf.mjs --export-only --keep DIR FILE...
///
/// --keep writes each exported source into DIR (for reading or timing);
/// --export-only stops there, compiling nothing.
/// --strict ends with status 1 when any file does not compile (the fixed
/// sample that `make test` runs); without it the run only reports.
import { spawn, spawnSync } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join, relative } from "node:path";
import { readLyx } from "../../src/editor/import/lyx";
import { exportLatex, type LeftOut } from "../../src/editor/export/latex";

interface Options {
  invoke: string;
  jobs: number;
  keep: string | null;
  strict: boolean;
  exportOnly: boolean;
  files: string[];
}

interface Outcome {
  file: string;
  /** Why a file that did not compile did not, when it is not the export's doing. */
  cause: string;
  read: boolean;
  exported: boolean;
  compiled: boolean;
  error: string;
  leftOut: LeftOut[];
  seconds: number;
}

/// One compile may take this long before its whole process group is ended.
const compileLimitMs = 240_000;
/// The machine is shared: never more compiles than this at once.
const mostJobs = 3;

function options(argv: string[]): Options {
  const o: Options = { invoke: "", jobs: mostJobs, keep: null, strict: false, exportOnly: false, files: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === "--invoke") o.invoke = argv[++i];
    else if (a === "--jobs") o.jobs = Math.max(1, Math.min(mostJobs, Number(argv[++i]) || 1));
    else if (a === "--keep") o.keep = argv[++i];
    else if (a === "--strict") o.strict = true;
    else if (a === "--export-only") o.exportOnly = true;
    else o.files.push(a);
  }
  if (!o.invoke && !o.exportOnly) throw new Error("Name the test-build program with --invoke PATH.");
  if (o.exportOnly && !o.keep) throw new Error("--export-only needs --keep DIR.");
  return o;
}

const oneLine = (text: string) => text.replace(/\s+/g, " ").trim();

/// Runs `tessarel-invoke compile_tex_pdf` on one request in its own process
/// group, ended whole at the time limit; the answer line is its last line.
function compile(invoke: string, requestFile: string, dest: string): Promise<{ ok: boolean; error: string }> {
  return new Promise((resolve) => {
    // The PDF's place stands chosen, as the user chooses it in the save dialog.
    const child = spawn(invoke, ["--choose", dest, "--json-file", requestFile, "compile_tex_pdf"], { detached: true, stdio: ["ignore", "pipe", "pipe"] });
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
    }, compileLimitMs);
    child.on("error", (e) => {
      clearTimeout(timer);
      resolve({ ok: false, error: `tessarel-invoke could not start: ${e.message}` });
    });
    child.on("close", (code, signal) => {
      clearTimeout(timer);
      const answer = out.trim().split("\n").pop() ?? "";
      if (signal) resolve({ ok: false, error: `stopped after ${compileLimitMs / 1000} s` });
      else if (code === 0 && answer === "json null") resolve({ ok: true, error: "" });
      else resolve({ ok: false, error: oneLine(answer.replace(/^error /, "") || err || `exit ${code}`) });
    });
  });
}

async function runOne(file: string, o: Options, work: string, index: number): Promise<Outcome> {
  const outcome: Outcome = { file, cause: "", read: false, exported: false, compiled: false, error: "", leftOut: [], seconds: 0 };
  let latex: string;
  try {
    const text = readFileSync(file, "utf8");
    outcome.cause = outsideCause(text);
    const { doc } = readLyx(text);
    outcome.read = true;
    const written = exportLatex(doc);
    latex = written.latex;
    outcome.leftOut = written.leftOut;
    outcome.exported = true;
  } catch (e) {
    outcome.error = `${outcome.read ? "export" : "reader"} threw: ${oneLine(String(e instanceof Error ? e.stack ?? e.message : e))}`;
    return outcome;
  }
  const name = `${index}-${basename(file, ".lyx")}`;
  if (o.keep) writeFileSync(join(o.keep, `${name}.tex`), latex);
  if (o.exportOnly) return outcome;
  const request = join(work, `${name}.json`);
  const dest = join(work, `${name}.pdf`);
  writeFileSync(request, JSON.stringify({ files: [{ name: "document.tex", text: latex }], main: "document.tex", dest }));
  const started = performance.now();
  const { ok, error } = await compile(o.invoke, request, dest);
  outcome.seconds = (performance.now() - started) / 1000;
  outcome.compiled = ok;
  outcome.error = error;
  rmSync(request, { force: true });
  rmSync(dest, { force: true });
  return outcome;
}

/// The document classes the editor sets (with the LyX names it maps to them).
const classesSet = new Set(["article", "report", "book", "letter", "scrartcl", "scrreprt", "scrbook", "scrlttr2", "amsart", "amsbook"]);
/// Classes the editor sets as one of its own, without their extra commands.
const setAs: Record<string, string> = { scrartcl: "article", scrreprt: "report", scrbook: "book", scrlttr2: "letter", amsart: "article", amsbook: "book" };
/// Modules and classes whose documents are not LaTeX but a program's input.
const notLatex = /^(noweb|sweave|knitr|lilypond)$|^literate-/;

/// A reason outside the export that a file may not set as LyX sets it: the
/// class it was written for, or a format that is not LaTeX. Only shown for a
/// file that did not compile, next to its first error.
function outsideCause(text: string): string {
  const header = text.slice(0, text.indexOf("\\begin_body"));
  const cls = /^\\textclass\s+(\S+)/m.exec(header)?.[1] ?? "article";
  const modules = /\\begin_modules\n([\s\S]*?)\\end_modules/.exec(header)?.[1].split("\n").map((m) => m.trim()).filter(Boolean) ?? [];
  const program = [cls, ...modules].find((m) => notLatex.test(m));
  if (program) return `not LaTeX: ${program} input`;
  if (!classesSet.has(cls)) return `written for the ${cls} class, which the editor does not set; ${classFilesHere(cls)}`;
  if (setAs[cls]) return `written for the ${cls} class, which the editor sets as ${setAs[cls]}`;
  return "";
}

/// Whether TeX here has the class file and packages LyX's layout of `cls`
/// declares it needs (`\DeclareLaTeXClass[class,package.sty,…]`).
function classFilesHere(cls: string): string {
  const layout = `/usr/share/lyx/layouts/${cls}.layout`;
  if (!existsSync(layout)) return "LyX has no layout of that name";
  const declared = /\\DeclareLaTeXClass(?:\[([^\]]*)\])?/.exec(readFileSync(layout, "utf8"));
  if (!declared) return "LyX's layout names no class";
  const [first, ...packages] = (declared[1] ?? cls).split(",").map((x) => x.trim()).filter(Boolean);
  const files = [`${first}.cls`, ...packages];
  const found = spawnSync("kpsewhich", files, { encoding: "utf8" }).stdout.split("\n").map((f) => basename(f.trim()));
  const missing = files.filter((f) => !found.includes(f));
  return missing.length ? `not installed here: ${missing.join(", ")}` : "its class and packages are installed here";
}

const mark = (b: boolean) => (b ? "yes" : "no");
const leftOutText = (l: LeftOut[]) => l.map((x) => `${x.node}×${x.count}`).join(" ") || "-";

async function main(): Promise<void> {
  const o = options(process.argv.slice(2));
  if (o.keep) mkdirSync(o.keep, { recursive: true });
  const work = mkdtempSync(join(tmpdir(), "tessarel-lyx-pdf-"));
  const outcomes: Outcome[] = new Array(o.files.length);
  let next = 0;
  const worker = async () => {
    while (next < o.files.length) {
      const i = next++;
      outcomes[i] = await runOne(o.files[i], o, work, i);
      const r = outcomes[i];
      const shown = relative("/usr/share/lyx", r.file).startsWith("..") ? r.file : relative("/usr/share/lyx", r.file);
      process.stdout.write(
        `${shown}\tread ${mark(r.read)}\texported ${mark(r.exported)}\tcompiled ${mark(r.compiled)}\t${r.seconds.toFixed(1)} s\t` +
          `first error: ${r.error || "-"}${!r.compiled && r.cause ? ` [${r.cause}]` : ""}\tleft out: ${leftOutText(r.leftOut)}\n`,
      );
    }
  };
  try {
    await Promise.all(Array.from({ length: o.jobs }, worker));
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  const count = (f: (r: Outcome) => boolean) => outcomes.filter(f).length;
  const failed = outcomes.filter((r) => !r.compiled);
  process.stdout.write(
    `\n${o.files.length} files: read ${count((r) => r.read)}, exported ${count((r) => r.exported)}, compiled ${count((r) => r.compiled)}\n`,
  );
  const leftFiles = count((r) => r.leftOut.length > 0);
  process.stdout.write(`the export left something out of ${leftFiles} files\n`);
  if (failed.length) {
    process.stdout.write(`not compiled:\n`);
    for (const r of failed) process.stdout.write(`  ${r.file}: ${r.cause ? `[${r.cause}] ` : ""}${r.error}\n`);
  }
  if (o.strict && failed.length) process.exitCode = 1;
}

main().catch((e) => {
  process.stderr.write(String(e instanceof Error ? e.message : e) + "\n");
  process.exitCode = 2;
});
