// Writes the exported sources that the native tests compile with the real
// XeLaTeX (CTest runs this first, with TESSAREL_EXPORT_FIXTURES set to the
// folder it reads them from).
import { mkdirSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { compileFixtures, everyMacroFixture } from "./fixtures";
import { documentToLatex } from "./latex";
import { namedMacros } from "./namedMacros";

const folder = process.env.TESSAREL_EXPORT_FIXTURES ?? join(tmpdir(), "tessarel-export-fixtures");

describe("the fixtures for the compile test", () => {
  const sources: Record<string, string> = {};
  for (const [name, doc] of Object.entries(compileFixtures())) sources[name] = documentToLatex(doc);
  sources.macros = documentToLatex(everyMacroFixture(namedMacros));

  it("are complete sources, written where the compile test reads them", () => {
    mkdirSync(folder, { recursive: true });
    for (const [name, source] of Object.entries(sources)) {
      expect(source).toMatch(/^\\documentclass/);
      expect(source.endsWith("\\end{document}\n")).toBe(true);
      writeFileSync(join(folder, `${name}.tex`), source);
    }
  });

  it("define every named macro the macro fixture uses", () => {
    for (const [name] of namedMacros) expect(sources.macros).toContain(`\\providecommand{\\${name}}`);
  });
});
