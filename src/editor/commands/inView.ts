/// Running an editor command against a view's state from the command table.
import type { Command } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { keepEqualOutOfHistory } from "../editing/editorCore";

/// Runs a command on the view's state and dispatches through the view, so
/// the document's own context applies it; a transaction that leaves the
/// document equal stays out of the undo history. Answers whether it applied.
export function runInViewState(view: EditorView, command: Command): boolean {
  return command(view.state, (tr) => view.dispatch(keepEqualOutOfHistory(tr)), view);
}
