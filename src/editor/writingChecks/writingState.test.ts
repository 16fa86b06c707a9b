import { describe, expect, it } from "vitest";
import type { Mark } from "prosemirror-model";
import { schema } from "../document/schema";
import { nodesAt } from "./writingState";

const n = schema.nodes;
const t = (s: string, marks?: readonly Mark[]) => schema.text(s, marks);

// Nesting, text split by marks, inline atoms, an empty block and a footnote
// holding its own paragraph: every way a position can sit in a document.
const doc = n.doc.create(null, [
  n.heading.create({ level: 1 }, t("Title")),
  n.paragraph.create(null, [t("plain "), t("bold", [schema.marks.strong.create()]), n.math_inline.create({ tex: "x^2" }), t(" end")]),
  n.paragraph.create(),
  n.bullet_list.create(null, [
    n.list_item.create(null, n.paragraph.create(null, t("one"))),
    n.list_item.create(null, [n.paragraph.create(null, t("two")), n.bullet_list.create(null, n.list_item.create(null, n.paragraph.create(null, t("deep"))))]),
  ]),
  n.paragraph.create(null, [t("a note"), n.footnote.create(null, n.paragraph.create(null, t("inside")))]),
]);

describe("the nodes at many positions in one walk", () => {
  it("finds what the document's own lookup finds at every position", () => {
    const all = Array.from({ length: doc.content.size + 1 }, (_, i) => i);
    const found = nodesAt(doc, all);
    for (const pos of all) expect(found.get(pos), `at ${pos}`).toBe(pos < doc.content.size ? doc.nodeAt(pos) : null);
  });

  it.each([
    ["unsorted with repeats", (size: number) => [size - 2, 3, 3, 0, 17, 9, 17]],
    ["one deep position", () => [29]],
    ["none", () => []],
  ])("takes positions %s", (_name, positions) => {
    const wanted = positions(doc.content.size);
    const found = nodesAt(doc, wanted);
    expect([...found.keys()].sort((a, b) => a - b)).toEqual([...new Set(wanted)].sort((a, b) => a - b));
    for (const pos of wanted) expect(found.get(pos), `at ${pos}`).toBe(doc.nodeAt(pos));
  });
});
