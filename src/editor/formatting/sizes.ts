/// Font sizes: the size at the selection, stepping up and down through the
/// named sizes, setting one (a program listing keeps its own size), and
/// what the size box makes of a typed number of points.
import type { Node as PMNode } from "prosemirror-model";
import type { Command, EditorState } from "prosemirror-state";
import { readSettings } from "../document/settings";
import { sizeNames, sizePoints, type SizeName } from "../document/tables";
import { isFontSize, schema } from "../document/schema";
import { setMarkAttrs, unsetMark } from "./marks";

/// The points of each named size for a document's type size (the 12 pt
/// row for any size but 10 and 11).
export function pointsRow(docFontSize: number): Readonly<Record<SizeName, number>> {
  return sizePoints[docFontSize === 10 || docFontSize === 11 ? docFontSize : 12];
}

/// The size shown for a name: its points rounded to a whole number.
export function shownPoints(name: SizeName, docFontSize: number): number {
  return Math.round(pointsRow(docFontSize)[name]);
}

/// The points a size value stands for ("13.5pt" or a name); null for neither.
export function pointsOf(size: string, docFontSize: number): number | null {
  const m = /^(\d+(?:\.\d+)?)pt$/.exec(size);
  if (m) return Number(m[1]);
  return (sizeNames as readonly string[]).includes(size) ? pointsRow(docFontSize)[size as SizeName] : null;
}

/// The program listing holding the selection's start, with its position.
export function listingAt(state: EditorState): { node: PMNode; pos: number } | null {
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) {
    const node = $from.node(d);
    if (node.type === schema.nodes.code_block) return { node, pos: $from.before(d) };
  }
  const after = $from.nodeAfter;
  if (after?.type === schema.nodes.code_block && state.selection.from + after.nodeSize === state.selection.to) return { node: after, pos: $from.pos };
  return null;
}

/// The document's type size in points.
export const docFontSizeOf = (state: EditorState): number => readSettings(state.doc.attrs).fontSize;

/// The current size: a listing's own ("small" when it has none), else the
/// `fontsize` mark at the caret or on every text piece of the selection,
/// else normal.
export function currentSize(state: EditorState): string {
  const listing = listingAt(state);
  if (listing) return typeof listing.node.attrs.size === "string" && listing.node.attrs.size ? listing.node.attrs.size : "small";
  const type = schema.marks.fontsize;
  const sel = state.selection;
  if (sel.empty) {
    const mark = type.isInSet(state.storedMarks ?? sel.$from.marks());
    return mark && isFontSize(String(mark.attrs.size)) ? String(mark.attrs.size) : "normal";
  }
  let size: string | null = null;
  let mixed = false;
  state.doc.nodesBetween(sel.from, sel.to, (node) => {
    if (!node.isText) return true;
    const s = String(type.isInSet(node.marks)?.attrs.size ?? "normal");
    if (size === null) size = s;
    else if (size !== s) mixed = true;
    return false;
  });
  return !mixed && size !== null && isFontSize(size) ? size : "normal";
}

/// The size one step up (1) or down (−1) from `size`: from a name, the next
/// or previous name; from points n, the first name shown larger than n, or
/// the last shown smaller. Null past either end.
export function stepSize(size: string, dir: 1 | -1, docFontSize: number): SizeName | null {
  const at = (sizeNames as readonly string[]).indexOf(size);
  if (at >= 0) return sizeNames[at + dir] ?? null;
  const n = pointsOf(size, docFontSize);
  if (n === null) return null;
  if (dir > 0) return sizeNames.find((name) => shownPoints(name, docFontSize) > n) ?? null;
  return [...sizeNames].reverse().find((name) => shownPoints(name, docFontSize) < n) ?? null;
}

/// Sets the size (`setFontSize`): a name or points, "increase" or
/// "decrease" (failing past the ends), "default" or "normal" (no mark). In
/// a program listing its size attribute takes the value, "default" and
/// "small" (the listing's own) storing nothing.
export function setFontSize(value: string): Command {
  return (state, dispatch, view) => {
    const docSize = docFontSizeOf(state);
    let size: string | null = value;
    if (value === "increase" || value === "decrease") {
      size = stepSize(currentSize(state), value === "increase" ? 1 : -1, docSize);
      if (size === null) return false;
    } else if (value !== "default" && !isFontSize(value)) return false;
    const listing = listingAt(state);
    if (listing) {
      const stored = size === "default" || size === "small" ? null : size;
      if (dispatch) dispatch(state.tr.setNodeMarkup(listing.pos, undefined, { ...listing.node.attrs, size: stored }));
      return true;
    }
    const type = schema.marks.fontsize;
    if (size === "default" || size === "normal") return unsetMark(type)(state, dispatch, view);
    return setMarkAttrs(type, { size })(state, dispatch, view);
  };
}

/// The notice for a size the box refuses.
export const sizeRangeText = "A size is from 4 to 96 points.";

/// What the size box makes of its text: 4 to 96 points (a trailing "pt"
/// and a decimal comma allowed), rounded to halves, as the name whose exact
/// points or shown size equals it, else as that number of points; an error
/// for anything else.
export function sizeFromBox(text: string, docFontSize: number): { size: string } | { error: string } {
  const cleaned = text.trim().replace(/\s*pt$/i, "").replace(",", ".");
  const n = /^\d+(?:\.\d*)?$|^\.\d+$/.test(cleaned) ? Number(cleaned) : NaN;
  if (!Number.isFinite(n) || n < 4 || n > 96) return { error: sizeRangeText };
  const half = Math.round(n * 2) / 2;
  const row = pointsRow(docFontSize);
  const exact = sizeNames.find((name) => row[name] === half);
  const shown = exact ?? sizeNames.find((name) => Math.round(row[name]) === half);
  return { size: shown ?? `${half}pt` };
}

/// The size box's own text for a size: its points, a name's shown size.
export function sizeBoxText(size: string, docFontSize: number): string {
  if ((sizeNames as readonly string[]).includes(size)) return String(shownPoints(size as SizeName, docFontSize));
  return String(pointsOf(size, docFontSize) ?? shownPoints("normal", docFontSize));
}
