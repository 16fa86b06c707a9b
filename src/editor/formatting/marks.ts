/// Character marks as the formatting commands apply them: a toggle that
/// takes the whole word when the caret is inside one, marks with attributes
/// (family, size, colour) set or removed over a word, a stored mark or the
/// selected ranges, and clearing every formatting mark.
import type { Mark, MarkType } from "prosemirror-model";
import { toggleMark } from "prosemirror-commands";
import { NodeSelection, type Command, type Transaction } from "prosemirror-state";
import { wordAroundCaret } from "./wordAtCaret";

/// Whether every text piece between `from` and `to` carries a mark of `type`.
function everyPieceHas(tr: Transaction, from: number, to: number, type: MarkType): boolean {
  let all = true;
  let any = false;
  tr.doc.nodesBetween(from, to, (node) => {
    if (!node.isText) return true;
    any = true;
    if (!type.isInSet(node.marks)) all = false;
    return false;
  });
  return any && all;
}

/// Toggles a mark (`toggleMarkCommand`):
/// - a whole selected node: an inline node gets the mark added or removed
///   over it, a block node in its own marks when its type allows the mark;
///   the node stays selected;
/// - an empty caret strictly inside a word: the whole word, the mark removed
///   when every piece of the word carries it, else added;
/// - otherwise ProseMirror's toggle over the selection (a stored mark at an
///   empty caret), and every block atom in the selection whose type allows
///   the mark gets it when any of them lacks it, else all lose it.
/// Always succeeds, even where the mark cannot go.
export function toggleMarkCommand(type: MarkType, attrs: Record<string, unknown> | null = null): Command {
  return (state, dispatch) => {
    const sel = state.selection;
    if (sel instanceof NodeSelection) {
      const node = sel.node;
      const tr = state.tr;
      if (node.isInline) {
        if (type.isInSet(node.marks)) tr.removeMark(sel.from, sel.to, type);
        else if (sel.$from.parent.type.allowsMarkType(type)) tr.addMark(sel.from, sel.to, type.create(attrs));
      } else if (node.type.allowsMarkType(type)) {
        if (type.isInSet(node.marks)) tr.removeNodeMark(sel.from, type);
        else tr.addNodeMark(sel.from, type.create(attrs));
      }
      if (dispatch) dispatch(tr.setSelection(NodeSelection.create(tr.doc, sel.from)));
      return true;
    }
    const word = wordAroundCaret(state);
    if (word) {
      const tr = state.tr;
      if (everyPieceHas(tr, word.from, word.to, type)) tr.removeMark(word.from, word.to, type);
      else tr.addMark(word.from, word.to, type.create(attrs));
      if (dispatch) dispatch(tr);
      return true;
    }
    let tr: Transaction = state.tr;
    toggleMark(type, attrs)(state, (t) => {
      tr = t;
    });
    // Block atoms (a displayed formula) carry marks of their own, which the
    // library's toggle does not reach.
    const atoms: number[] = [];
    if (!sel.empty) {
      state.doc.nodesBetween(sel.from, sel.to, (node, pos) => {
        if (node.isBlock && node.isAtom && node.type.allowsMarkType(type)) atoms.push(pos);
        return !node.isAtom;
      });
    }
    const lacking = atoms.some((pos) => !type.isInSet(tr.doc.nodeAt(pos)!.marks));
    for (const pos of atoms) {
      if (lacking) tr.addNodeMark(pos, type.create(attrs));
      else tr.removeNodeMark(pos, type);
    }
    if (dispatch) dispatch(tr);
    return true;
  };
}

/// Sets a mark with attributes (`setMarkAttrs`); with nothing for `attrs`
/// the mark is removed (`unsetMark`). Word-aware, an empty caret inside a
/// word changes the word's mark; an empty caret otherwise changes the stored
/// marks; a selection has the mark removed from and added to each range.
export function setMarkAttrs(type: MarkType, attrs: Record<string, unknown> | null, wordAware = false): Command {
  return (state, dispatch) => {
    const tr = state.tr;
    const { empty, ranges } = state.selection;
    const word = wordAware ? wordAroundCaret(state) : null;
    if (word) {
      tr.removeMark(word.from, word.to, type);
      if (attrs) tr.addMark(word.from, word.to, type.create(attrs));
    } else if (empty) {
      const marks: readonly Mark[] = state.storedMarks ?? state.selection.$from.marks();
      const kept = type.removeFromSet(marks);
      tr.setStoredMarks(attrs ? type.create(attrs).addToSet(kept) : kept);
    } else {
      for (const { $from, $to } of ranges) {
        tr.removeMark($from.pos, $to.pos, type);
        if (attrs) tr.addMark($from.pos, $to.pos, type.create(attrs));
      }
    }
    if (dispatch) dispatch(tr);
    return true;
  };
}

/// Removes a mark: word, stored mark or ranges, as `setMarkAttrs`.
export const unsetMark = (type: MarkType, wordAware = false): Command => setMarkAttrs(type, null, wordAware);

/// The marks that clearing the formatting removes.
export const formattingMarks: readonly string[] = Object.freeze([
  "strong", "em", "underline", "strikeout", "noun", "family", "fontsize", "highlight", "textcolor",
]);

/// Clears the formatting marks from the selection, or the stored marks at
/// an empty caret. Always succeeds.
export const clearFormatting: Command = (state, dispatch) => {
  if (dispatch) {
    const tr = state.tr;
    if (state.selection.empty) tr.setStoredMarks([]);
    else {
      for (const { $from, $to } of state.selection.ranges) {
        for (const name of formattingMarks) {
          const type = state.schema.marks[name];
          if (type) tr.removeMark($from.pos, $to.pos, type);
        }
      }
    }
    dispatch(tr);
  }
  return true;
};
