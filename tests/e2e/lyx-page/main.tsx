// A page with one document on its sheets, as the window shows it, for
// reading LyX files end to end: the file's text read as the editor reads
// it, drawn on its sheets, saved and opened again, exported to LaTeX and
// printed to PDF through the real native command; built only by the
// end-to-end tests.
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
import { native } from "../../../src/editor/native/bridge";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { buildExportPage, exportPdf } from "../../../src/editor/view/exportPdf";
import { pageCountOf, whenPagesSettle } from "../../../src/editor/layout/pagination";
import { readLyx } from "../../../src/editor/import/lyx";
import { documentToLatex } from "../../../src/editor/export/latex";
import { packFile, readDocumentFile } from "../../../src/editor/document/tsrlFile";

declare global {
  interface Window {
    lyxTest: {
      ops: EditorOperations | null;
      told: { kind: string; text: string }[];
      /// Reads a LyX text into the editor, as opening the file does.
      load(text: string): void;
      /// The number of sheets once the pages settle.
      settled(): Promise<number>;
      /// The document saved as `.tsrl` and opened again, put back in the editor.
      saveAndOpen(): void;
      /// The LaTeX export of the document in the editor.
      latex(): string;
      /// The export page, as the PDF export builds it now.
      html(): Promise<string>;
      /// Runs "Export PDF" with the save dialog answering `dest`.
      exportPdf(dest: string): Promise<boolean>;
    };
  }
}

window.lyxTest = {
  ops: null,
  told: [],
  load(text) {
    window.lyxTest.ops!.core.replaceDocument(readLyx(text).doc, true);
  },
  settled: () => new Promise((resolve) => whenPagesSettle(window.lyxTest.ops!.view!, () => resolve(pageCountOf(window.lyxTest.ops!.view!)))),
  saveAndOpen() {
    const core = window.lyxTest.ops!.core;
    const read = readDocumentFile(packFile(core.state.doc, []));
    if (!read.ok) throw new Error(read.error);
    core.replaceDocument(read.doc, true);
  },
  latex: () => documentToLatex(window.lyxTest.ops!.core.state.doc),
  html: () => buildExportPage(window.lyxTest.ops!.view!, "document"),
  exportPdf(dest) {
    return exportPdf({ view: window.lyxTest.ops!.view!, fileName: "document.tsrl" }, {
      native,
      notify: (kind, text) => void window.lyxTest.told.push({ kind, text }),
      pickSavePath: async () => dest,
    });
  },
};

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.lyxTest.ops = ops;
  }, []);
  return (
    <main id="tessarel-app">
      <EditorProvider docId="lyx" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
