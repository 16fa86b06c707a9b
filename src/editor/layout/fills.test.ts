import { describe, expect, it } from "vitest";
import { EditorState, type Transaction } from "prosemirror-state";
import { fillCount, fillWidths, fillsPlugin } from "./fills";
import { schema } from "../document/schema";
import { docWith } from "../document/testDocuments";

// Boxes as the browser gives them: sides that are getters, not own fields.
const box = (left: number, right: number, top: number, bottom = top + 20) =>
  Object.create({ get left() { return left; }, get right() { return right; }, get top() { return top; }, get bottom() { return bottom; } }) as DOMRect;
const text = box(100, 500, 0, 60);

describe("fill widths from the drawn lines", () => {
  it.each<[string, Parameters<typeof fillWidths>, number[]]>([
    ["two fills on one line share its room", [[box(100, 300, 0)], [box(150, 150, 2, 18), box(250, 250, 2, 18)], text, false, 1], [99.7, 99.7]],
    ["a fill on a full line gets nothing", [[box(100, 500, 0)], [box(300, 300, 2, 18)], text, false, 1], [0]],
    ["each line shares its own room", [[box(100, 500, 0), box(100, 200, 20)], [box(300, 300, 2, 18), box(150, 150, 22, 38)], text, false, 1], [0, 299.5]],
    ["the room is measured in the page's own pixels", [[box(100, 300, 0)], [box(200, 200, 2, 18)], text, false, 2], [99.5]],
    ["a right-to-left line has its room on the left", [[box(260, 500, 0)], [box(400, 400, 2, 18)], text, true, 1], [159.5]],
    ["a right-to-left full line gets nothing", [[box(100, 500, 0)], [box(400, 400, 2, 18)], text, true, 1], [0]],
    ["pieces of one line are one line", [[box(100, 180, 0), box(180, 300, 1, 19)], [box(180, 180, 2, 18)], text, false, 1], [199.5]],
  ])("%s", (_what, args, widths) => {
    expect(fillWidths(...args)).toEqual(widths);
  });
});

describe("counting fills", () => {
  it("counts the fill kinds only", () => {
    const n = schema.nodes;
    const doc = n.doc.create(null, [
      n.paragraph.create(null, [schema.text("a"), n.hspace.create({ size: "hfill" }), n.hspace.create({ size: "quad" })]),
      n.paragraph.create(null, [n.hspace.create({ size: "dotfill" }), schema.text("b")]),
    ]);
    expect(fillCount(doc)).toBe(2);
  });
});

describe("the count kept through edits", () => {
  const n = schema.nodes;
  const fill = () => n.hspace.create({ size: "hfill" });
  // Each edit, applied in turn; the kept count must be a full count's after each.
  const edits: [string, (s: EditorState) => Transaction][] = [
    ["a letter in a paragraph without fills", (s) => s.tr.insertText("x", 2)],
    ["a letter beside a fill", (s) => s.tr.insertText("y", s.doc.child(0).nodeSize + 2)],
    ["a fill typed into a plain paragraph", (s) => s.tr.insert(3, fill())],
    ["a block holding two fills pasted", (s) => s.tr.insert(s.doc.content.size, n.paragraph.create(null, [fill(), schema.text("z"), fill()]))],
    ["the block holding a fill split at its middle", (s) => s.tr.split(s.doc.child(0).nodeSize + 3)],
    ["a fill's block deleted", (s) => s.tr.delete(0, s.doc.child(0).nodeSize)],
    ["a span over two blocks deleted", (s) => s.tr.delete(2, s.doc.child(0).nodeSize + 3)],
    ["the document's settings changed", (s) => s.tr.setDocAttribute("docFace", "modern")],
  ];

  it("equals a full count after every edit", () => {
    const plugin = fillsPlugin();
    let state = EditorState.create({
      schema,
      doc: docWith({}, n.paragraph.create(null, schema.text("plain words")), n.paragraph.create(null, [schema.text("ab"), fill(), schema.text("cd")]), n.paragraph.create(null, schema.text("more"))),
      plugins: [plugin],
    });
    expect(plugin.getState(state)).toBe(1);
    for (const [what, edit] of edits) {
      state = state.apply(edit(state));
      expect(plugin.getState(state), what).toBe(fillCount(state.doc));
    }
  });
});
