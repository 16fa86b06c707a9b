/// The caret motions of the command table in the text: the logical walk by
/// character (a grapheme: a letter with its points, a surrogate pair) or by
/// word, the visual lines of the browser's layout, and the moves by
/// paragraph, by note or inset, and the selections of a word or paragraph.
import type { Node as PMNode, ResolvedPos } from "prosemirror-model";
import { NodeSelection, Selection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { drawnDir } from "../document/visualMotion";

/// What a unit of a text block is, for the walks.
export type UnitKind = "space" | "letter" | "other" | "inset";

/// One unit of a text block: its offsets in the block and its kind.
export interface Unit {
  readonly from: number;
  readonly to: number;
  readonly kind: UnitKind;
  /// The inline node it is, for a unit that is not text.
  readonly node?: PMNode;
}

const LETTER = /^[\p{L}\p{N}\p{M}]/u;
const SPACE = /^\s/u;

type Segmenter = { segment(text: string): Iterable<{ segment: string; index: number }> };
let graphemes: Segmenter | null | undefined;
function graphemeSegmenter(): Segmenter | null {
  if (graphemes === undefined) {
    const I = (globalThis as { Intl?: { Segmenter?: new (l?: string, o?: object) => Segmenter } }).Intl;
    graphemes = I?.Segmenter ? new I.Segmenter(undefined, { granularity: "grapheme" }) : null;
  }
  return graphemes;
}

// The graphemes of a text; without a segmenter, code points with the
// combining marks after them.
function graphemesOf(text: string): string[] {
  const seg = graphemeSegmenter();
  if (seg) return [...seg.segment(text)].map((s) => s.segment);
  return text.match(/\P{M}\p{M}*|\p{M}+/gsu) ?? [];
}

const kindOf = (grapheme: string): UnitKind => (SPACE.test(grapheme) ? "space" : LETTER.test(grapheme) ? "letter" : "other");

/// The units of a text block in order: graphemes of its text, every inline
/// node one unit (a horizontal space a space, anything else an inset).
export function blockUnits(block: PMNode): Unit[] {
  const out: Unit[] = [];
  let at = 0;
  block.forEach((child) => {
    if (child.isText) {
      for (const g of graphemesOf(child.text!)) {
        out.push({ from: at, to: at + g.length, kind: kindOf(g) });
        at += g.length;
      }
    } else {
      out.push({ from: at, to: at + child.nodeSize, kind: child.type.name === "hspace" ? "space" : "inset", node: child });
      at += child.nodeSize;
    }
  });
  return out;
}

const isFormula = (node: PMNode | undefined): boolean => !!node && node.type.name.startsWith("math_");

// The index of the unit starting at `offset` (forward) or ending there
// (backward); -1 when there is none.
function unitAt(units: readonly Unit[], offset: number, forward: boolean): number {
  return forward ? units.findIndex((u) => u.from >= offset) : findLastIndex(units, (u) => u.to <= offset);
}

function findLastIndex<T>(list: readonly T[], test: (item: T) => boolean): number {
  for (let i = list.length - 1; i >= 0; i--) if (test(list[i])) return i;
  return -1;
}

/// The offset a word step reaches from `offset` in `units`: forward, a run
/// of letters, or of other characters, or else one unit unless it is a
/// space, then the spaces after it; backward the same in reverse order.
/// Null at the block's edge.
export function wordUnitStep(units: readonly Unit[], offset: number, forward: boolean): number | null {
  let i = unitAt(units, offset, forward);
  if (i < 0) return null;
  const step = forward ? 1 : -1;
  const inRange = (k: number) => k >= 0 && k < units.length;
  const skip = (kind: UnitKind) => {
    while (inRange(i) && units[i].kind === kind) i += step;
  };
  if (!forward) skip("space");
  if (inRange(i)) {
    const kind = units[i].kind;
    if (kind === "letter" || kind === "other") skip(kind);
    else if (kind !== "space") i += step;
  }
  if (forward) skip("space");
  if (forward) return inRange(i) ? units[i].from : units.length > 0 ? units[units.length - 1].to : offset;
  return inRange(i) ? units[i].to : 0;
}

/// The logical unit walk from `$p`: the selection one character (or word)
/// further, forward or backward; a step onto an inline formula selects it
/// whole unless the walk selects; at the block's edge the walk goes on in
/// the next (previous) block. Null when there is nowhere to go.
export function unitWalk(state: EditorState, $p: ResolvedPos, forward: boolean, word: boolean, select: boolean): Selection | null {
  const block = $p.parent;
  if (block.isTextblock) {
    const units = blockUnits(block);
    const offset = $p.parentOffset;
    if (word) {
      const to = wordUnitStep(units, offset, forward);
      if (to !== null && to !== offset) return TextSelection.create(state.doc, $p.start() + to);
    } else {
      const i = unitAt(units, offset, forward);
      if (i >= 0) {
        const unit = units[i];
        if (isFormula(unit.node) && !select) return NodeSelection.create(state.doc, $p.start() + unit.from);
        return TextSelection.create(state.doc, $p.start() + (forward ? unit.to : unit.from));
      }
    }
  }
  if ($p.depth === 0) return null;
  const edge = state.doc.resolve(forward ? $p.after() : $p.before());
  const textOnly = word || select;
  const found = Selection.findFrom(edge, forward ? 1 : -1, textOnly);
  if (!found) return null;
  if (textOnly || found instanceof NodeSelection) return found;
  return TextSelection.create(state.doc, found.head);
}

/// A motion through the unit walk, moving or extending the selection;
/// `visual` motions follow the screen, so right is backward in a
/// right-to-left block. From a whole selected inline formula a step that
/// does not select lands on the formula's far side. With nowhere to go,
/// nothing changes and the motion still counts as done.
export function walkMotion(forward: boolean, word: boolean, select: boolean, visual: boolean): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    const whole = sel instanceof NodeSelection;
    let $head = whole ? state.doc.resolve(sel.from) : sel.$head;
    if (visual && $head.parent.isTextblock && drawnDir(state, $head) === "rtl") forward = !forward;
    if (whole && forward) $head = state.doc.resolve(sel.to);
    const anchor = select ? (whole ? (forward ? sel.from : sel.to) : sel.anchor) : null;
    let target: Selection | null;
    if (whole && !select && sel.node.isInline) target = TextSelection.create(state.doc, $head.pos);
    else target = unitWalk(state, $head, forward, word, select);
    if (!target) return true;
    if (anchor !== null) {
      const head = target instanceof NodeSelection ? (forward ? target.to : target.from) : target.head;
      target = TextSelection.between(state.doc.resolve(anchor), state.doc.resolve(head));
    }
    dispatch?.(state.tr.setSelection(target).scrollIntoView());
    return true;
  };
}

/// Sets the selection to `head` (extending from the anchor when
/// selecting), scrolled into view.
function setHead(state: EditorState, head: number, select: boolean) {
  const $head = state.doc.resolve(head);
  const sel = select ? TextSelection.between(state.selection.$anchor, $head) : Selection.near($head);
  return state.tr.setSelection(sel).scrollIntoView();
}

/// The start of every text block's content, in order.
function blockStarts(doc: PMNode): number[] {
  const out: number[] = [];
  doc.descendants((node, pos) => {
    if (node.isTextblock) {
      out.push(pos + 1);
      return false;
    }
    return true;
  });
  return out;
}

/// paragraph-down: to the start of the first text block after the head,
/// else the document's end; paragraph-up: the last before the head, else
/// the first, else the document's start.
export function paragraphStep(down: boolean, select: boolean): Command {
  return (state, dispatch) => {
    const head = state.selection.head;
    const starts = blockStarts(state.doc);
    let to: number;
    if (down) to = starts.find((s) => s > head) ?? Selection.atEnd(state.doc).head;
    else to = [...starts].reverse().find((s) => s < head) ?? starts[0] ?? 0;
    dispatch?.(setHead(state, to, select));
    return true;
  };
}

/// The first or last text position of the document.
export function documentEdge(end: boolean, select: boolean): Command {
  return (state, dispatch) => {
    const edge = end ? Selection.atEnd(state.doc) : Selection.atStart(state.doc);
    dispatch?.(setHead(state, edge.head, select));
    return true;
  };
}

/// inset-begin / inset-end: the start or end of the innermost node around
/// the head that is not a text block (a note, a cell, a footnote), or of
/// the document.
export function insetEdge(end: boolean, select: boolean): Command {
  return (state, dispatch) => {
    const $head = state.selection.$head;
    let depth = $head.depth;
    while (depth > 0 && $head.node(depth).isTextblock) depth--;
    const bound = end ? $head.end(depth) : $head.start(depth);
    const found = Selection.findFrom(state.doc.resolve(bound), end ? -1 : 1, true);
    if (!found) return false;
    dispatch?.(setHead(state, found.head, select));
    return true;
  };
}

/// paragraph-select: the whole content of the text block at the head.
export const selectParagraph: Command = (state, dispatch) => {
  const $head = state.selection.$head;
  if (!$head.parent.isTextblock) return false;
  dispatch?.(state.tr.setSelection(TextSelection.create(state.doc, $head.start(), $head.end())).scrollIntoView());
  return true;
};

const WORD_CHAR = /^[\p{L}\p{N}\p{M}_'\u2019\u05F3]$/u;
const HEBREW_LETTER = /^\p{Script=Hebrew}$/u;
const HEBREW_POINT = /^[\u0591-\u05C7]$/u;

// Whether the code unit at `i` of `text` is part of a word: letters,
// digits, marks, "_", apostrophes and geresh, and gershayim between two
// Hebrew letters (points may stand between).
function inWord(text: string, i: number): boolean {
  const c = text[i];
  if (c === undefined) return false;
  if (WORD_CHAR.test(c)) return true;
  // A letter outside the basic plane: its two halves together.
  if (/[\uD800-\uDBFF]/.test(c) && WORD_CHAR.test(text.slice(i, i + 2))) return true;
  if (/[\uDC00-\uDFFF]/.test(c) && i > 0 && WORD_CHAR.test(text.slice(i - 1, i + 1))) return true;
  if (c === "\u05F4") {
    let b = i - 1;
    while (b >= 0 && HEBREW_POINT.test(text[b])) b--;
    return b >= 0 && HEBREW_LETTER.test(text[b]) && i + 1 < text.length && HEBREW_LETTER.test(text[i + 1]);
  }
  return false;
}

// The block's text, every inline node as object replacement characters.
function flatText(block: PMNode): string {
  let out = "";
  block.forEach((child) => {
    out += child.isText ? child.text! : "\ufffc".repeat(child.nodeSize);
  });
  return out;
}

/// The run of word characters around `offset` in `text`, as [from, to].
export function wordAround(text: string, offset: number): [number, number] {
  let from = offset;
  let to = offset;
  while (from > 0 && inWord(text, from - 1)) from--;
  while (to < text.length && inWord(text, to)) to++;
  return [from, to];
}

/// word-select: the word around the head; false when the head stands in none.
export const selectWord: Command = (state, dispatch) => {
  const $head = state.selection.$head;
  if (!$head.parent.isTextblock) return false;
  const [from, to] = wordAround(flatText($head.parent), $head.parentOffset);
  if (from === to) return false;
  dispatch?.(state.tr.setSelection(TextSelection.create(state.doc, $head.start() + from, $head.start() + to)).scrollIntoView());
  return true;
};

/// chars-transpose: swaps the characters before and after the caret (at
/// the block's end the last two), whole graphemes, never across an inline
/// node; the caret ends after them. False at the block's start, beside an
/// inline node, or with a selection.
export const transposeCharacters: Command = (state, dispatch) => {
  const sel = state.selection;
  if (!(sel instanceof TextSelection) || !sel.empty || !sel.$head.parent.isTextblock) return false;
  const $head = sel.$head;
  const units = blockUnits($head.parent);
  const offset = $head.parentOffset;
  let after = unitAt(units, offset, true);
  if (after < 0) after = units.length - 1;
  const before = after - 1;
  if (before < 0 || units[before].to !== units[after].from) return false;
  const a = units[before];
  const b = units[after];
  if (a.node || b.node) return false;
  const start = $head.start();
  const text = $head.parent.textBetween(a.from, b.to);
  const swapped = text.slice(b.from - a.from) + text.slice(0, a.to - a.from);
  if (dispatch) {
    const marks = $head.parent.resolve(a.from + 1).marks();
    const tr = state.tr.replaceWith(start + a.from, start + b.to, state.schema.text(swapped, marks));
    tr.setSelection(TextSelection.create(tr.doc, start + b.to));
    dispatch(tr.scrollIntoView());
  }
  return true;
};

/// escape in the text: a selection collapses to its head (a selected node
/// to its end); false when there is none.
export const collapseSelection: Command = (state, dispatch) => {
  const sel = state.selection;
  if (sel.empty) return false;
  const at = sel instanceof NodeSelection ? sel.to : sel.head;
  dispatch?.(state.tr.setSelection(Selection.near(state.doc.resolve(at), sel instanceof NodeSelection ? 1 : -1)));
  return true;
};

// ---- lines, as the browser lays them out ----

type Modifying = Selection & { modify?: (alter: string, direction: string, granularity: string) => void };

function boxOf(view: EditorView, pos: number): { top: number; bottom: number } | null {
  try {
    const box = view.coordsAtPos(pos);
    return box.bottom > box.top ? box : null;
  } catch {
    return null;
  }
}

const overlap = (a: { top: number; bottom: number }, b: { top: number; bottom: number }) =>
  Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top) > 0;

// The position the browser's selection reaches from `pos` when modified by
// `granularity`; null when it cannot move it (or leaves the editor).
function browserStep(view: EditorView, pos: number, forward: boolean, granularity: "lineboundary" | "line"): number | null {
  const doc = view.dom.ownerDocument;
  const domSel = doc.getSelection() as unknown as (Modifying & globalThis.Selection) | null;
  if (!domSel || typeof domSel.modify !== "function") return null;
  let at: { node: Node; offset: number };
  try {
    at = view.domAtPos(pos);
  } catch {
    return null;
  }
  // The browser's selection is only borrowed to measure: put back as it
  // was, the editor does not read the measuring as a move of its own.
  const kept = [domSel.anchorNode, domSel.anchorOffset, domSel.focusNode, domSel.focusOffset] as const;
  let node: Node | null = null;
  let offset = 0;
  try {
    domSel.collapse(at.node, at.offset);
    domSel.modify("move", forward ? "forward" : "backward", granularity);
    node = domSel.focusNode;
    offset = domSel.focusOffset;
  } finally {
    if (kept[0] && kept[2]) domSel.setBaseAndExtent(kept[0], kept[1], kept[2], kept[3]);
    else domSel.removeAllRanges();
  }
  if (!node || !view.dom.contains(node)) return null;
  try {
    return view.posAtDOM(node, offset);
  } catch {
    return null;
  }
}

/// Where a line motion from `pos` goes: line-begin / line-end (`vertical`
/// false) to the start or end of the visual line, up / down to the line
/// before or after; null when there is no such place.
export function lineTarget(view: EditorView, pos: number, forward: boolean, vertical: boolean): number | null {
  const $pos = view.state.doc.resolve(pos);
  if (!vertical && $pos.parent.isTextblock) {
    const bound = forward ? $pos.end() : $pos.start();
    const here = boxOf(view, pos);
    const there = boxOf(view, bound);
    if (bound === pos || (here && there && overlap(here, there))) return bound;
  }
  const reached = browserStep(view, pos, forward, vertical ? "line" : "lineboundary");
  if (reached === null) return vertical || !$pos.parent.isTextblock ? null : forward ? $pos.end() : $pos.start();
  if (vertical && reached === pos) return null;
  return reached;
}

/// A line motion in the view: line-begin, line-end, up or down, moving or
/// extending the selection; with nowhere to go nothing changes, and it
/// still counts as done.
export function moveByLine(view: EditorView, forward: boolean, vertical: boolean, select: boolean): boolean {
  const state = view.state;
  const sel = state.selection;
  const from = sel instanceof NodeSelection ? (forward ? sel.to : sel.from) : sel.head;
  const to = lineTarget(view, from, forward, vertical);
  if (to === null) return true;
  view.dispatch(setHead(view.state, to, select));
  return true;
}
