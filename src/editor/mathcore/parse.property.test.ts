// Generated formulas through the reader and the writer: reading never
// throws, what is written reads back to the same text, and the tree stays
// in proportion to the text.
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { parseFormula } from "./parse";
import { writeFormula } from "./write";

// Well-formed formulas built from the structures users and other programs
// write: groups, fractions, roots, scripts, fences, matrices, cases, text.
const symbol = fc.constantFrom(
  "x", "y", "2", "10", "+", "-", "=", "<", "\\le ", "(", ")", "[", "]", "\\{", "\\}", "|", "'", "\\alpha ", "\\sum ",
  "\\int ", "\\,", "\\;", "\\!", "\\quad ", "א", "ب", "é", "😀", " ", "\\placeholder{}", "\\unknowncommand ",
  "\\infty ", "\\cdot ", "!", ",", ".", "~",
);
const { formula } = fc.letrec<{ formula: string; part: string; prose: string }>((tie) => ({
  formula: fc.array(tie("part"), { maxLength: 6 }).map((p) => p.join("")),
  prose: fc.array(fc.constantFrom("a", "b c", " ", "é", "א", "1", "-", "\\%"), { maxLength: 5 }).map((p) => p.join("")),
  part: fc.oneof(
    { depthSize: "small", withCrossShrink: true },
    symbol,
    symbol,
    tie("formula").map((f) => `{${f}}`),
    fc.tuple(fc.constantFrom("\\frac", "\\dfrac", "\\binom"), tie("formula"), tie("formula")).map(([c, a, b]) => `${c}{${a}}{${b}}`),
    fc.tuple(tie("formula"), fc.option(tie("formula"))).map(([a, n]) => (n === null ? `\\sqrt{${a}}` : `\\sqrt[${n}]{${a}}`)),
    fc.tuple(symbol, fc.constantFrom("^", "_"), tie("formula")).map(([b, op, a]) => `${b}${op}{${a}}`),
    fc.tuple(fc.constantFrom("(", "[", "|", "\\langle ", "."), tie("formula"), fc.constantFrom(")", "]", "|", "\\rangle ", ".")).map(
      ([l, a, r]) => `\\left${l}${a}\\right${r}`,
    ),
    fc.tuple(fc.constantFrom("pmatrix", "bmatrix", "cases", "aligned"), fc.array(fc.array(tie("formula"), { minLength: 1, maxLength: 3 }), { minLength: 1, maxLength: 3 })).map(
      ([env, rows]) => `\\begin{${env}}${rows.map((r) => r.join("&")).join("\\\\")}\\end{${env}}`,
    ),
    fc.tuple(fc.constantFrom("\\text", "\\mathrm", "\\operatorname"), tie("prose")).map(([c, t]) => `${c}{${t}}`),
    fc.tuple(tie("formula"), tie("formula")).map(([a, b]) => `{${a}\\over ${b}}`),
  ),
}));

describe("formula reader and writer under generated input", () => {
  // Texts the generators once found unstable.
  it.each([
    "\\over\\over", "a \\over b \\choose c", "\\substack{\\text{", "\\mathrm{{", "\\left.\\", "x\\\\\\",
    "{\\sqrt{{\\over {\\left(\\begin{pmatrix}\\\\\\end{pmatrix}\\right)\\over }}}}", "{\\begin{cases}a&b\\\\c\\end{cases}\\over 2}",
  ])("%j reads back to what it wrote", (tex) => {
    const once = writeFormula(parseFormula(tex));
    expect(writeFormula(parseFormula(once))).toBe(once);
  });

  it("reads every text, and what it writes reads back to itself", () => {
    fc.assert(
      fc.property(formula, (tex) => {
        const once = writeFormula(parseFormula(tex));
        expect(writeFormula(parseFormula(once))).toBe(once);
      }),
      { numRuns: 1000 },
    );
  }, 120_000);

  it("reads any string at all without throwing", () => {
    fc.assert(fc.property(fc.string({ unit: "binary", maxLength: 200 }), (tex) => { writeFormula(parseFormula(tex)); }), { numRuns: 3000 });
  }, 120_000);

  it("writes a tree in proportion to the text it read", () => {
    fc.assert(
      fc.property(formula, fc.integer({ min: 1, max: 20 }), (tex, times) => {
        const text = tex.repeat(times);
        expect(writeFormula(parseFormula(text)).length).toBeLessThanOrEqual(64 * text.length + 64);
      }),
      { numRuns: 60 },
    );
  }, 120_000);
});
