// A page with one document on its sheets, with every sheet the window loads
// for the document's blocks, for drawing them and exporting their PDF
// through the real native command; built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/view/print.css";
import "../../../src/editor/figures/figures.css";
import "../../../src/editor/tables/tables.css";
import "../../../src/editor/wrap/wrap.css";
import "../../../src/editor/blocks/blocks.css";
import "../../../src/editor/insets/insets.css";
import "../../../src/editor/notes/notes.css";
import { useCallback } from "react";
import { createRoot } from "react-dom/client";
import { createEditorState } from "../../../src/editor/view/editorState";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { NodeSelection } from "prosemirror-state";
import { native } from "../../../src/editor/native/bridge";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { buildExportPage, exportPdf } from "../../../src/editor/view/exportPdf";
import { pageCountOf, whenPagesSettle } from "../../../src/editor/layout/pagination";
import { declareTextFaces } from "../../../src/editor/styles/textFaces";
import { setTrackBaseline } from "../../../src/editor/versions/trackingPlugin";
import { insetOperations } from "../../../src/editor/insets/insetOperations";

interface Told {
  kind: string;
  text: string;
  action?: string;
}

declare global {
  interface Window {
    pdfTest: {
      ops: EditorOperations | null;
      /// The notes' and insets' operations, as the application fills them in.
      insets: ReturnType<typeof insetOperations> | null;
      told: Told[];
      /// Replaces the document with one made from JSON content and settings.
      load(content: unknown[], attrs?: Record<string, unknown>): void;
      settled(): Promise<number>;
      /// The export page, as the export builds it now.
      html(titleFallback: string | null): Promise<string>;
      /// Selects the node at `pos` (the n-th top-level block when `top`).
      selectBlock(n: number): void;
      /// Tracks the changes made since a version of JSON content, and the
      /// writer of the first later version that shows each of them.
      track(was: unknown[], laterBy: string | null): void;
      /// Runs "Export PDF" with the save dialog answering `dest`.
      exportPdf(dest: string, fileName: string | null, pages?: string | null): Promise<boolean>;
    };
  }
}

window.pdfTest = {
  ops: null,
  insets: null,
  told: [],
  load(content, attrs = {}) {
    const ops = window.pdfTest.ops!;
    ops.core.replaceDocument(schema.nodeFromJSON({ type: "doc", attrs: { ...ops.core.state.doc.attrs, ...attrs }, content }));
  },
  settled: () => new Promise((resolve) => whenPagesSettle(window.pdfTest.ops!.view!, () => resolve(pageCountOf(window.pdfTest.ops!.view!)))),
  selectBlock(n) {
    const view = window.pdfTest.ops!.view!;
    let pos = 0;
    for (let i = 0; i < n; i++) pos += view.state.doc.child(i).nodeSize;
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, pos)));
    view.focus();
  },
  track(was, laterBy) {
    const view = window.pdfTest.ops!.view!;
    const doc = schema.nodeFromJSON({ type: "doc", attrs: view.state.doc.attrs, content: was });
    const later = laterBy === null ? [] : [{ name: "Later", by: laterBy, doc: view.state.doc }];
    view.dispatch(setTrackBaseline(view.state.tr, { id: "was", name: "Was", doc, later }));
  },
  html: (fallback) => buildExportPage(window.pdfTest.ops!.view!, fallback),
  exportPdf(dest, fileName, pages) {
    return exportPdf({ view: window.pdfTest.ops!.view!, fileName, pages }, {
      native,
      notify: (kind, text, action) => void window.pdfTest.told.push(action ? { kind, text, action: action.label } : { kind, text }),
      pickSavePath: async () => dest,
    });
  },
};

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.pdfTest.ops = ops;
    window.pdfTest.insets = ops ? insetOperations({ get view() { return ops.view; }, readOnly: false, run: (c) => ops.run(c), runInsert: (c) => ops.runInsert(c) }) : null;
  }, []);
  return (
    <main id="tessarel-app">
      <nav className="documents"><button type="button" className="document-tab">chrome</button></nav>
      <EditorProvider docId="doc-sheet" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

declareTextFaces(document);
createRoot(document.getElementById("root")!).render(<Page />);
