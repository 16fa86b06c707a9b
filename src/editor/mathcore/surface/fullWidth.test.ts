import katex from "katex";
import { describe, expect, it } from "vitest";
import { emulateFlalign, emulateMultline, rewriteStackrel } from "./fullWidth";
import { styleFormula } from "../styles";

// Whether the renderer draws `latex` (display mode) without an error; an
// empty cell's placeholder is drawn as nothing, as the surface's hole is.
const draws = (latex: string) => {
  try {
    katex.renderToString(latex, { displayMode: true, throwOnError: true, strict: false, macros: { "\\placeholder": "{}" } });
    return true;
  } catch {
    return false;
  }
};

describe("multline and flalign drawn by the renderer", () => {
  it.each([
    ["\\begin{multline}a+b\\\\+c\\\\=d\\end{multline}", 20,
      "\\begin{gathered}\\hspace{1.000em}\\mathrlap{a+b}\\hspace{19.000em}\\\\\\hspace{10.000em}\\mathclap{+c}\\hspace{10.000em}\\\\\\hspace{19.000em}\\mathllap{=d}\\hspace{1.000em}\\end{gathered}"],
    // Row spacing stays; amounts are never negative.
    ["\\begin{multline*}a\\\\[2pt]b\\end{multline*}", 0.5,
      "\\begin{gathered}\\hspace{1.000em}\\mathrlap{a}\\hspace{0.000em}\\\\[2pt]\\hspace{0.000em}\\mathllap{b}\\hspace{1.000em}\\end{gathered}"],
    ["x\\begin{multline}a\\end{multline}", 20, "x\\begin{gathered}a\\end{gathered}"],
  ])("%s across %d em", (latex, width, want) => {
    expect(emulateMultline(latex, width)).toBe(want);
    expect(draws(want)).toBe(true);
  });

  it.each([
    ["\\begin{flalign}a & =b\\\\c & =d & e & f\\end{flalign}", null, "\\begin{alignedat}{2}a & =b&&\\\\c & =d & e & f\\end{alignedat}"],
    ["\\begin{flalign}a & =b\\\\c & =d & e & f\\end{flalign}", 12,
      "\\begin{alignedat}{2}a & =b&\\hspace{12.000em}&\\\\c & =d &\\hspace{12.000em} e & f\\end{alignedat}"],
    ["\\begin{flalign}a & =b & c & d & e & f\\end{flalign}", 10,
      "\\begin{alignedat}{3}a & =b &\\hspace{5.000em} c & d &\\hspace{5.000em} e & f\\end{alignedat}"],
    // One pair: the room goes after its second cell.
    ["\\begin{flalign}a & =b\\end{flalign}", 7.25, "\\begin{alignedat}{1}a & =b\\hspace{7.250em}\\end{alignedat}"],
  ])("%s with room %s", (latex, room, want) => {
    expect(emulateFlalign(latex, room)).toBe(want);
    expect(draws(want)).toBe(true);
  });

  it("draws every formula the styles make of a multline or flalign", () => {
    for (const key of ["multline", "flalign"]) {
      const tex = styleFormula("a=b+c", key);
      expect(draws(emulateFlalign(emulateMultline(tex, 30), 5))).toBe(true);
    }
  });

  it("writes a stackrel with a lower part as the renderer reads it", () => {
    const tex = rewriteStackrel("a\\stackrel[n\\to 0]{\\text{def}}{=}b\\stackrel{x}{y}");
    expect(tex).toBe("a\\mathrel{\\underset{n\\to 0}{\\overset{\\text{def}}{=}}}b\\stackrel{x}{y}");
    expect(draws(tex)).toBe(true);
  });
});
