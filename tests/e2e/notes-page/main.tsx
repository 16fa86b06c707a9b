// A page with one document on its sheets, as the window shows it, for the
// notes beside the page, against the real native commands (the PDF export);
// built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/view/print.css";
import "../../../src/editor/insets/insets.css";
import "../../../src/editor/notes/notes.css";
import { useCallback } from "react";
import { createRoot } from "react-dom/client";
import { TextSelection } from "prosemirror-state";
import { createEditorState } from "../../../src/editor/view/editorState";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { native } from "../../../src/editor/native/bridge";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { exportPdf } from "../../../src/editor/view/exportPdf";
import { pageCountOf, whenPagesSettle } from "../../../src/editor/layout/pagination";
import { setFreeWriting } from "../../../src/editor/layout/freeWriting";
import { setNoteSideSetting } from "../../../src/editor/notes/noteSide";
import { declareTextFaces } from "../../../src/editor/styles/textFaces";

declare global {
  interface Window {
    notesTest: {
      ops: EditorOperations | null;
      /// Replaces the document with one made from JSON content and settings.
      load(content: unknown[], attrs?: Record<string, unknown>): void;
      /// The document as JSON, and the selection.
      doc(): { content: unknown; from: number; to: number; parent: string; inNote: boolean };
      /// Puts the caret at `pos` and the focus in the text.
      caret(pos: number): void;
      /// Selects the words marked for the note `id`, the focus in the text.
      selectWords(id: string): void;
      /// Copies the blocks from `from` to `to` and pastes them at `at`, as the clipboard would.
      copyPaste(from: number, to: number, at: number): void;
      settled(): Promise<number>;
      side(side: "auto" | "left" | "right"): void;
      free(on: boolean): void;
      /// Runs "Export PDF" with the save dialog answering `dest`.
      exportPdf(dest: string): Promise<boolean>;
      told: string[];
    };
  }
}

window.notesTest = {
  ops: null,
  told: [],
  load(content, attrs = {}) {
    const ops = window.notesTest.ops!;
    ops.core.replaceDocument(schema.nodeFromJSON({ type: "doc", attrs: { ...ops.core.state.doc.attrs, ...attrs }, content }));
  },
  doc() {
    const state = window.notesTest.ops!.view!.state;
    const sel = state.selection;
    let inNote = false;
    for (let d = sel.$from.depth; d > 0; d--) if (sel.$from.node(d).type.name === "note") inNote = true;
    return { content: state.doc.toJSON().content, from: sel.from, to: sel.to, parent: sel.$from.parent.type.name, inNote };
  },
  caret(pos) {
    const view = window.notesTest.ops!.view!;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, pos)));
    view.focus();
  },
  selectWords(id) {
    const view = window.notesTest.ops!.view!;
    let from = -1;
    let to = -1;
    view.state.doc.descendants((n, pos) => {
      if (n.isText && n.marks.some((m) => m.type.name === "noted" && m.attrs.note === id)) {
        if (from < 0) from = pos;
        to = pos + n.nodeSize;
      }
    });
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, from, to)));
    view.focus();
  },
  copyPaste(from, to, at) {
    const view = window.notesTest.ops!.view!;
    // The slice goes through the view's own clipboard path: serialised as
    // the clipboard holds it, then parsed back by a paste event.
    const slice = view.state.doc.slice(from, to);
    const { dom } = view.serializeForClipboard(slice);
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, at)));
    const data = new DataTransfer();
    data.setData("text/html", dom.innerHTML);
    data.setData("text/plain", slice.content.textBetween(0, slice.content.size, "\n\n"));
    view.dom.dispatchEvent(new ClipboardEvent("paste", { clipboardData: data, bubbles: true, cancelable: true }));
  },
  settled: () => new Promise((resolve) => whenPagesSettle(window.notesTest.ops!.view!, () => resolve(pageCountOf(window.notesTest.ops!.view!)))),
  side: (side) => void setNoteSideSetting(side),
  free: (on) => setFreeWriting(on),
  exportPdf(dest) {
    return exportPdf({ view: window.notesTest.ops!.view!, fileName: null, pages: null }, {
      native,
      notify: (kind, text) => void window.notesTest.told.push(`${kind}: ${text}`),
      pickSavePath: async () => dest,
    });
  },
};

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.notesTest.ops = ops;
  }, []);
  return (
    <main id="tessarel-app">
      <EditorProvider docId="notes" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

declareTextFaces(document);
createRoot(document.getElementById("root")!).render(<Page />);
