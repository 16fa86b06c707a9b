// One document on its sheet, as the window shows it, with proofing running
// against the real native checks; built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import { useCallback } from "react";
import { createRoot } from "react-dom/client";
import { TextSelection } from "prosemirror-state";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { DocumentView } from "../../../src/editor/view/DocumentView";

declare global {
  interface Window {
    proofTest: {
      ops: EditorOperations | null;
      /// Replaces the document with these blocks: a text stands for a paragraph.
      load(blocks: (string | Record<string, unknown>)[]): void;
      /// Puts the caret at the end of the `n`th paragraph and focuses the editor.
      caretAtEnd(n: number): void;
    };
  }
}

window.proofTest = {
  ops: null,
  load(blocks) {
    const ops = window.proofTest.ops!;
    const content = blocks.map((b) => (typeof b === "string" ? { type: "paragraph", content: [{ type: "text", text: b }] } : b));
    ops.core.replaceDocument(schema.nodeFromJSON({ type: "doc", attrs: ops.core.state.doc.attrs, content }));
  },
  caretAtEnd(n) {
    const view = window.proofTest.ops!.view!;
    let end = 0;
    view.state.doc.forEach((node, offset, index) => {
      if (index === n) end = offset + node.nodeSize - 1;
    });
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, end)));
    view.focus();
  },
};

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.proofTest.ops = ops;
  }, []);
  return (
    <main id="tessarel-app">
      <EditorProvider docId="proofing" onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
