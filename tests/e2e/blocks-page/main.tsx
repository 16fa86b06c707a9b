// A page with one document view on its sheet, as the window shows it, for
// text beside floats and the blocks' grips; built only by the end-to-end
// tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/figures/figures.css";
import "../../../src/editor/tables/tables.css";
import "../../../src/editor/wrap/wrap.css";
import "../../../src/editor/blocks/blocks.css";
import { useCallback, useEffect } from "react";
import { createRoot } from "react-dom/client";
import { NodeSelection } from "prosemirror-state";
import { undoDepth } from "prosemirror-history";
import { createEditorState } from "../../../src/editor/view/editorState";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { pageZoom, startZoomInputs, type PageZoom } from "../../../src/editor/zoom/pageZoom";
import { whenPagesSettle } from "../../../src/editor/layout/pagination";
import { declareTextFaces } from "../../../src/editor/styles/textFaces";

declare global {
  interface Window {
    blocksTest: {
      ops: EditorOperations | null;
      zoom: PageZoom;
      /// Resolves once the pages have settled.
      settled(timeoutMs?: number): Promise<void>;
      /// Replaces the document with one made from JSON content and settings.
      load(content: unknown[], settings?: Record<string, unknown>): void;
      /// The document as JSON content.
      content(): unknown[];
      /// The element the view draws top-level block `index` with.
      dom(index: number): HTMLElement;
      /// The selection: its kind and range.
      selection(): { node: string | null; from: number; to: number };
      /// The position of top-level block `index`.
      pos(index: number): number;
      /// How many undo steps the history holds.
      undoDepth(): number;
    };
  }
}

const blockPos = (index: number) => {
  const doc = window.blocksTest.ops!.core.state.doc;
  let pos = 0;
  for (let i = 0; i < index; i++) pos += doc.child(i).nodeSize;
  return pos;
};

const zoom = pageZoom();
window.blocksTest = {
  ops: null,
  zoom,
  settled: (timeoutMs) => new Promise((resolve) => whenPagesSettle(window.blocksTest.ops!.view!, resolve, timeoutMs)),
  load(content, settings = {}) {
    const ops = window.blocksTest.ops!;
    const doc = schema.nodeFromJSON({ type: "doc", attrs: { ...ops.core.state.doc.attrs, ...settings }, content });
    ops.core.replaceDocument(doc);
  },
  content: () => (window.blocksTest.ops!.core.state.doc.toJSON() as { content: unknown[] }).content,
  dom: (index) => window.blocksTest.ops!.view!.nodeDOM(blockPos(index)) as HTMLElement,
  selection() {
    const sel = window.blocksTest.ops!.core.state.selection;
    return { node: sel instanceof NodeSelection ? sel.node.type.name : null, from: sel.from, to: sel.to };
  },
  pos: blockPos,
  undoDepth: () => undoDepth(window.blocksTest.ops!.core.state),
};

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.blocksTest.ops = ops;
  }, []);
  useEffect(() => startZoomInputs(zoom, null), []);
  return (
    <main id="tessarel-app">
      <EditorProvider docId="blocks" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

declareTextFaces(document);
createRoot(document.getElementById("root")!).render(<Page />);
