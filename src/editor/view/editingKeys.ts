/// The editing keys of a document view: the base keys (Enter splits a
/// paragraph, Backspace and Delete join blocks, select-all …) and undo and
/// redo. Each key runs its command through the editor context, so the
/// context's rule for commands (equal documents out of the history, the
/// focus back in the editor) holds for keys too.
import { baseKeymap } from "prosemirror-commands";
import { redo, undo } from "prosemirror-history";
import { keydownHandler } from "prosemirror-keymap";
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";

/// The commands by key, in ProseMirror's key notation.
export const editingBindings: Readonly<Record<string, Command>> = Object.freeze({
  ...baseKeymap,
  "Mod-z": undo,
  "Shift-Mod-z": redo,
  "Mod-y": redo,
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
