/// Visual caret motion and word steps. In a text block drawn right to left,
/// Left moves forward in the document and Right backward (in a left-to-right
/// block the reverse), so the caret always moves the way the arrow points on
/// the screen. Steps are whole graphemes (a Hebrew letter with its points is
/// one), word steps follow the platform's word breaker. Commands over the
/// editor state; no DOM.
import type { Node as PMNode, ResolvedPos } from "prosemirror-model";
import { NodeSelection, Selection, TextSelection, type Command, type EditorState } from "prosemirror-state";
import { isRtlLetter } from "../language/letters";
import { directionMap } from "./directionMap";

/// What moves the caret: the arrow key, with Shift (extend), and by words.
export interface ArrowKey {
  key: "left" | "right";
  shift?: boolean;
  word?: boolean;
}

const notes = new Set(["footnote", "marginal"]);
const OBJECT = "\ufffc";

// A text block's content as a string whose offsets are the block's own
// positions: text as it is, every other inline node one object replacement
// character per position it takes.
function flatText(block: PMNode): string {
  let out = "";
  block.forEach((child) => {
    out += child.isText ? child.text! : OBJECT.repeat(child.nodeSize);
  });
  return out;
}

type Segmenter = { segment(text: string): Iterable<{ segment: string; index: number; isWordLike?: boolean }> };
function segmenter(granularity: "grapheme" | "word"): Segmenter | null {
  const I = (globalThis as { Intl?: { Segmenter?: new (l?: string, o?: object) => Segmenter } }).Intl;
  return I?.Segmenter ? new I.Segmenter(undefined, { granularity }) : null;
}

/// The grapheme boundary after (`forward`) or before `offset` in `text`; null at the edge.
export function graphemeStep(text: string, offset: number, forward: boolean): number | null {
  const seg = segmenter("grapheme");
  const bounds: number[] = [0];
  if (seg) for (const s of seg.segment(text)) bounds.push(s.index + s.segment.length);
  else for (let i = 0; i < text.length; i++) bounds.push(i + 1);
  if (forward) return bounds.find((b) => b > offset) ?? null;
  let best: number | null = null;
  for (const b of bounds) if (b < offset) best = b;
  return best;
}

const wordish = /[\p{L}\p{N}\ufffc]/u;

/// The word segments of `text` as [start, end] pairs: a segment counts as a
/// word when it is word-like or holds a letter, a digit or an object
/// replacement character. Without a word breaker, runs of letters, digits
/// and underscores.
export function wordSegments(text: string): [number, number][] {
  const seg = segmenter("word");
  const out: [number, number][] = [];
  if (seg) {
    for (const s of seg.segment(text)) {
      if (s.isWordLike || wordish.test(s.segment)) out.push([s.index, s.index + s.segment.length]);
    }
    return out;
  }
  for (const m of text.matchAll(/[\p{L}\p{N}\p{M}_]+/gu)) out.push([m.index!, m.index! + m[0].length]);
  return out;
}

/// The word boundary after (`forward`: the end of the next word) or before
/// (the start of the previous word) `offset`; null when there is no word
/// that way.
export function wordStep(text: string, offset: number, forward: boolean): number | null {
  const words = wordSegments(text);
  if (forward) {
    const next = words.find(([, end]) => end > offset);
    return next ? next[1] : null;
  }
  let best: number | null = null;
  for (const [start] of words) if (start < offset) best = start;
  return best;
}

/// The drawn direction of the text block `$pos` stands in.
export function drawnDir(state: EditorState, $pos: ResolvedPos): "ltr" | "rtl" {
  const m = directionMap(state.doc);
  return $pos.depth > 0 ? (m.dirs.get($pos.before()) ?? m.base) : m.base;
}

function hasRtlText(block: PMNode): boolean {
  let found = false;
  block.forEach((child) => {
    if (found || !child.isText) return;
    for (const ch of child.text!) if (isRtlLetter(ch.codePointAt(0)!)) { found = true; break; }
  });
  return found;
}

/// The arrow keys, moving visually. Applies in a right-to-left block, next
/// to a footnote or margin note, beside an inline atom with Shift, or in a
/// block holding Hebrew or Arabic letters; elsewhere the editor's own
/// movement is left to act.
export function visualArrow(arrow: ArrowKey): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    const shift = arrow.shift === true;
    if (sel instanceof NodeSelection && sel.node.isInline) {
      // A selected formula in a right-to-left block collapses to the edge the arrow points at.
      const $at = sel.$from;
      if (shift || !$at.parent.isTextblock || drawnDir(state, $at) !== "rtl") return false;
      const forward = arrow.key === "left";
      if (dispatch) dispatch(state.tr.setSelection(TextSelection.create(state.doc, forward ? sel.to : sel.from)).scrollIntoView());
      return true;
    }
    if (!(sel instanceof TextSelection)) return false;
    const $head = sel.$head;
    const block = $head.parent;
    if (!block.isTextblock) return false;
    const dir = drawnDir(state, $head);
    const forward = (arrow.key === "left") === (dir === "rtl");
    const neighbour = forward ? $head.nodeAfter : $head.nodeBefore;
    const atom = neighbour !== null && neighbour.isInline && !neighbour.isText;
    const special = dir === "rtl" || (neighbour !== null && notes.has(neighbour.type.name)) || (shift && atom) || hasRtlText(block);
    if (!special) return false;
    if (!shift && !arrow.word && !sel.empty) {
      // A range collapses to its end on the side the arrow points at.
      if (dispatch) dispatch(state.tr.setSelection(TextSelection.create(state.doc, forward ? sel.to : sel.from)).scrollIntoView());
      return true;
    }
    const start = $head.start();
    const offset = $head.parentOffset;
    const text = flatText(block);
    let target: number | null = null;
    let select: Selection | null = null;
    if (arrow.word) {
      const step = wordStep(text, offset, forward);
      if (step !== null) target = start + step;
    } else if (neighbour && notes.has(neighbour.type.name)) {
      // A note is jumped over whole; leaving a margin note with text right after it lands one character further.
      target = $head.pos + (forward ? neighbour.nodeSize : -neighbour.nodeSize);
      const after = state.doc.resolve(target).nodeAfter;
      if (forward && neighbour.type.name === "marginal" && after?.isText) target += 1;
    } else if (atom && !shift) {
      select = NodeSelection.create(state.doc, forward ? $head.pos : $head.pos - neighbour!.nodeSize);
    } else {
      const step = graphemeStep(text, offset, forward);
      if (step !== null) target = start + step;
    }
    if (target === null && select === null) {
      // At the block's edge: into the next or previous block.
      const edge = state.doc.resolve(forward ? $head.after() : $head.before());
      const next = Selection.findFrom(edge, forward ? 1 : -1, shift || arrow.word === true);
      if (!next) return true;
      if (next instanceof TextSelection) target = next.head;
      else select = next;
    }
    if (dispatch) {
      const chosen = select ?? (shift ? TextSelection.create(state.doc, sel.anchor, target!) : TextSelection.create(state.doc, target!));
      dispatch(state.tr.setSelection(chosen).scrollIntoView());
    }
    return true;
  };
}

/// Ctrl+Backspace (`forward` false) and Ctrl+Delete: delete to the word
/// boundary in the document's order. At a block's edge, or with a range
/// selected, it does not apply, leaving the join of blocks and the deletion
/// of the range to the keys after it.
export function deleteWord(forward: boolean): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (!(sel instanceof TextSelection) || !sel.empty) return false;
    const $head = sel.$head;
    if (!$head.parent.isTextblock) return false;
    const step = wordStep(flatText($head.parent), $head.parentOffset, forward);
    const start = $head.start();
    const edge = forward ? $head.parent.content.size : 0;
    const to = start + (step ?? edge);
    if (to === $head.pos) return false;
    if (dispatch) dispatch(state.tr.delete(Math.min(to, $head.pos), Math.max(to, $head.pos)).scrollIntoView());
    return true;
  };
}
