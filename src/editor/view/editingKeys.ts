/// The editing keys of a document view: the base keys (Enter splits a
/// paragraph, Backspace and Delete join blocks, select-all …), undo and
/// redo, the visual arrows and word deletion of mixed-direction text, the
/// list and indent keys, and the formula keys (Ctrl+M an inline formula,
/// Ctrl+Shift+M a displayed one; the arrows into a formula, Backspace and
/// Delete beside a displayed one). Each key runs its command through the editor
/// context, so the context's rule for commands (equal documents out of the
/// history, the focus back in the editor) holds for keys too.
import { baseKeymap, chainCommands } from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import { undoInputRule } from "prosemirror-inputrules";
import { keydownHandler } from "prosemirror-keymap";
import { splitListItem } from "prosemirror-schema-list";
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import {
  indentBlocks, leaveItemBlock, liftEmptyItem, liftNestedItem, outdentAtStart, sinkItem, splitKeepingLook, splitListLayout, standardAgain,
} from "../document/lists";
import { deleteWord, visualArrow } from "../context/visualMotion";
import { arrowIntoFormula, deleteBesideFormula, insertDisplayFormula, insertInlineFormula } from "../context/formulaCommands";
import { caretOffSelectedFormula } from "../context/insertAtCaret";
import { toast } from "../notices/notices";

const notice = (message: string) => {
  toast(message, "info");
};

// Tab inside a list it cannot act on still stays in the document, rather
// than moving the focus out of it.
const keepInList: Command = (state) => {
  const { $from } = state.selection;
  for (let d = $from.depth; d > 0; d--) if ($from.node(d).type === schema.nodes.list_item) return true;
  return false;
};

// A command that inserts at the caret: a selected formula is never
// replaced, the caret moving past it first.
const besideFormula = (command: Command): Command => (state, dispatch, view) => {
  const move = caretOffSelectedFormula(state);
  if (move === "blocked") return false;
  if (!move) return command(state, dispatch, view);
  if (!dispatch) return command(state.apply(move), undefined, view);
  if (!view) return false;
  dispatch(move);
  return command(view.state, view.dispatch, view);
};

/// The commands by key, in ProseMirror's key notation.
export const editingBindings: Readonly<Record<string, Command>> = Object.freeze({
  ...baseKeymap,
  "Mod-z": undo,
  "Shift-Mod-z": redo,
  "Mod-y": redo,
  Backspace: chainCommands(deleteBesideFormula(-1), undoInputRule, outdentAtStart, standardAgain, liftEmptyItem, baseKeymap.Backspace),
  Delete: chainCommands(deleteBesideFormula(1), baseKeymap.Delete),
  "Mod-m": besideFormula(insertInlineFormula(notice)),
  "Shift-Mod-m": besideFormula(insertDisplayFormula()),
  Enter: chainCommands(leaveItemBlock, splitListItem(schema.nodes.list_item), splitListLayout, splitKeepingLook, baseKeymap.Enter),
  "Mod-Backspace": chainCommands(deleteWord(false), baseKeymap["Mod-Backspace"]),
  "Mod-Delete": chainCommands(deleteWord(true), baseKeymap["Mod-Delete"]),
  Tab: chainCommands(sinkItem, indentBlocks(1, notice), keepInList),
  "Shift-Tab": chainCommands(liftNestedItem, indentBlocks(-1, notice), keepInList),
  ArrowLeft: chainCommands(arrowIntoFormula("left"), visualArrow({ key: "left" })),
  ArrowRight: chainCommands(arrowIntoFormula("right"), visualArrow({ key: "right" })),
  "Shift-ArrowLeft": visualArrow({ key: "left", shift: true }),
  "Shift-ArrowRight": visualArrow({ key: "right", shift: true }),
  "Mod-ArrowLeft": visualArrow({ key: "left", word: true }),
  "Mod-ArrowRight": visualArrow({ key: "right", word: true }),
  "Shift-Mod-ArrowLeft": visualArrow({ key: "left", word: true, shift: true }),
  "Shift-Mod-ArrowRight": visualArrow({ key: "right", word: true, shift: true }),
});

/// A `handleKeyDown` for an editor view: `run` carries out a command that
/// applies (and answers whether it did); a command that does not apply
/// leaves the key to the view.
export function editingKeyHandler(run: (command: Command) => boolean): (view: EditorView, event: KeyboardEvent) => boolean {
  const through: Record<string, Command> = {};
  for (const [key, command] of Object.entries(editingBindings)) {
    through[key] = (state, dispatch, view) => (dispatch ? command(state, undefined, view) && run(command) : command(state, undefined, view));
  }
  return keydownHandler(through);
}
