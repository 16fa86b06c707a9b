// A page with one document view on its sheet, as the window shows it, whose
// figures reach the real native commands through the loopback bridge
// (`read_image_data_url`, `render_tikz`); built only by the end-to-end tests.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/figures/figures.css";
import { useCallback } from "react";
import { createRoot } from "react-dom/client";
import { EditorState, NodeSelection, TextSelection } from "prosemirror-state";
import { figuresKey } from "../../../src/editor/figures/figurePlugin";
import { undoDepth } from "prosemirror-history";
import { createEditorState } from "../../../src/editor/view/editorState";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { insertFigure } from "../../../src/editor/figures/figureCommands";
import { baseName, readImageDataUrl } from "../../../src/editor/files/fileOps";
import { onToasts, type Toast } from "../../../src/editor/notices/notices";
import { tallestPicturePx } from "../../../src/editor/document/derived";
import { readSettings } from "../../../src/editor/document/settings";

declare global {
  interface Window {
    figuresTest: {
      ops: EditorOperations | null;
      notices: Toast[];
      /// Replaces the document with one made from JSON content.
      load(content: unknown[]): void;
      /// Replaces the editor's state with one of JSON content and every
      /// plugin but the figures', so figures are drawn by the schema alone
      /// (the benchmark's floor); `load` puts the figures' plugin back.
      loadPlain(content: unknown[]): void;
      /// Puts in the picture file at `path` where the selection is, read
      /// by the native side as a figure's picture is read once the user
      /// has chosen it (the loopback bridge has no file dialog).
      insertFile(path: string): Promise<boolean>;
      /// The element the view draws block `index` with.
      dom(index: number): HTMLElement;
      /// Puts the caret at the end of the text block at `index`.
      caretAtEnd(index: number): void;
      /// Selects the figure at block `index`.
      select(index: number): void;
      /// The attributes of the figure at block `index`.
      attrs(index: number): Record<string, unknown>;
      /// The tallest a picture is drawn, in unzoomed pixels.
      highest(): number;
      /// How many undo steps the history holds.
      undoDepth(): number;
    };
  }
}

const blockPos = (index: number) => {
  const doc = window.figuresTest.ops!.core.state.doc;
  let pos = 0;
  for (let i = 0; i < index; i++) pos += doc.child(i).nodeSize;
  return pos;
};

window.figuresTest = {
  ops: null,
  notices: [],
  load(content) {
    const ops = window.figuresTest.ops!;
    const doc = schema.nodeFromJSON({ type: "doc", attrs: ops.core.state.doc.attrs, content });
    if (!ops.core.state.plugins.some((p) => p.spec.key === figuresKey)) ops.view!.updateState(createEditorState(doc));
    ops.core.replaceDocument(doc);
  },
  loadPlain(content) {
    const ops = window.figuresTest.ops!;
    const doc = schema.nodeFromJSON({ type: "doc", attrs: ops.core.state.doc.attrs, content });
    const plugins = ops.core.state.plugins.filter((p) => p.spec.key !== figuresKey);
    ops.view!.updateState(EditorState.create({ schema, doc, plugins }));
  },
  async insertFile(path) {
    const view = window.figuresTest.ops!.view!;
    view.focus();
    return insertFigure({ src: await readImageDataUrl(path), name: baseName(path) })(view.state, view.dispatch);
  },
  // The view's own children, less the widgets the pages put among them.
  dom: (index) => window.figuresTest.ops!.view!.dom.querySelectorAll<HTMLElement>(":scope > :not(.ProseMirror-widget)")[index],
  caretAtEnd(index) {
    const view = window.figuresTest.ops!.view!;
    const end = blockPos(index) + view.state.doc.child(index).nodeSize - 1;
    view.dispatch(view.state.tr.setSelection(TextSelection.create(view.state.doc, end)));
    view.focus();
  },
  select(index) {
    const view = window.figuresTest.ops!.view!;
    view.dispatch(view.state.tr.setSelection(NodeSelection.create(view.state.doc, blockPos(index))));
    view.focus();
  },
  attrs: (index) => ({ ...window.figuresTest.ops!.core.state.doc.child(index).attrs }),
  highest: () => tallestPicturePx(readSettings(window.figuresTest.ops!.core.state.doc.attrs), 0),
  undoDepth: () => undoDepth(window.figuresTest.ops!.core.state),
};

onToasts((list) => {
  for (const n of list) if (!window.figuresTest.notices.includes(n)) window.figuresTest.notices.push(n);
});

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.figuresTest.ops = ops;
  }, []);
  return (
    <main id="tessarel-app">
      <EditorProvider docId="figures" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

createRoot(document.getElementById("root")!).render(<Page />);
