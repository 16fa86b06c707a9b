/// Pasting into the editor: a plain text that is nothing but `\ref{label}`
/// or `\eqref{label}` (white space around it allowed) becomes a
/// cross-reference to that label in place of the selection; any other
/// paste goes on to the editor's own.
import { Plugin } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { readReference } from "../formulas/equationCommands";
import { insertRef, type RefKind } from "../document/referenceCommands";

/// The reference a pasted plain text stands for, or null.
export function pastedReference(text: string): { kind: RefKind; label: string } | null {
  const read = readReference(text);
  return read ? { kind: read.kind, label: read.target } : null;
}

/// Puts the reference a pasted text writes at the selection; false (the
/// paste goes on as usual) for any other text or where a reference cannot go.
export function pasteReference(view: EditorView, text: string): boolean {
  const ref = pastedReference(text);
  if (!ref) return false;
  return insertRef(ref.label, ref.kind)(view.state, view.dispatch);
}

/// The paste plugin.
export function pastePlugin(): Plugin {
  return new Plugin({
    props: {
      handlePaste: (view, event) => pasteReference(view, event.clipboardData?.getData("text/plain") ?? ""),
    },
  });
}
