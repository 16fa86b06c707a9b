/// Typing and pasting into the editor: brackets and quotation marks typed
/// over a selection wrap it (and an opening bracket brings its partner); a
/// text that is only a web address, pasted over selected words, links them;
/// a plain text that is nothing but `\ref{label}`
/// or `\eqref{label}` (white space around it allowed) becomes a
/// cross-reference to that label in place of the selection; any other
/// paste goes on to the editor's own.
import { Plugin } from "prosemirror-state";
import type { EditorView } from "prosemirror-view";
import { readReference } from "../formulas/equationCommands";
import { insertRef, type RefKind } from "../document/referenceCommands";
import { typedPair } from "../formatting";
import { pasteAddressOverSelection } from "../navigation";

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

/// The text input and paste plugin.
export function pastePlugin(): Plugin {
  return new Plugin({
    props: {
      handleTextInput: (view, from, to, text) => {
        const { selection } = view.state;
        if (selection.from !== from || selection.to !== to || view.composing) return false;
        const tr = typedPair(view.state, text);
        if (!tr) return false;
        view.dispatch(tr.scrollIntoView());
        return true;
      },
      handlePaste: (view, event) => {
        const text = event.clipboardData?.getData("text/plain") ?? "";
        return pasteAddressOverSelection(text)(view.state, view.dispatch) || pasteReference(view, text);
      },
    },
  });
}
