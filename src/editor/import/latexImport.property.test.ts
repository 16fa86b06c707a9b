// Generated reader output through the import builder: whatever blocks and
// inlines a reader hands it, nested in any way, it builds a document that
// fits the editor's structure without throwing, in proportion to its input.
import fc from "fast-check";
import type { Node as PMNode } from "prosemirror-model";
import { describe, expect, it } from "vitest";
import { build, type Block, type Inline, type MarkSpec } from "./latexImport";

const words = fc.constantFrom("", " ", "word", "two words", "שלום", "مرحبا", "x\u200fy", "\n", "a\tb", "😀", "{}\\%");
const tex = fc.constantFrom("", "x", "x^2", "\\frac{a}{b}", "\\begin{aligned}a&=b\\\\c&=d\\end{aligned}", "{", "\\", "\\label{eq}");
const label = fc.option(fc.constantFrom("", "sec:a", "fig:1", "eq:x"));
const dir = fc.option(fc.constantFrom("ltr" as const, "rtl" as const));
const mark: fc.Arbitrary<MarkSpec> = fc.oneof(
  fc.constantFrom<MarkSpec>({ type: "strong" }, { type: "em" }, { type: "underline" }, { type: "sub" }, { type: "sup" }, { type: "noun" }),
  fc.constantFrom<MarkSpec>({ type: "link", href: "https://example.org" }, { type: "link", href: "" }, { type: "family", family: "tt" }, { type: "fontsize", size: "large" }),
);
const picture = fc.record({ src: fc.option(fc.constantFrom("data:image/png;base64,iVBORw0KGgo=", "pic.png"), { nil: undefined }), name: fc.option(fc.constantFrom("pic.png", ""), { nil: undefined }), width: fc.option(fc.double({ min: -10, max: 500, noNaN: true }), { nil: undefined }) });

const { blocks } = fc.letrec<{ blocks: Block[]; block: Block; inlines: Inline[]; inline: Inline }>((tie) => ({
  blocks: fc.array(tie("block"), { maxLength: 4 }),
  inlines: fc.array(tie("inline"), { maxLength: 5 }),
  inline: fc.oneof(
    { depthSize: "small", withCrossShrink: true },
    fc.record({ kind: fc.constant("text" as const), text: words, marks: fc.option(fc.array(mark, { maxLength: 3 }), { nil: undefined }) }),
    fc.record({ kind: fc.constant("math" as const), tex }),
    fc.record({ kind: fc.constant("display" as const), tex, numbered: fc.boolean(), label }),
    fc.record({ kind: fc.constant("picture" as const), picture }),
    fc.record({ kind: fc.constant("footnote" as const), content: tie("blocks") }),
    fc.record({ kind: fc.constant("ref" as const), target: fc.constantFrom("", "sec:a") }),
    fc.record({ kind: fc.constant("cite" as const), keys: fc.constantFrom("", "knuth", "a,b") }),
    fc.constantFrom<Inline>({ kind: "break" }, { kind: "date" }, { kind: "raw", tex: "\\relax" }),
  ),
  block: fc.oneof(
    { depthSize: "small", withCrossShrink: true },
    fc.record({ kind: fc.constant("para" as const), inl: tie("inlines"), dir, label }),
    fc.record({ kind: fc.constant("heading" as const), inl: tie("inlines"), level: fc.integer({ min: -1, max: 8 }), label }),
    fc.record({ kind: fc.constant("list" as const), items: fc.array(tie("blocks"), { maxLength: 3 }), ordered: fc.boolean() }),
    fc.record({ kind: fc.constant("desc" as const), items: fc.array(fc.record({ term: tie("inlines"), body: tie("blocks") }), { maxLength: 2 }) }),
    fc.record({ kind: fc.constant("quote" as const), blocks: tie("blocks") }),
    fc.record({ kind: fc.constant("indent" as const), blocks: tie("blocks"), steps: fc.integer({ min: -2, max: 12 }) }),
    fc.record({ kind: fc.constant("env" as const), layout: fc.constantFrom("Theorem", "Proof", "Lemma", "Unknown"), blocks: tie("blocks"), title: fc.option(tie("inlines"), { nil: undefined }), label }),
    fc.record({ kind: fc.constant("math" as const), tex, numbered: fc.boolean(), label }),
    fc.record({ kind: fc.constant("code" as const), text: words, lang: fc.constantFrom("c++", "python", "") }),
    fc.record({ kind: fc.constant("figure" as const), picture, caption: fc.option(tie("inlines"), { nil: undefined }), label }),
    fc.record({ kind: fc.constant("drawing" as const), tikz: tex, label }),
    fc.record({
      kind: fc.constant("table" as const),
      rows: fc.array(fc.array(fc.record({ blocks: tie("blocks"), colspan: fc.option(fc.integer({ min: 0, max: 4 }), { nil: undefined }) }), { maxLength: 3 }), { maxLength: 3 }),
      caption: fc.option(tie("inlines"), { nil: undefined }),
    }),
    fc.record({ kind: fc.constant("note" as const), blocks: tie("blocks") }),
    fc.record({ kind: fc.constant("branch" as const), name: fc.constantFrom("", "b"), blocks: tie("blocks") }),
    fc.record({ kind: fc.constant("box" as const), blocks: tie("blocks") }),
    fc.constantFrom<Block>({ kind: "hrule" }, { kind: "pagebreak" }, { kind: "raw", tex: "\\clearpage" }, { kind: "bib", source: "refs" }, { kind: "contents" }),
  ),
}));

function size(doc: PMNode): number {
  let n = 0;
  doc.descendants(() => { n++; });
  return n;
}

describe("import builder under generated reader output", () => {
  it("builds a document that fits the editor's structure, never throwing", () => {
    fc.assert(
      fc.property(blocks, fc.option(dir, { nil: undefined }), (list, d) => {
        build({ blocks: list, dir: d ?? null }, ["Custom"]).doc.check();
      }),
      { numRuns: 1500 },
    );
  }, 120_000);

  it("builds in proportion to what it is given", () => {
    fc.assert(
      fc.property(blocks, fc.integer({ min: 1, max: 30 }), (list, times) => {
        const many = Array.from({ length: times }, () => list).flat();
        const given = JSON.stringify(many).length;
        expect(size(build({ blocks: many }).doc)).toBeLessThanOrEqual(given + 16);
      }),
      { numRuns: 100 },
    );
  }, 120_000);
});
