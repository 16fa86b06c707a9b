// Generated LyX files through the LyX reader: it never throws, the document
// it builds fits the editor's structure, and it stays in proportion to the
// file.
import fc from "fast-check";
import type { Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { readLyx } from "./lyx";

const header = "#LyX 2.3 created this file. For more info see https://www.lyx.org/\n\\lyxformat 544\n\\begin_document\n\\begin_header\n\\textclass article\n\\language hebrew\n\\end_header\n\\begin_body\n";

// Lines of a LyX body, closers and openers free to come unpaired.
const line = fc.constantFrom(
  "\\begin_layout Standard", "\\begin_layout Section", "\\begin_layout Itemize", "\\begin_layout Enumerate",
  "\\begin_layout Theorem", "\\begin_layout Description", "\\begin_layout Quote", "\\begin_layout Title", "\\end_layout",
  "\\begin_inset Formula $x^2$", "\\begin_inset Formula \\[\na+b\n\\]", "\\begin_inset Formula \\begin{align}\na&=b\\\\\nc&=d\n\\end{align}",
  "\\begin_inset Foot", "\\begin_inset Note Note", "\\begin_inset Branch b", "\\begin_inset ERT", "status open",
  "\\begin_inset Box Boxed", "\\begin_inset Float figure", "\\begin_inset Float table", "\\begin_inset Caption Standard",
  "\\begin_inset Graphics", "\tfilename pic.png", "\twidth 50col%", "\\begin_inset Tabular",
  "<lyxtabular version=\"3\" rows=\"1\" columns=\"2\">", "<features tabularvalignment=\"middle\">", "<column alignment=\"center\">",
  "<row>", "<cell alignment=\"center\" usebox=\"none\">", "</cell>", "</row>", "</lyxtabular>",
  "\\begin_inset CommandInset ref", "LatexCommand ref", "reference \"eq:1\"", "\\begin_inset CommandInset label", "name \"eq:1\"",
  "\\begin_inset CommandInset citation", "key \"knuth\"", "\\begin_inset Quotes eld", "\\begin_inset space ~",
  "\\begin_inset Newline newline", "\\begin_inset Newpage pagebreak", "\\begin_inset VSpace 1cm", "\\begin_inset listings",
  "\\begin_inset Wrap figure", "\\begin_inset Argument 1", "\\begin_inset FormulaMacro", "\\newcommand{\\R}{\\mathbb{R}}",
  "\\begin_inset Info", "\\end_inset", "\\begin_deeper", "\\end_deeper", "\\lang english", "\\lang hebrew", "\\lang arabic",
  "\\emph on", "\\emph default", "\\series bold", "\\family typewriter", "\\bar under", "\\size large", "\\align center",
  "\\leftindent 2cm", "\\backslash", "\\noun on", "\\strikeout on", "Some text", "שלום עולם", "مرحبا", "(a) [b] {c}", "",
  "\\end_body", "\\end_document", "\\begin_preamble", "\\end_preamble", "\\begin_modules", "theorems-ams", "\\end_modules",
  "\\papersize a4paper", "\\use_geometry true", "\\leftmargin 2cm", "\\paperfontsize 12", "\\paragraph_separation skip",
  "\\unknown_token value", "\\begin_inset Flex Custom", "\\begin_layout Unknown Layout",
);
const lyxFile = fc.tuple(fc.boolean(), fc.array(line, { maxLength: 80 })).map(([withHeader, lines]) => (withHeader ? header : "") + lines.join("\n") + "\n");

function nodes(doc: PMNode): number {
  let n = 0;
  doc.descendants(() => { n++; });
  return n;
}

describe("LyX reader under generated files", () => {
  it("builds a document that fits the editor's structure from any file, never throwing", () => {
    fc.assert(
      fc.property(lyxFile, (text) => {
        const read = readLyx(text);
        read.doc.check();
      }),
      { numRuns: 1500 },
    );
  }, 120_000);

  it("reads any text at all", () => {
    fc.assert(fc.property(fc.string({ maxLength: 300 }), (text) => { readLyx(text).doc.check(); }), { numRuns: 1500 });
  }, 120_000);

  it("builds no more nodes than the file has bytes", () => {
    fc.assert(
      fc.property(lyxFile, fc.integer({ min: 1, max: 20 }), (text, times) => {
        const long = header + text.repeat(times);
        expect(nodes(readLyx(long).doc)).toBeLessThanOrEqual(long.length + 16);
      }),
      { numRuns: 100 },
    );
  }, 120_000);
});
