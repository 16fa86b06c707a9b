import { describe, expect, it } from "vitest";
import type { Node as PMNode } from "prosemirror-model";
import { Decoration, DecorationSet, type DecorationSource } from "prosemirror-view";
import { doc, node, p } from "../document/testDocuments";
import { leanDecorationLookups } from "./decorationLookups";

type ForChild = (this: DecorationSet, offset: number, child: PMNode) => DecorationSource;
const plain = (DecorationSet.prototype as unknown as { forChild: ForChild }).forChild;
leanDecorationLookups();
leanDecorationLookups();

// Thirty paragraphs, then a quote of three, then ten more.
const blocks = [
  ...Array.from({ length: 30 }, (_, i) => p(`paragraph ${i}`)),
  node("blockquote", null, p("quoted one"), p("quoted two"), p("quoted three")),
  ...Array.from({ length: 10 }, (_, i) => p(`after ${i}`)),
];
const fixture = doc(...blocks);
const starts: number[] = [];
fixture.forEach((_, offset) => starts.push(offset));
const nodeDecorations = starts.map((at, i) => Decoration.node(at, at + fixture.child(i).nodeSize, { class: "numbered" }, { key: `node ${i}` }));
const gaps = starts.filter((_, i) => i % 3 === 0).map((at, i) => Decoration.widget(at, () => document.createElement("span"), { key: `gap ${i}` }));
const inTheQuote = starts[30] + 1;

// What a lookup finds, in a form that compares: each decoration's place, kind and key.
function found(source: DecorationSource): string[] {
  const out: string[] = [];
  source.forEachSet((set) => {
    for (const d of set.find()) {
      const spec = d.spec as { key?: string };
      out.push(`${d.from}-${d.to} ${(d as unknown as { inline: boolean }).inline ? "inline" : d.from === d.to ? "widget" : "node"} ${spec.key ?? ""}`);
    }
  });
  return out.sort();
}

// Every child at every level, the lean lookup beside the plain one.
function compareAll(set: DecorationSource, parent: PMNode): number {
  let compared = 0;
  parent.forEach((child, offset) => {
    if (child.isText) return;
    const lean = set.forChild(offset, child);
    const plainAnswers: string[] = [];
    set.forEachSet((member) => plainAnswers.push(...found(plain.call(member, offset, child))));
    expect(found(lean), `the child at ${offset}`).toEqual(plainAnswers.sort());
    compared += 1 + compareAll(lean, child);
  });
  return compared;
}

describe("the lookup of a child's decorations", () => {
  it.each([
    ["node decorations and gap widgets only", [...nodeDecorations, ...gaps]],
    [
      "with inline decorations across blocks, inside one and across the quote",
      [
        ...nodeDecorations,
        ...gaps,
        Decoration.inline(starts[3] + 4, starts[6] + 3, { class: "found" }, { key: "across three" }),
        Decoration.inline(starts[7] + 2, starts[7] + 6, { class: "found" }, { key: "inside one" }),
        Decoration.inline(starts[29] + 5, starts[31] + 4, { class: "found" }, { key: "into the quote" }),
        Decoration.node(inTheQuote, inTheQuote + fixture.child(30).child(0).nodeSize, { class: "inner" }, { key: "quoted node" }),
        Decoration.inline(1, fixture.content.size - 1, { class: "all" }, { key: "everything" }),
      ],
    ],
    [
      "with an inline decoration that ends where a block starts",
      [...nodeDecorations, Decoration.inline(starts[4] + 2, starts[5], { class: "found" }, { key: "to the edge" })],
    ],
  ])("finds what the plain lookup finds, %s", (_, decorations) => {
    const set = DecorationSet.create(fixture, decorations);
    expect(compareAll(set, fixture)).toBeGreaterThan(fixture.childCount);
    // A second look at the same set answers the same.
    expect(compareAll(set, fixture)).toBeGreaterThan(fixture.childCount);
  });

  it("carries an inline decoration across blocks into each of them", () => {
    const set = DecorationSet.create(fixture, [...nodeDecorations, Decoration.inline(starts[3] + 4, starts[6] + 3, { class: "found" }, { key: "across" })]);
    const reached = starts.filter((at, i) => found(set.forChild(at, fixture.child(i))).some((d) => d.endsWith("across")));
    expect(reached).toEqual(starts.slice(3, 7));
  });
});
