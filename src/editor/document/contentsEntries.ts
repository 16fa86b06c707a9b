/// Contents entries: rows in the table of contents that print nothing in
/// the text. Setting one at the caret, changing its level, keeping entries
/// out of headings, and what a paste may bring.
import type { Node as PMNode, Schema } from "prosemirror-model";
import { Fragment, Slice } from "prosemirror-model";
import { NodeSelection, TextSelection, type Command, type EditorState, type Transaction } from "prosemirror-state";
import { effectiveClass } from "./derived";
import { readSettings } from "./settings";
import { headingLevelNames } from "./tables";
import { referenceText } from "./referenceTexts";

export type ContentsLevel = (typeof headingLevelNames)[number];

/// Containers a contents entry never goes in.
const refusedAncestors = new Set(["heading", "caption", "footnote", "marginal", "note", "description_term"]);

/// Why a new entry cannot go at the selection, or null when it can.
export function contentsEntryRefusal(state: EditorState): string | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection && sel.node.type.name === "contentsentry") return null;
  if (sel instanceof NodeSelection || "$anchorCell" in sel) return referenceText("entryNotHere");
  const { $from } = sel;
  if ($from.parent.type.name !== "paragraph") return referenceText("entryPutCaret");
  for (let d = $from.depth; d > 0; d--) if (refusedAncestors.has($from.node(d).type.name)) return referenceText("entryPutCaret");
  return null;
}

/// The level of a new entry: one below the nearest heading before `pos`
/// (Section when there is none), at most Subparagraph.
export function newEntryLevel(doc: PMNode, pos: number): ContentsLevel {
  let level = -1;
  doc.nodesBetween(0, pos, (node, at) => {
    if (node.type.name === "heading" && at < pos) level = Number(node.attrs.level) || 0;
    return node.type.name !== "heading";
  });
  return headingLevelNames[level < 0 ? 2 : Math.min(6, level + 1)];
}

/// With a contents entry selected, sets its text (an empty text deletes
/// it) and puts the caret after it; otherwise inserts a non-empty text at
/// the caret, with the caret's marks, as an entry one level below the
/// heading before it. Not applicable where `contentsEntryRefusal` says no.
export function setContentsEntry(text: string): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (sel instanceof NodeSelection && sel.node.type.name === "contentsentry") {
      if (dispatch) {
        const tr = state.tr;
        if (text === "") tr.delete(sel.from, sel.to);
        else tr.setNodeAttribute(sel.from, "text", text);
        const after = text === "" ? sel.from : sel.to;
        dispatch(tr.setSelection(TextSelection.create(tr.doc, after)).scrollIntoView());
      }
      return true;
    }
    if (text.trim() === "" || contentsEntryRefusal(state) !== null) return false;
    if (dispatch) {
      const marks = state.storedMarks ?? sel.$from.marks();
      const entry = state.schema.nodes.contentsentry.create({ text, layout: newEntryLevel(state.doc, sel.from) }, null, marks);
      const tr = state.tr.replaceSelectionWith(entry, false);
      dispatch(tr.scrollIntoView());
    }
    return true;
  };
}

/// Sets the level of the contents entry at `pos`; not applicable when there
/// is none, the level is no heading level, or it already has it.
export function setContentsEntryLayout(pos: number, level: string): Command {
  return (state, dispatch) => {
    const node = state.doc.nodeAt(pos);
    if (node?.type.name !== "contentsentry" || !(headingLevelNames as readonly string[]).includes(level) || node.attrs.layout === level) return false;
    if (dispatch) dispatch(state.tr.setNodeAttribute(pos, "layout", level));
    return true;
  };
}

/// A transaction that moves every contents entry found inside a heading
/// out of it, without marks, to the start of the paragraph after the
/// heading (a new paragraph there when none follows); null when no heading
/// holds one.
export function entriesOutOfHeadings(state: EditorState): Transaction | null {
  const found: { heading: number; end: number; entries: { pos: number; node: PMNode }[] }[] = [];
  state.doc.descendants((node, pos) => {
    if (node.type.name !== "heading") return true;
    const entries: { pos: number; node: PMNode }[] = [];
    node.forEach((child, offset) => {
      if (child.type.name === "contentsentry") entries.push({ pos: pos + 1 + offset, node: child });
    });
    if (entries.length) found.push({ heading: pos, end: pos + node.nodeSize, entries });
    return false;
  });
  if (found.length === 0) return null;
  const tr = state.tr;
  const schema = state.schema;
  // From the last heading back, so earlier positions stay valid.
  for (const { end, entries } of found.reverse()) {
    const moved = entries.map((e) => e.node.mark([]));
    const after = tr.doc.resolve(end).nodeAfter;
    if (after?.type.name === "paragraph") tr.insert(end + 1, moved);
    else tr.insert(end, schema.nodes.paragraph.create(null, moved));
    for (const e of [...entries].reverse()) tr.delete(e.pos, e.pos + e.node.nodeSize);
  }
  return tr;
}

function classLevels(doc: PMNode): Set<string> {
  const docClass = effectiveClass(doc, readSettings(doc.attrs));
  if (docClass === "letter") return new Set();
  return new Set(headingLevelNames.filter((l) => l !== "Chapter" || docClass === "report" || docClass === "book"));
}

function fixEntries(fragment: Fragment, levels: Set<string>, schema: Schema): Fragment {
  const out: PMNode[] = [];
  fragment.forEach((node) => {
    if (node.type.name === "contentsentry") {
      if (String(node.attrs.text ?? "") === "") return;
      const layout = String(node.attrs.layout);
      if (!levels.has(layout)) {
        out.push(node.type.create({ ...node.attrs, layout: layout === "Chapter" ? "Section" : "Subsection" }, null, node.marks));
        return;
      }
    }
    out.push(node.isLeaf ? node : node.copy(fixEntries(node.content, levels, schema)));
  });
  return Fragment.from(out);
}

function hasEntry(fragment: Fragment): boolean {
  let found = false;
  fragment.descendants((node) => {
    if (node.type.name === "contentsentry") found = true;
    return !found;
  });
  return found;
}

function withoutEntries(fragment: Fragment): Fragment {
  const out: PMNode[] = [];
  fragment.forEach((node) => {
    if (node.type.name === "contentsentry") return;
    out.push(node.isLeaf ? node : node.copy(withoutEntries(node.content)));
  });
  return Fragment.from(out);
}

/// A pasted slice made fit: entries without text dropped, a Chapter entry
/// made Section and any other level the document class lacks Subsection;
/// pasted into a heading or outside a paragraph every entry is removed,
/// and `leftOut` then carries the sentence that says so.
export function pastedEntries(slice: Slice, state: EditorState): { slice: Slice; leftOut: string | null } {
  if (!hasEntry(slice.content)) return { slice, leftOut: null };
  const { $from } = state.selection;
  let refused = $from.parent.type.name !== "paragraph";
  for (let d = $from.depth; d > 0 && !refused; d--) if (refusedAncestors.has($from.node(d).type.name)) refused = true;
  // A paste of whole blocks puts its paragraphs where the blocks go.
  const blocks = slice.openStart === 0 && slice.content.firstChild?.isBlock === true;
  if (refused && !blocks)
    return { slice: new Slice(withoutEntries(slice.content), slice.openStart, slice.openEnd), leftOut: referenceText("entryLeftOut") };
  return { slice: new Slice(fixEntries(slice.content, classLevels(state.doc), state.schema), slice.openStart, slice.openEnd), leftOut: null };
}
