// A page with one document view, as the window shows it, for the speed
// measurement: built only by the end-to-end tests and the speed benchmark,
// which drive it in Chromium with real layout. With `?watch=on` the
// responsiveness watch, its heartbeat worker and resting mode run as they do
// in the window, against a stand-in native side that answers the version
// given as `?version=` and takes the watch's calls.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import { useCallback } from "react";
import { createRoot } from "react-dom/client";
import { undoDepth } from "prosemirror-history";
import { createEditorState } from "../../../src/editor/view/editorState";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { whenPagesSettle } from "../../../src/editor/layout/pagination";
import { pageState, type PageState } from "../../../src/editor/layout/pageState";
import { declareTextFaces } from "../../../src/editor/styles/textFaces";
import { nativeFrom } from "../../../src/editor/native/bridge";
import { startResponsivenessWatch } from "../../../src/editor/responsiveness/watch";
import { startRestingMode } from "../../../src/editor/responsiveness/resting";

declare global {
  interface Window {
    speedTest: {
      ops: EditorOperations | null;
      /// The native commands the page called, by name.
      calls: string[];
      load(content: unknown[]): void;
      settled(timeoutMs?: number): Promise<void>;
      pageState(): PageState;
      doc(): unknown;
      undoDepth(): number;
      /// Loads the measurement on demand, as the palette does, and runs it.
      measure(options?: { appearWaitMs?: number }): Promise<string>;
    };
  }
}

const query = new URLSearchParams(location.search);
const calls: string[] = [];
const native = nativeFrom({
  invoke: async (name) => {
    calls.push(name);
    if (name === "plugin:app|version") return query.get("version") ?? "0.0.0";
    return null;
  },
  listen: async () => async () => {},
});
if (query.get("watch") === "on") {
  startResponsivenessWatch({ native, win: window });
  startRestingMode({ native, win: window });
}

const view = () => window.speedTest.ops!.view!;
window.speedTest = {
  ops: null,
  calls,
  load(content) {
    const ops = window.speedTest.ops!;
    ops.core.replaceDocument(schema.nodeFromJSON({ type: "doc", attrs: ops.core.state.doc.attrs, content }));
  },
  settled: (timeoutMs) => new Promise((resolve) => whenPagesSettle(view(), resolve, timeoutMs)),
  pageState,
  doc: () => view().state.doc.toJSON(),
  undoDepth: () => undoDepth(view().state),
  measure: async (options = {}) => (await import("../../../src/editor/speed/selfBench")).measureSpeed(view(), { native, ...options }),
};

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.speedTest.ops = ops;
  }, []);
  return (
    <main id="tessarel-app">
      <EditorProvider docId="speed" createState={createEditorState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
    </main>
  );
}

declareTextFaces(document);
createRoot(document.getElementById("root")!).render(<Page />);
