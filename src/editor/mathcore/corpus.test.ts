// Reading then writing the displayed formulas of real documents must give
// formulas the renderer draws the same: those of the LyX documents Debian
// ships (tools/lyx-formulas.mjs extracts them), those of TeX documentation
// sources Debian's TeX Live ships (tools/tex-formulas.mjs), and the smallest
// forms of the formulas among them that the reader once broke.
import fs from "node:fs";
import { describe, expect, it } from "vitest";
import { drawing, render } from "./drawing";
import { splitGrid } from "./grids";
import { parseFormula } from "./parse";
import { writeFormula } from "./write";

interface Sample { file: string; tex: string; macros?: Record<string, string> }
const fixture = (name: string): Sample[] => JSON.parse(fs.readFileSync(new URL("./fixtures/" + name, import.meta.url), "utf8"));

// The smallest forms of the formulas of those documents that were once
// destroyed by reading and writing.
const onceBroken: Sample[] = [
  "\\sum_{i\\in K\\\\ i\\ne j} a_{ij}",
  "\\fbox{$x^2$}",
  "\\rlap{$x^2$}",
  "\\hbox{$x^2$}",
  "\\begin{aligned}a&=b\\\\ [c,d]&=e\\end{aligned}",
  "\\xtwoheadrightarrow[a]{b}",
  "\\xrightleftharpoons[a]{b}",
  "\\xleftharpoonup[a]{b}",
  "\\begin{aligned}a&=b\\\\[2pt]c&=d\\end{aligned}",
  "a=b\\\\[5pt]c=d",
  "\\text{by \\eqref{eq:C}}",
  "\\dfrac{a}{b}+\\tfrac{1}{2}",
].map((tex) => ({ file: tex, tex }));

// Formulas whose drawing changes, found by what they contain, with the reason.
const knownDifferences: { has: (tex: string) => boolean; why: string }[] = [
  { has: (tex) => /\^\{\}/.test(tex), why: "an empty superscript is written as an explicit placeholder" },
  { has: (tex) => /\\textrm\{\\Large\\maltese/.test(tex), why: "a symbol command inside text is kept as mathematics in \\ensuremath" },
  { has: (tex) => splitGrid(tex).length > 1, why: "rows at the top level become an aligned array, lined up at their relations" },
];

function roundTrips(samples: Sample[]): void {
  const drawn = samples.filter((s) => !render(s.tex, s.macros).includes("katex-error"));

  it("are mostly drawn by the renderer at all", () => {
    expect(drawn.length).toBeGreaterThan(samples.length * 0.7);
  });

  it.each(drawn.map((s) => [s.file, s]))("%s draws the same after reading and writing", (_file, s) => {
    const written = writeFormula(parseFormula(s.tex));
    const same = drawing(written, s.macros) === drawing(s.tex, s.macros);
    const known = knownDifferences.find((k) => k.has(s.tex));
    if (known) expect(same, known.why + ": " + written).toBe(false);
    else expect(same, written).toBe(true);
  });

  it.each(samples.map((s) => [s.file, s.tex]))("%s is written the same a second time", (_file, tex) => {
    const once = writeFormula(parseFormula(tex));
    expect(writeFormula(parseFormula(once))).toBe(once);
  });
}

describe("the formulas of real documents", () => roundTrips(fixture("lyx-display-formulas.json")));
describe("the formulas of TeX documentation sources", () => roundTrips(fixture("tex-display-formulas.json")));
describe("the formulas the reader once broke", () => roundTrips(onceBroken));
