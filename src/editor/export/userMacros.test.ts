// A document's macros in its LaTeX: what the exported preamble defines is
// what the document defines, library macros it uses included, so the real
// XeLaTeX (the compile test, on the same fixture) meets no undefined command.
import { describe, expect, it } from "vitest";
import { documentToLatex } from "./latex";
import { userMacroBlock, userMacrosFixture } from "./fixtures";
import { parseMacroDefinitions } from "../macros/definitions";
import { macroDefinitions } from "../import/macroText";
import { planMerge } from "../macros/library";

describe("the user-macros fixture", () => {
  const d = userMacrosFixture();
  const tex = documentToLatex(d);

  it("holds the library macro it uses, and what that uses, in its block", () => {
    const block = d.firstChild!;
    expect(block.type.name).toBe("macros");
    expect(block.textContent).toBe(userMacroBlock + "\n\\newcommand{\\vecs}{\\R^{n}}");
  });

  it("exports every definition before the body, and reading the export back finds each the same", () => {
    const preamble = tex.slice(0, tex.indexOf("\\begin{document}"));
    const exported = parseMacroDefinitions(macroDefinitions(preamble)).definitions;
    const plan = planMerge(parseMacroDefinitions(d.firstChild!.textContent).definitions, exported);
    expect(plan.clashes).toEqual([]);
    expect(plan.fresh.filter((f) => ["R", "norm", "pair", "tr", "vecs"].includes(f.name))).toEqual([]);
    expect(plan.same.map((s) => s.name).sort()).toEqual(["R", "norm", "pair", "tr", "vecs"]);
    expect(tex).not.toContain("unusedlib");
  });
});
