// The sources that the native compile test sets with the real XeLaTeX
// (CTest writes them first, with tools/export/write-compile-fixtures.mjs).
import { describe, expect, it } from "vitest";
import { compileFixtureSources } from "./fixtures";
import { namedMacros } from "./namedMacros";

describe("the fixtures for the compile test", () => {
  const sources = compileFixtureSources();

  it.each(Object.keys(sources))("%s is a complete source", (name) => {
    expect(sources[name]).toMatch(/^\\documentclass/);
    expect(sources[name].endsWith("\\end{document}\n")).toBe(true);
  });

  it("colour a formula by xcolor's HTML model, which the compile test sets", () => {
    expect(sources.everything).toContain("\\textcolor[HTML]{336699}{x+1}");
  });

  it("define every named macro the macro fixture uses", () => {
    for (const [name] of namedMacros) expect(sources.macros).toContain(`\\providecommand{\\${name}}`);
  });
});
