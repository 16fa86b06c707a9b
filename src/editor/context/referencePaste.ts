/// The paste rule for a reference written as LaTeX: a plain text that is
/// only `\ref{…}` or `\eqref{…}` (white space around it allowed), pasted
/// where text can go, becomes a reference node of that kind.
import { Plugin } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { readReference } from "../document/equationCommands";
import { schema } from "../document/schema";

/// Puts the reference a pasted text writes at the selection; false (the
/// paste goes on as usual) for any other text or where a reference cannot go.
export function pasteReference(view: EditorView, text: string): boolean {
  const read = readReference(text);
  if (!read) return false;
  const { $from, $to } = view.state.selection;
  const ref = schema.nodes.ref.create({ target: read.target, kind: read.kind });
  if (!$from.parent.inlineContent || !$from.sameParent($to) || !$from.parent.canReplaceWith($from.index(), $to.index(), ref.type)) return false;
  view.dispatch(view.state.tr.replaceSelectionWith(ref, false).setMeta("uiEvent", "paste").scrollIntoView());
  return true;
}

/// The plugin of the rule.
export function referencePastePlugin(): Plugin {
  return new Plugin({
    props: {
      handlePaste: (view, event) => pasteReference(view, event.clipboardData?.getData("text/plain") ?? ""),
    },
  });
}
