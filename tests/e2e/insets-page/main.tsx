// A page with one document view on its sheet, as the window shows it, for
// the insets' keys and the leaving of blocks; built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/insets/insets.css";
import { useCallback } from "react";
import { createRoot } from "react-dom/client";
import { TextSelection, NodeSelection } from "prosemirror-state";
import { createEditorState } from "../../../src/editor/view/editorState";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { DocumentView } from "../../../src/editor/view/DocumentView";

declare global {
  interface Window {
    insetsTest: {
      ops: EditorOperations | null;
      /// Replaces the document with one of JSON content, the caret at `caret`;
      /// `attrs` are settings of the document's own over the current ones.
      load(content: unknown[], caret: number, node?: boolean, attrs?: Record<string, unknown>): void;
      /// Sets the selection from `anchor` to `head`.
      select(anchor: number, head: number): void;
      /// The document as JSON, and the selection.
      doc(): { content: unknown; from: number; to: number; node: string | null };
    };
  }
}

window.insetsTest = {
  ops: null,
  load(content, caret, node = false, attrs = {}) {
    const ops = window.insetsTest.ops!;
    const doc = schema.nodeFromJSON({ type: "doc", attrs: { ...ops.core.state.doc.attrs, ...attrs }, content });
    ops.core.replaceDocument(doc);
    const view = ops.view!;
    view.dispatch(view.state.tr.setSelection(node ? NodeSelection.create(view.state.doc, caret) : TextSelection.create(view.state.doc, caret)));
    view.focus();
  },
  select(anchor, head) {
    const view = window.insetsTest.ops!.view!;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, anchor, head)));
  },
  doc() {
    const state = window.insetsTest.ops!.core.state;
    const sel = state.selection;
    return { content: state.doc.toJSON().content, from: sel.from, to: sel.to, node: sel instanceof NodeSelection ? sel.node.type.name : null };
  },
};

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.insetsTest.ops = ops;
  }, []);
  return (
    <main id="tessarel-app">
      <EditorProvider docId="insets" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
