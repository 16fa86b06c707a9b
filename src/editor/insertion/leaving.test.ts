import type { Node as PMNode } from "prosemirror-model";
import { EditorState, TextSelection } from "prosemirror-state";
import { describe, expect, it } from "vitest";
import { schema } from "../document/schema";
import { doc, node, p } from "../document/testDocuments";
import { leaveContainer } from "./leaving";

const n = schema.nodes;
const table = (text: string) => n.table.create(null, n.table_row.create(null, n.table_cell.create(null, p(text))));
const list = (text: string) => n.bullet_list.create(null, n.list_item.create(null, p(text)));

// Escape with the caret at the end of the first text block holding `at`
// (or at the position `at`):
// the block names after it, and the name of the block the caret is in.
function escape(d: PMNode, at: string | number): { blocks: string[]; caretIn: string } | "refused" {
  let pos = typeof at === "number" ? at : -1;
  d.descendants((child, p) => {
    if (pos < 0 && child.isTextblock && child.textContent.includes(String(at))) pos = p + 1 + child.content.size;
    return pos < 0;
  });
  const state = EditorState.create({ doc: d, selection: TextSelection.create(d, pos) });
  let next: EditorState | null = null;
  if (!leaveContainer(state, (tr) => (next = state.apply(tr)))) return "refused";
  const after = next!;
  const blocks: string[] = [];
  after.doc.forEach((b) => blocks.push(b.type.name === "paragraph" ? `p:${b.textContent}` : b.type.name));
  return { blocks, caretIn: `${after.selection.$head.parent.type.name}:${after.selection.$head.parent.textContent}@${after.selection.$head.depth}` };
}

describe("Escape leaves the container for the text after it", () => {
  it.each([
    ["the last cell of a table at the document's end: a new paragraph", doc(p("a"), table("cell")), "cell", { blocks: ["p:a", "table", "p:"], caretIn: "paragraph:@1" }],
    ["a table before a paragraph: into that paragraph", doc(table("cell"), p("next")), "cell", { blocks: ["table", "p:next"], caretIn: "paragraph:next@1" }],
    ["a list: after the list", doc(list("item"), p("next")), "item", { blocks: ["bullet_list", "p:next"], caretIn: "paragraph:next@1" }],
    ["a box inside a quotation: after the box, inside the quotation", doc(n.blockquote.create(null, n.box.create(null, p("boxed")))), "boxed", { blocks: ["blockquote"], caretIn: "paragraph:@2" }],
    ["a top-level paragraph: nothing to leave", doc(p("plain")), "plain", "refused"],
    ["a footnote: left to the footnote's own key", doc(n.blockquote.create(null, p(["a", node("footnote", { open: true }, "note")]))), 8, "refused"],
  ] as const)("%s", (_what, d, at, expected) => {
    expect(escape(d, at)).toEqual(expected);
  });
});
