import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import type { EditorCore } from "./editorCore";

/// Where the focus may go during a command and stay: a note card or a
/// formula (their own fields take the typing that follows) or anywhere
/// outside the editor.
function focusLeftEditor(view: EditorView, before: Element | null): boolean {
  const now = view.dom.ownerDocument.activeElement;
  if (!now || now === before || now === view.dom.ownerDocument.body) return false;
  return !view.dom.contains(now) || now.closest(".note-card, .math-core") !== null;
}

/// Runs one editor command against the focused view's state: a transaction
/// that leaves the document equal is kept out of the undo history, and the
/// editor gets the focus back unless the command moved it into a note card or
/// out of the editor. Returns whether the command applied.
export function runInView(core: EditorCore, view: EditorView | null, command: Command): boolean {
  if (!view) return core.runCommand(command);
  const before = view.dom.ownerDocument.activeElement;
  const applied = core.runCommand(command, view);
  if (!focusLeftEditor(view, before)) view.focus();
  return applied;
}
