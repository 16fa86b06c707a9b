/// The word around a caret, as the formatting commands see it: a run of
/// letters, digits, "_", apostrophes (' and ’) and "-"; inline nodes count
/// as U+FFFC, which is no word character.
import type { Node as PMNode, ResolvedPos } from "prosemirror-model";
import type { EditorState } from "prosemirror-state";

const OBJECT = "\ufffc";

/// True for a character that belongs to a word at the caret.
export function isWordChar(ch: string): boolean {
  return /^[\p{L}\p{N}\p{M}_'’-]$/u.test(ch);
}

/// A text block's content as one string whose offsets are the block's own
/// positions: each inline node stands as U+FFFC, once per position it takes.
export function flatText(block: PMNode): string {
  let out = "";
  block.forEach((child) => {
    out += child.isText ? child.text! : OBJECT.repeat(child.nodeSize);
  });
  return out;
}

/// A range of document positions.
export interface Span {
  readonly from: number;
  readonly to: number;
}

/// The word the position touches, or null when it touches no word
/// character. Positions are the document's.
export function wordAt($pos: ResolvedPos, isChar: (ch: string) => boolean = isWordChar): Span | null {
  const parent = $pos.parent;
  if (!parent.inlineContent) return null;
  const text = flatText(parent);
  const at = $pos.parentOffset;
  let start = at;
  let end = at;
  while (start > 0 && isChar(text[start - 1])) start--;
  while (end < text.length && isChar(text[end])) end++;
  if (start === end) return null;
  const base = $pos.start();
  return { from: base + start, to: base + end };
}

/// The word at an empty caret (`wordAtCaret`), or null with a selection or
/// beside no word character.
export function wordAtCaret(state: EditorState): Span | null {
  const sel = state.selection;
  if (!sel.empty) return null;
  return wordAt(sel.$head);
}

/// The word that an empty caret is strictly inside (not at its start or
/// end), or null.
export function wordAroundCaret(state: EditorState): Span | null {
  const word = wordAtCaret(state);
  const head = state.selection.head;
  return word && word.from < head && head < word.to ? word : null;
}
