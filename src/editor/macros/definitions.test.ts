import katex from "katex";
import { describe, expect, it } from "vitest";
import { bracedScripts, rendersAsFormula } from "../mathcore/surface/renderFormula";
import { katexMacros, parseMacroDefinitions } from "./definitions";

const trust = (c: { command: string }) => c.command === "\\htmlData" || c.command === "\\htmlClass";
const draw = (tex: string, macros: Record<string, string>) =>
  katex.renderToString(tex, { throwOnError: true, strict: false, trust, macros: { ...macros } });

describe("parseMacroDefinitions", () => {
  const cases: [string, string, [string, string, number][], string[]?][] = [
    ["plain", "\\newcommand{\\R}{\\mathbb{R}}", [["R", "\\mathbb{R}", 0]]],
    ["name without braces, starred", "\\newcommand*\\N{\\mathbb{N}}", [["N", "\\mathbb{N}", 0]]],
    ["renew and provide", "\\renewcommand{\\a}{1}\n\\providecommand{\\b}{2}", [["a", "1", 0], ["b", "2", 0]]],
    ["argument count", "\\newcommand{\\norm}[1]{\\lVert #1\\rVert}", [["norm", "\\lVert #1\\rVert", 1]]],
    ["balanced body with escaped braces", "\\newcommand{\\set}[2]{\\{#1 \\mid {#2}\\}}", [["set", "\\{#1 \\mid {#2}\\}", 2]]],
    ["one-character name", "\\newcommand{\\!}{x}", [["!", "x", 0]]],
    ["commented out", "% \\newcommand{\\x}{y}\n\\newcommand{\\z}{w}", [["z", "w", 0]]],
    ["an escaped percent does not comment", "a\\% \\newcommand{\\x}{y}", [["x", "y", 0]]],
    ["never closes", "\\newcommand{\\ok}{1}\n\\newcommand{\\bad}{\\frac{a}", [["ok", "1", 0]], ["bad"]],
    ["\\left) fallback", "\\newcommand{\\iv}[1]{\\left)#1\\right(}{(#1)}", [["iv", "(#1)", 1]]],
    ["\\left) without fallback keeps its body", "\\newcommand{\\iv}[1]{\\left)#1\\right(}", [["iv", "\\left)#1\\right(", 1]]],
    ["operator", "\\DeclareMathOperator{\\tr}{tr}", [["tr", "\\operatorname{tr}", 0]]],
    ["starred operator", "\\DeclareMathOperator*{\\argmax}{arg\\,max}", [["argmax", "\\operatorname*{arg\\,max}", 0]]],
  ];
  it.each(cases)("%s", (_name, text, expected, unclosed) => {
    const set = parseMacroDefinitions(text);
    expect(set.definitions.map((d) => [d.name, d.body, d.argCount])).toEqual(expected);
    expect(set.unclosed).toEqual(unclosed);
    for (const d of set.definitions) expect(set.map["\\" + d.name]).toBe(d.body);
  });

  it("rewrites the source of a \\left) fallback with the body it took", () => {
    const [d] = parseMacroDefinitions("\\newcommand{\\iv}[1]{\\left)#1\\right(}{(#1)} tail").definitions;
    expect(d.source).toBe("\\newcommand{\\iv}[1]{(#1)}");
  });
});

describe("katexMacros", () => {
  const set = parseMacroDefinitions([
    "\\newcommand{\\R}{\\mathbb{R}}",
    "\\newcommand{\\e}{\\varepsilon}",
    "\\newcommand{\\pair}[2]{\\langle #1, #2\\rangle}",
    "\\newcommand{\\first}[2]{#1}",
    "\\newcommand{\\bigS}{\\sum}",
    "\\DeclareMathOperator*{\\argmax}{arg\\,max}",
    "\\newcommand{\\def}{oops}",
    "\\newcommand{\\loop}{\\loop x}",
  ].join("\n"));
  const cases: [string, boolean, string, string | undefined][] = [
    ["unfolded body marked with its name", true, "\\R", "\\htmlData{macro=R}{\\htmlClass{doc-macro}{\\mathbb{R}}}"],
    ["a single command stays bare", true, "\\e", "\\varepsilon"],
    ["a large operator stays bare", true, "\\bigS", "\\sum"],
    ["a starred operator stays bare", true, "\\argmax", "\\operatorname*{arg\\,max}"],
    ["an unused argument is shown", true, "\\first", "\\htmlData{macro=first}{\\htmlClass{doc-macro}{#1\\htmlClass{doc-macro-unused}{#2}}}"],
    ["folded without arguments", false, "\\R", "\\htmlData{macro=R}{\\htmlClass{doc-macro}{\\mathrm{R}}}"],
    ["folded with two arguments", false, "\\pair", "\\htmlData{macro=pair}{\\htmlClass{doc-macro}{\\mathrm{pair}}}(#1, #2)"],
    ["a primitive is never a renderer macro", true, "\\def", undefined],
  ];
  it.each(cases)("%s", (_name, unfolded, name, expected) => {
    expect(katexMacros(set, unfolded)[name]).toBe(expected);
  });

  it("draws what it gives: ℝ unfolded, an upright R folded", () => {
    expect(draw("\\R", katexMacros(set, true))).toContain("mathbb");
    const folded = draw("\\pair{a}{b}", katexMacros(set, false));
    expect(folded).toContain("data-macro=\"pair\"");
    expect(folded).toContain("mathrm");
  });

  it("keeps the built-in macros and lets a primitive keep its meaning", () => {
    expect(draw("\\nicefrac{1}{2}\\aries", katexMacros(set, true))).toContain("♈");
  });

  it("a macro that uses itself fails as a formula the renderer cannot draw, and drawing goes on", () => {
    const macros = katexMacros(set, true);
    expect(rendersAsFormula("x + \\loop", { macros })).toBe(false);
    expect(rendersAsFormula("\\R + \\pair{a}{b}", { macros })).toBe(true);
  });
});

describe("scripts holding a macro with arguments", () => {
  const macros = katexMacros(parseMacroDefinitions("\\newcommand{\\pair}[2]{\\langle #1, #2\\rangle}\n\\newcommand{\\R}{\\mathbb{R}}"), false);
  it.each([
    ["a subscript takes the macro and its arguments", "x_\\pair{a}{b}", "x_{\\pair{a}{b}}"],
    ["a superscript after a space", "x^ \\pair{a} {b}+1", "x^{\\pair{a} {b}}+1"],
    ["a macro without arguments is left", "x_\\R", "x_\\R"],
    ["a longer name is another command", "x_\\pairs{a}", "x_\\pairs{a}"],
    ["arguments missing are left", "x_\\pair{a}", "x_\\pair{a}"],
  ])("%s", (_n, tex, expected) => {
    expect(bracedScripts(tex, macros)).toBe(expected);
  });
  it("draws a folded macro's arguments inside the script", () => {
    const html = draw(bracedScripts("x_\\pair{a}{b}", macros), macros);
    const sub = html.slice(html.indexOf("msupsub"));
    expect(sub).toContain("pair");
    expect(sub).toContain(">a<");
  });
});
