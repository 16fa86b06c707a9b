/// Commands on citations, the reference list and cross-references. Each has
/// ProseMirror's command shape: without `dispatch` it only says whether it
/// applies, so a menu can grey its item.
import type { Node as PMNode } from "prosemirror-model";
import { NodeSelection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import { schema } from "./schema";
import { setSettings } from "./settingCommands";
import { citeKeys } from "./citations";

/// The reference kinds a `ref` node takes.
export const refKinds = ["ref", "eqref", "pageref", "autoref", "nameref", "vpageref", "vref", "labelonly"] as const;
export type RefKind = (typeof refKinds)[number];

function insertInline(node: PMNode): Command {
  return (state, dispatch) => {
    const { $from, $to } = state.selection;
    if (!$from.parent.inlineContent || !$from.sameParent($to) || !$from.parent.canReplaceWith($from.index(), $to.index(), node.type)) return false;
    if (dispatch) dispatch(state.tr.replaceSelectionWith(node, false).scrollIntoView());
    return true;
  };
}

/// Inserts a citation of the given keys (comma-separated, trimmed) at the
/// caret; not applicable without a key or where text cannot go.
export function insertCitation(keys: string): Command {
  const list = citeKeys(keys);
  return (state, dispatch) => list.length > 0 && insertInline(schema.nodes.cite.create({ keys: list.join(",") }))(state, dispatch);
}

/// The citation that is selected or stands just before the caret, with its position.
export function citationAtCaret(state: EditorState): { node: PMNode; pos: number } | null {
  const sel = state.selection;
  if (sel instanceof NodeSelection && sel.node.type.name === "cite") return { node: sel.node, pos: sel.from };
  const before = sel.$from.nodeBefore;
  if (sel.empty && before?.type.name === "cite") return { node: before, pos: sel.from - before.nodeSize };
  const after = sel.$from.nodeAfter;
  if (sel.empty && after?.type.name === "cite") return { node: after, pos: sel.from };
  return null;
}

/// Switches the citation at or just before the caret between parenthetical
/// and textual; not applicable elsewhere (the interface then says
/// `referenceText("noCitation")`).
export const toggleCitationKind: Command = (state, dispatch) => {
  const found = citationAtCaret(state);
  if (!found) return false;
  if (dispatch) {
    const kind = found.node.attrs.kind === "textual" ? "parenthetical" : "textual";
    dispatch(state.tr.setNodeAttribute(found.pos, "kind", kind));
  }
  return true;
};

/// Sets the citation style; not applicable when it already is that style.
export function setCiteStyle(style: "numeric" | "authoryear"): Command {
  return setSettings({ citeStyle: style });
}

/// Selects the document's bibliography block, or inserts one at the end:
/// into a trailing empty paragraph's place, else after the last block and
/// followed by an empty paragraph.
export const insertBibliography: Command = (state, dispatch) => {
  let existing = -1;
  state.doc.descendants((node, pos) => {
    if (existing >= 0) return false;
    if (node.type.name === "bibliography") existing = pos;
    return existing < 0;
  });
  if (!dispatch) return true;
  if (existing >= 0) {
    dispatch(state.tr.setSelection(NodeSelection.create(state.doc, existing)).scrollIntoView());
    return true;
  }
  const doc = state.doc;
  const last = doc.lastChild!;
  const block = schema.nodes.bibliography.create();
  const tr = state.tr;
  let at: number;
  if (last.type.name === "paragraph" && last.content.size === 0) {
    at = doc.content.size - last.nodeSize;
    tr.replaceWith(at, doc.content.size, block);
  } else {
    at = doc.content.size;
    tr.insert(at, [block, schema.nodes.paragraph.create()]);
  }
  dispatch(tr.setSelection(NodeSelection.create(tr.doc, at)).scrollIntoView());
  return true;
};

/// Inserts a reference to a label at the caret (kind "ref" by default);
/// not applicable without a target.
export function insertRef(target: string, kind: RefKind = "ref"): Command {
  const label = target.trim();
  return (state, dispatch) => label !== "" && insertInline(schema.nodes.ref.create({ target: label, kind }))(state, dispatch);
}

/// Changes the kind of the reference that is selected or stands just
/// before the caret; not applicable when there is none or it already is
/// of that kind.
export function setRefKind(kind: RefKind): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    let pos = -1;
    let node: PMNode | null = null;
    if (sel instanceof NodeSelection && sel.node.type.name === "ref") {
      pos = sel.from;
      node = sel.node;
    } else if (sel.empty && sel.$from.nodeBefore?.type.name === "ref") {
      node = sel.$from.nodeBefore;
      pos = sel.from - node.nodeSize;
    }
    if (!node || node.attrs.kind === kind) return false;
    if (dispatch) {
      const tr = state.tr.setNodeAttribute(pos, "kind", kind);
      if (sel instanceof NodeSelection) tr.setSelection(NodeSelection.create(tr.doc, pos));
      else tr.setSelection(TextSelection.create(tr.doc, pos + node.nodeSize));
      dispatch(tr);
    }
    return true;
  };
}

/// Replaces the text of the document's reference list (as the reference
/// editor does) and, in the same step, changes every citation of a key
/// the editor reports as renamed (old key → new key). Not applicable
/// without a reference list or when nothing would change.
export function replaceBibliography(text: string, renamed: Readonly<Record<string, string>> = {}): Command {
  return (state, dispatch) => {
    let at = -1;
    let list: PMNode | null = null;
    state.doc.descendants((node, pos) => {
      if (list) return false;
      if (node.type.name === "bibliography") {
        list = node;
        at = pos;
      }
      return !list;
    });
    if (!list) return false;
    const tr = state.tr;
    state.doc.descendants((node, pos) => {
      if (node.type.name !== "cite") return true;
      const keys = citeKeys(node.attrs.keys);
      const next = keys.map((k) => (Object.hasOwn(renamed, k) ? renamed[k] : k));
      if (next.some((k, i) => k !== keys[i])) tr.setNodeAttribute(pos, "keys", next.join(","));
      return false;
    });
    const old = list as PMNode;
    if (old.textContent !== text) tr.replaceWith(at + 1, at + old.nodeSize - 1, text ? schema.text(text) : []);
    if (!tr.docChanged) return false;
    if (dispatch) dispatch(tr);
    return true;
  };
}
