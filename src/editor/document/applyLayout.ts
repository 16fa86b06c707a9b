/// Applying a paragraph layout to the selected blocks.
import type { Node as PMNode } from "prosemirror-model";
import type { Command } from "prosemirror-state";
import { wrapIn } from "prosemirror-commands";
import { wrapInList } from "prosemirror-schema-list";
import { layoutKind, ownTheoremKinds } from "./derived";
import { headingLayoutLevel, schema } from "./schema";

const isProof = (layout: string) => layout.replace(/\*$/, "") === "Proof";

/// Makes the selected blocks take a layout: "Quote" wraps them in a quote,
/// "Itemize" and "Enumerate" in a list, "Description" in a description list;
/// a sectioning name makes headings, any other name paragraphs of that
/// layout. Converted blocks take the direction of the block the selection is
/// in; a block that already has the layout keeps its attributes.
export function applyLayout(layout: string): Command {
  return (state, dispatch) => {
    if (layout === "Quote") return wrapIn(schema.nodes.blockquote)(state, dispatch);
    if (layout === "Itemize") return wrapInList(schema.nodes.bullet_list)(state, dispatch);
    if (layout === "Enumerate") return wrapInList(schema.nodes.ordered_list)(state, dispatch);
    const { $from, from, to } = state.selection;
    const here = $from.parent.isTextblock ? $from.parent : null;
    const dir = here && (here.attrs.dir === "ltr" || here.attrs.dir === "rtl") ? here.attrs.dir : "auto";
    if (layout === "Description") return describe(from, to)(state, dispatch);
    const level = headingLayoutLevel(layout);
    const own = ownTheoremKinds(state.doc);
    const theorem = layoutKind(layout, own) !== null;
    const tr = state.tr;
    state.doc.nodesBetween(from, to, (node, pos) => {
      if (!node.isTextblock || (node.type !== schema.nodes.paragraph && node.type !== schema.nodes.heading)) return true;
      const current = node.type === schema.nodes.heading ? (node.attrs.layout ?? "") : node.attrs.layout;
      if (current === layout) return false;
      const indent = node.attrs.indent ?? 0;
      if (level !== null) {
        tr.setNodeMarkup(pos, schema.nodes.heading, { level, starred: layout.endsWith("*"), layout, dir, indent });
      } else {
        const attrs: Record<string, unknown> = { layout, dir, indent, align: node.attrs.align ?? "default", opens: theorem };
        const wasTheorem = node.type === schema.nodes.paragraph && layoutKind(current, own) !== null;
        if (theorem && wasTheorem && isProof(current) === isProof(layout)) {
          attrs.title = node.attrs.title;
          attrs.label = node.attrs.label;
        }
        tr.setNodeMarkup(pos, schema.nodes.paragraph, attrs);
      }
      return false;
    });
    if (!tr.docChanged) return false;
    if (dispatch) dispatch(tr.scrollIntoView());
    return true;
  };
}

/// Turns the selected top-level paragraphs into one description list, each
/// paragraph's text becoming a term.
function describe(from: number, to: number): Command {
  return (state, dispatch) => {
    const items: PMNode[] = [];
    let start = -1, end = -1;
    state.doc.forEach((node, pos) => {
      if (pos + node.nodeSize <= from || pos >= to || end >= 0 && pos !== end) return;
      if (node.type !== schema.nodes.paragraph) return;
      if (start < 0) start = pos;
      end = pos + node.nodeSize;
      items.push(schema.nodes.description_item.create(null, [
        schema.nodes.description_term.create(null, node.content),
        schema.nodes.description_body.create(null, [schema.nodes.paragraph.create()]),
      ]));
    });
    if (!items.length) return false;
    if (dispatch) dispatch(state.tr.replaceWith(start, end, schema.nodes.description_list.create(null, items)).scrollIntoView());
    return true;
  };
}
