// A page with one document on its sheets, as the window shows it, for
// exporting PDFs end to end through the real native command; built only by
// the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/view/print.css";
import { useCallback } from "react";
import { createRoot } from "react-dom/client";
import { createEditorState } from "../../../src/editor/view/editorState";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { native } from "../../../src/editor/native/bridge";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { buildExportPage, exportPdf } from "../../../src/editor/view/exportPdf";
import { layoutsDrawnOf, pageCountOf, whenPagesSettle } from "../../../src/editor/layout/pagination";
import { declareTextFaces } from "../../../src/editor/styles/textFaces";

interface Told {
  kind: string;
  text: string;
  action?: string;
}

declare global {
  interface Window {
    pdfTest: {
      ops: EditorOperations | null;
      told: Told[];
      /// Replaces the document with one made from JSON content and settings.
      load(content: unknown[], attrs?: Record<string, unknown>): void;
      settled(): Promise<number>;
      /// How many layouts the pages have drawn since the view opened.
      layoutsDrawn(): number;
      /// The export page, as the export builds it now.
      html(titleFallback: string | null): Promise<string>;
      /// Runs "Export PDF" with the save dialog answering `dest`.
      exportPdf(dest: string, fileName: string | null, pages?: string | null): Promise<boolean>;
    };
  }
}

window.pdfTest = {
  ops: null,
  told: [],
  load(content, attrs = {}) {
    const ops = window.pdfTest.ops!;
    ops.core.replaceDocument(schema.nodeFromJSON({ type: "doc", attrs: { ...ops.core.state.doc.attrs, ...attrs }, content }));
  },
  settled: () => new Promise((resolve) => whenPagesSettle(window.pdfTest.ops!.view!, () => resolve(pageCountOf(window.pdfTest.ops!.view!)))),
  layoutsDrawn: () => layoutsDrawnOf(window.pdfTest.ops!.view!) ?? 0,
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
  }, []);
  return (
    <main id="tessarel-app">
      <nav className="documents"><button type="button" className="document-tab">chrome</button></nav>
      <EditorProvider docId="pdf" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

declareTextFaces(document);
createRoot(document.getElementById("root")!).render(<Page />);
