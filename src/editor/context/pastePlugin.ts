/// Pasting into the editor: a plain text that is nothing but `\ref{label}`
/// or `\eqref{label}` (white space around it allowed) becomes a
/// cross-reference to that label in place of the selection; any other
/// paste goes on to the editor's own.
import { Plugin } from "prosemirror-state";
import { insertRef, type RefKind } from "../document/referenceCommands";

const REFERENCE = /^\s*\\(ref|eqref)\{([^{}]+)\}\s*$/;

/// The reference a pasted plain text stands for, or null.
export function pastedReference(text: string): { kind: RefKind; label: string } | null {
  const m = REFERENCE.exec(text);
  if (!m || m[2].trim() === "") return null;
  return { kind: m[1] as RefKind, label: m[2].trim() };
}

/// The paste plugin.
export function pastePlugin(): Plugin {
  return new Plugin({
    props: {
      handlePaste: (view, event) => {
        const text = event.clipboardData?.getData("text/plain") ?? "";
        const ref = pastedReference(text);
        if (!ref) return false;
        return insertRef(ref.label, ref.kind)(view.state, view.dispatch);
      },
    },
  });
}
