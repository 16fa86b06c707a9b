/// Links: what counts as a web address, the link at the caret or across
/// the selection, setting and removing one, and pasting an address over
/// selected words.
import type { Mark } from "prosemirror-model";
import { TextSelection, type Command, type EditorState } from "prosemirror-state";
import { schema } from "../document/schema";

const ADDRESS = /^(?:(?:https?:|mailto:|ftp:|doi:)\S+|www\.[\w-]+(?:\.[\w-]+)+\S*)$/iu;
const SCHEME = /^[a-z][a-z0-9+.-]*:/i;

/// True when the whole text is a web address (`webAddress`): http:, https:,
/// mailto:, ftp: or doi: and non-blank characters, or "www." and a
/// dot-separated name.
export function isWebAddress(text: string): boolean {
  return ADDRESS.test(text);
}

/// The address a link stores: "https://" in front of one written with
/// "www." or with no scheme at all.
export function storedAddress(address: string): string {
  const trimmed = address.trim();
  return SCHEME.test(trimmed) ? trimmed : `https://${trimmed}`;
}

/// The address a link opens: a "doi:" name opens at doi.org (the link
/// keeps its own address).
export function openedAddress(href: string): string {
  const doi = /^doi:\s*(\S+)$/i.exec(href.trim());
  return doi ? `https://doi.org/${doi[1]}` : href.trim();
}

/// A link with its range.
export interface LinkSpan {
  readonly href: string;
  readonly from: number;
  readonly to: number;
}

/// The link at the caret or across the selection (`linkAt`): with a
/// selection, the first link mark on text inside it, spanning the
/// selection; with a caret, the link at the caret (or on the next
/// character), over the neighbouring pieces of its block with the same mark.
export function linkAt(state: EditorState): LinkSpan | null {
  const type = schema.marks.link;
  const sel = state.selection;
  if (!sel.empty) {
    let found: Mark | null = null;
    state.doc.nodesBetween(sel.from, sel.to, (node) => {
      if (found) return false;
      if (node.isText) found = type.isInSet(node.marks) ?? null;
      return !found;
    });
    const mark = found as Mark | null;
    return mark ? { href: String(mark.attrs.href), from: sel.from, to: sel.to } : null;
  }
  const $pos = sel.$from;
  const parent = $pos.parent;
  if (!parent.inlineContent) return null;
  const index = $pos.index();
  const offsetInChild = $pos.textOffset;
  // The piece the caret is in, else the one before it, else the one after it.
  const candidates = offsetInChild > 0 ? [index] : [index - 1, index];
  for (const i of candidates) {
    if (i < 0 || i >= parent.childCount) continue;
    const mark = type.isInSet(parent.child(i).marks);
    if (!mark) continue;
    let first = i;
    let last = i;
    while (first > 0 && mark.isInSet(parent.child(first - 1).marks)) first--;
    while (last + 1 < parent.childCount && mark.isInSet(parent.child(last + 1).marks)) last++;
    let from = $pos.start();
    for (let k = 0; k < first; k++) from += parent.child(k).nodeSize;
    let to = from;
    for (let k = first; k <= last; k++) to += parent.child(k).nodeSize;
    return { href: String(mark.attrs.href), from, to };
  }
  return null;
}

/// Links the link at the caret or the selection to an address (`setLink`);
/// with nothing to link, the address's text goes in (with the caret's
/// marks), linked and selected. Fails for an empty address.
export function setLink(address: string): Command {
  return (state, dispatch) => {
    const text = address.trim();
    if (text === "") return false;
    const type = schema.marks.link;
    const href = storedAddress(text);
    const found = linkAt(state);
    const { from, to } = found ?? state.selection;
    if (from === to) {
      const { $from } = state.selection;
      if (!$from.parent.inlineContent || !$from.parent.type.allowsMarkType(type)) return false;
      if (dispatch) {
        const marks = type.create({ href }).addToSet(type.removeFromSet(state.storedMarks ?? $from.marks()));
        const tr = state.tr.replaceSelectionWith(schema.text(text, marks), false);
        dispatch(tr.setSelection(TextSelection.create(tr.doc, from, from + text.length)));
      }
      return true;
    }
    if (dispatch) dispatch(state.tr.removeMark(from, to, type).addMark(from, to, type.create({ href })));
    return true;
  };
}

/// Removes the link at the caret or the selection (`removeLink`); fails
/// when there is none.
export const removeLink: Command = (state, dispatch) => {
  const found = linkAt(state);
  if (!found) return false;
  if (dispatch) dispatch(state.tr.removeMark(found.from, found.to, schema.marks.link));
  return true;
};

/// A pasted text that is only an address, over a selection of text alone,
/// links the selection to it; false (the paste goes on) otherwise.
export function pasteAddressOverSelection(text: string): Command {
  return (state, dispatch) => {
    const address = text.trim();
    const sel = state.selection;
    if (sel.empty || !(sel instanceof TextSelection) || !isWebAddress(address)) return false;
    let textOnly = true;
    state.doc.nodesBetween(sel.from, sel.to, (node) => {
      if (node.isInline && !node.isText) textOnly = false;
      return textOnly;
    });
    if (!textOnly || !sel.$from.parent.inlineContent || !sel.$to.parent.inlineContent) return false;
    const type = schema.marks.link;
    if (dispatch) dispatch(state.tr.removeMark(sel.from, sel.to, type).addMark(sel.from, sel.to, type.create({ href: storedAddress(address) })));
    return true;
  };
}
