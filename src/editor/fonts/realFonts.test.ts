// The reader and the catalogue against real font files and real programs:
// the families the build ships, and the Debian font packages the setup
// installs. Coverage is compared with fontconfig's own reading of each
// file's character map (fc-query), the vowel test with fontTools' reading
// of the GPOS features.
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { CATALOGUE, DIGITS_FACE, fontFolder } from "./catalogue";
import { readFontFacts, readFontFile } from "./fontFile";

const ROOT = resolve(__dirname, "../../..");
const SYSTEM_FOLDERS = ["/usr/share/fonts", "/usr/share/texmf/fonts/opentype"];
const FONT = /\.(ttf|otf|ttc)$/i;

const range = (from: number, to: number) => Array.from({ length: to - from + 1 }, (_, i) => from + i);
const SETS = {
  latin: [...range(0x41, 0x5a), ...range(0x61, 0x7a)],
  hebrew: range(0x5d0, 0x5ea),
  points: [...range(0x5b0, 0x5bc), 0x5c1, 0x5c2, 0x5c7],
  arabic: [...range(0x627, 0x63a), ...range(0x641, 0x64a)],
};

function fontFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => {
    const path = join(dir, e.name);
    if (e.isDirectory()) return fontFiles(path);
    return e.isFile() && FONT.test(e.name) ? [path] : [];
  });
}

/// fontconfig's charset of each face: "20-7e a0-377 …" parsed into ranges.
function fcCharsets(files: string[]): Map<string, [number, number][]> {
  const out = new Map<string, [number, number][]>();
  for (let at = 0; at < files.length; at += 200) {
    const text = execFileSync("fc-query", ["-f", "%{file}|%{index}|%{charset}\\n", ...files.slice(at, at + 200)], {
      encoding: "utf8", maxBuffer: 256 << 20, timeout: 120_000,
    });
    for (const line of text.split("\n")) {
      const [file, index, charset] = line.split("|");
      if (!file || index !== "0") continue;
      out.set(file, charset.trim().split(/\s+/).filter(Boolean).map((r) => {
        const [a, b] = r.split("-").map((h) => Number.parseInt(h, 16));
        return [a, b ?? a] as [number, number];
      }));
    }
  }
  return out;
}

function gposReading(files: string[]): Map<string, { mark: boolean; fvar: boolean }> {
  const text = execFileSync("/usr/bin/python3", [join(ROOT, "tools/fonts/gpos-marks.py")], {
    input: files.join("\n") + "\n", encoding: "utf8", maxBuffer: 64 << 20, timeout: 240_000,
  });
  const out = new Map<string, { mark: boolean; fvar: boolean }>();
  for (const line of text.trim().split("\n")) {
    const [file, mark, fvar] = line.split("\t");
    if (mark !== "error") out.set(file, { mark: mark === "mark", fvar: fvar === "fvar" });
  }
  return out;
}

let built: string;
let files: string[];

beforeAll(() => {
  built = mkdtempSync(join(tmpdir(), "tessarel-fonts-"));
  execFileSync("/usr/bin/python3", [join(ROOT, "tools/fonts/build.py"), built], { timeout: 120_000 });
  files = [built, ...SYSTEM_FOLDERS].flatMap(fontFiles).sort();
}, 180_000);

afterAll(() => {
  if (built) rmSync(built, { recursive: true, force: true });
});

describe("the reader agrees with fc-query and fontTools", () => {
  it("on every shipped and installed font file", () => {
    const charsets = fcCharsets(files);
    const gpos = gposReading(files);
    const covers = (ranges: [number, number][], codes: number[]) => codes.every((c) => ranges.some(([a, b]) => c >= a && c <= b));
    const wrong: string[] = [];
    let compared = 0;
    for (const file of files) {
      const bytes = new Uint8Array(readFileSync(file));
      const facts = readFontFacts(bytes);
      if (/\.ttc$/i.test(file)) {
        // Font collections are not read.
        if (facts) wrong.push(`${file}: a collection was read`);
        continue;
      }
      const ranges = charsets.get(file);
      const tools = gpos.get(file);
      if (!ranges || !tools) {
        if (facts) wrong.push(`${file}: read, yet fc-query or fontTools refused it`);
        continue;
      }
      if (!facts) {
        wrong.push(`${file}: not read`);
        continue;
      }
      compared++;
      const expected = {
        latin: covers(ranges, SETS.latin),
        hebrew: covers(ranges, SETS.hebrew),
        arabic: covers(ranges, SETS.arabic),
        vowels: covers(ranges, SETS.hebrew) && covers(ranges, SETS.points) && tools.mark,
        variable: tools.fvar,
      };
      const got = { latin: facts.latin, hebrew: facts.hebrew, arabic: facts.arabic, vowels: facts.vowels, variable: facts.variable };
      if (JSON.stringify(got) !== JSON.stringify(expected)) wrong.push(`${file}: ${JSON.stringify(got)} ≠ ${JSON.stringify(expected)}`);
    }
    expect(wrong).toEqual([]);
    // The comparison ran over the real files, not over nothing.
    expect(compared).toBeGreaterThan(300);
  }, 600_000);
});

describe("the catalogue agrees with the files it ships", () => {
  it("every family's files exist, with its name, weights, slopes and scripts", async () => {
    const wrong: string[] = [];
    for (const face of CATALOGUE) {
      const folder = join(built, fontFolder(face.family));
      const licence = join(folder, "LICENSE.txt");
      if (!statSync(licence, { throwIfNoEntry: false })?.isFile()) wrong.push(`${face.family}: no LICENSE.txt`);
      else {
        // The licence text shipped is the one the catalogue names.
        const named = face.license.replace(/^SIL /, "").replace(/ \d+(\.\d+)*$/, "").toLowerCase();
        if (!readFileSync(licence, "utf8").toLowerCase().includes(named)) wrong.push(`${face.family}: LICENSE.txt is not the ${face.license}`);
      }
      for (const file of face.files) {
        const path = join(built, file.path!.slice("fonts/".length));
        const parsed = await readFontFile(path, new Uint8Array(readFileSync(path)));
        if (!parsed) {
          wrong.push(`${file.path}: not readable`);
          continue;
        }
        const { facts } = parsed;
        const seen = { family: facts.family, weight: facts.weight, italic: facts.italic, latin: facts.latin, hebrew: facts.hebrew, arabic: facts.arabic, vowels: facts.vowels };
        const listed = { family: face.family, weight: file.weight, italic: file.italic, latin: true, hebrew: face.hebrew, arabic: face.arabic, vowels: face.vowels };
        if (JSON.stringify(seen) !== JSON.stringify(listed)) wrong.push(`${file.path}: file ${JSON.stringify(seen)} ≠ catalogue ${JSON.stringify(listed)}`);
      }
    }
    expect(wrong).toEqual([]);
    // Every shipped file is read whole here: on a busy machine that takes
    // well over the default half minute.
  }, 180_000);

  it("the digits face holds the ten digits alone, in four faces", () => {
    for (const file of DIGITS_FACE.files) {
      const path = join(built, file.path!.slice("fonts/".length));
      const text = execFileSync("fc-query", ["-f", "%{family}|%{charset}|%{slant}|%{weight}", path], { encoding: "utf8" });
      const [family, charset, slant, weight] = text.split("|");
      expect(family).toBe(DIGITS_FACE.family);
      expect(charset.trim()).toBe("30-39");
      expect(slant !== "0").toBe(file.italic);
      // fontconfig's weight scale: 80 regular, 200 bold.
      expect(weight).toBe(file.weight === 700 ? "200" : "80");
    }
  });
});
