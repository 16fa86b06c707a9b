import { describe, expect, it } from "vitest";
import { drawingMacros } from "./drawingMacros";

const macros = [
  "\\newcommand{\\R}{\\mathbb{R}}",
  "\\newcommand{\\Rn}{\\R^n}",
  "\\newcommand{\\vect}[1]{\\mathbf{#1}}",
  "\\DeclareMathOperator{\\sgn}{sgn}",
  "\\DeclareMathOperator*{\\argmax}{arg\\,max}",
  "\\newcommand{\\unused}{x}",
].join("\n");

describe("the document's macros in front of a drawing", () => {
  it.each([
    ["a macro used directly", "\\node {$\\vect{v}$};", ["\\providecommand{\\vect}{}\\renewcommand{\\vect}[1]{\\mathbf{#1}}"]],
    ["a macro used through another, in the document's order", "\\node {$\\Rn$};", ["\\providecommand{\\R}{}\\renewcommand{\\R}{\\mathbb{R}}", "\\providecommand{\\Rn}{}\\renewcommand{\\Rn}{\\R^n}"]],
    ["operators, starred or not, in plain TeX", "\\node {$\\sgn x + \\argmax_y$};", ["\\providecommand{\\sgn}{}\\renewcommand{\\sgn}{\\mathop{\\mathrm{sgn}}}", "\\providecommand{\\argmax}{}\\renewcommand{\\argmax}{\\mathop{\\mathrm{arg\\,max}}}"]],
    ["a name that only starts like a macro", "\\node {$\\Rnx \\vector$};", []],
  ])("%s", (_, code, lines) => {
    const out = drawingMacros(macros, code);
    expect(out === "" ? [] : out.split("\n")).toEqual(lines);
    expect(out).not.toContain("\\unused");
  });

  it("takes the definition in force when a name is defined twice", () => {
    expect(drawingMacros("\\newcommand{\\a}{1}\n\\renewcommand{\\a}{2}", "$\\a$")).toBe("\\providecommand{\\a}{}\\renewcommand{\\a}{2}");
  });
});
