// A page with one document view on its sheet, the zoom and its bar, as the
// window shows them; built only by the end-to-end tests, which drive it in
// Chromium with real layout.
import "../../../src/editor/styles/tokens.css";
import "../../../src/editor/styles/interface.css";
import "prosemirror-view/style/prosemirror.css";
import "../../../src/editor/view/view.css";
import "../../../src/editor/view/sheet.css";
import "../../../src/editor/tables/tables.css";
import { useCallback, useEffect } from "react";
import { createRoot } from "react-dom/client";
import { createEditorState, editorPlugins } from "../../../src/editor/view/editorState";
import { drawnCaretKey, holdReadingPlace, readingPlaceOf, type ReadingPlace } from "../../../src/editor/caret";
import { EditorState } from "prosemirror-state";
import { tourDocument } from "../../../src/editor/window/tourDocument";
import { EditorProvider, type EditorOperations } from "../../../src/editor/provider/EditorProvider";
import { schema } from "../../../src/editor/document/schema";
import { DocumentView } from "../../../src/editor/view/DocumentView";
import { pageZoom, startZoomInputs, type PageZoom } from "../../../src/editor/zoom/pageZoom";
import { ZoomBar } from "../../../src/editor/zoom/ZoomBar";
import { installGlobalKeys } from "../../../src/editor/window/globalKeys";
import { zoomCommands } from "../../../src/editor/zoom/zoomCommands";
import { setFreeWriting } from "../../../src/editor/layout/freeWriting";
import { goToPage, layoutsDrawnOf, pagesBusy, setStagedRedraw, whenPagesSettle } from "../../../src/editor/layout/pagination";
import { pageState, type PageState } from "../../../src/editor/layout/pageState";
import { NodeSelection, TextSelection } from "prosemirror-state";
import { declareTextFaces } from "../../../src/editor/styles/textFaces";
import { readLyx } from "../../../src/editor/import/lyx";
import { onToasts } from "../../../src/editor/notices/notices";
import { copyTrail } from "../../../src/editor/responsiveness/trail";
import { placeTable } from "../../../src/editor/tables/tablePlugin";
import { counterDecorations, countersKey, type CountersPluginState } from "../../../src/editor/editing/numberingPlugins";
import { countNumbers, zeroCounters } from "../../../src/editor/document/numbering";

declare global {
  interface Window {
    sheetTest: {
      ops: EditorOperations | null;
      zoom: PageZoom;
      /// Replaces the document with one made from JSON content and settings.
      load(content: unknown[], attrs?: Record<string, unknown>): void;
      /// Replaces the document with one read from a LyX file's text.
      loadLyx(text: string): void;
      setFreeWriting(on: boolean): void;
      /// Brings the view back to a reading place and holds it there, for as long as given.
      holdPlace(place: ReadingPlace, limits?: { ms: number; settledMs: number }): { readonly held: boolean; end(): void };
      readingPlace(): ReadingPlace | null;
      pageState(): PageState;
      goToPage(n: number): void;
      /// Resolves once the pages settle (or after the time-out).
      settled(timeoutMs?: number): Promise<void>;
      /// Whether the pages still have work waiting (a pass, or blocks to skip).
      busy(): boolean;
      /// How many layouts the pages have drawn since the view opened.
      layoutsDrawn(): number;
      /// Whether a change of faces or measure draws the far blocks again in
      /// idle batches (true, the default) or all at once.
      stagedRedraw(on: boolean): void;
      /// The selections, for the tests to select nodes with.
      pm: { NodeSelection: typeof NodeSelection; TextSelection: typeof TextSelection };
      /// The text of every notice shown since the page opened, in order.
      notices: string[];
      /// The diagnostic trail's entries, oldest first.
      trail(): string[];
      /// Places the table at the caret on its line, as the table menu does.
      placeTable(where: "start" | "center" | "end"): boolean;
      /// The counters' own time, in milliseconds (the median of `rounds`,
      /// each the mean of a run of the same), on a document made from JSON
      /// content in the editor's state without a view: for a letter typed
      /// at `at`, and for a full count of the document with its decorations.
      timeCounters(content: unknown[], at: number, rounds: number): { letter: number; full: number; numbered: number };
    };
  }
}

const zoom = pageZoom();
window.sheetTest = {
  ops: null,
  zoom,
  load(content, attrs = {}) {
    const ops = window.sheetTest.ops!;
    const doc = schema.nodeFromJSON({ type: "doc", attrs: { ...ops.core.state.doc.attrs, ...attrs }, content });
    ops.core.replaceDocument(doc);
  },
  loadLyx(text) {
    window.sheetTest.ops!.core.replaceDocument(readLyx(text).doc);
  },
  setFreeWriting,
  holdPlace: (place, limits) => holdReadingPlace(window.sheetTest.ops!.view!, place, limits),
  readingPlace: () => readingPlaceOf(window.sheetTest.ops!.view!),
  pageState,
  goToPage: (n) => goToPage(window.sheetTest.ops!.view!, n),
  busy: () => pagesBusy(window.sheetTest.ops!.view!),
  layoutsDrawn: () => layoutsDrawnOf(window.sheetTest.ops!.view!) ?? 0,
  stagedRedraw: setStagedRedraw,
  settled: (timeoutMs) => new Promise((resolve) => whenPagesSettle(window.sheetTest.ops!.view!, resolve, timeoutMs)),
  pm: { NodeSelection, TextSelection },
  notices: [],
  trail: copyTrail,
  placeTable: (where: "start" | "center" | "end") => placeTable(where)(window.sheetTest.ops!.view!),
  timeCounters(content, at, rounds) {
    const doc = schema.nodeFromJSON({ type: "doc", content });
    const state = createState(doc);
    const plugin = state.plugins.find((p) => (p.spec.key as unknown) === countersKey)!;
    const value = countersKey.getState(state) as CountersPluginState;
    const tr = state.tr.insertText("x", at);
    const after = state.apply(tr);
    // Runs `fn` often enough in a row that the clock's coarse steps do not count.
    const time = (fn: () => void, inRow: number) => {
      const runs: number[] = [];
      for (let r = 0; r < rounds; r++) {
        const start = performance.now();
        for (let i = 0; i < inRow; i++) fn();
        runs.push((performance.now() - start) / inRow);
      }
      return runs.sort((a, b) => a - b)[Math.floor(runs.length / 2)];
    };
    const letter = time(() => void plugin.spec.state!.apply(tr, value, state, after), 50);
    const full = time(() => void counterDecorations(doc, countNumbers(doc, zeroCounters())), 2);
    return { letter, full, numbered: value.counters.entries.length };
  },
};
const seenToasts = new Set<number>();
onToasts((list) => {
  for (const n of list) if (!seenToasts.has(n.id)) { seenToasts.add(n.id); window.sheetTest.notices.push(n.text); }
});

// With "?caret=browser" the page runs without the drawn caret, for the
// benchmark that compares the two.
const browserCaret = new URLSearchParams(location.search).get("caret") === "browser";
const createState = browserCaret
  ? (doc?: Parameters<typeof createEditorState>[0]) =>
      EditorState.create({ schema, doc: doc ?? tourDocument(), plugins: editorPlugins().filter((p) => (p.spec.key as unknown) !== drawnCaretKey) })
  : createEditorState;

function Page() {
  const onApi = useCallback((ops: EditorOperations | null) => {
    window.sheetTest.ops = ops;
  }, []);
  useEffect(() => startZoomInputs(zoom, null), []);
  // The window's key handler, with only the zoom of this one document behind it.
  useEffect(
    () =>
      installGlobalKeys(window, {
        context: () => ({ mac: false, documents: 1, hasActive: true, focusOnBody: false, noticesShowing: false, startsUserBinding: false }),
        act: (action) => {
          const command = action.do === "zoom" ? zoomCommands.find((c) => c.id === action.id) : undefined;
          command?.run(zoom.panes);
          return command !== undefined;
        },
      }),
    [],
  );
  return (
    <main id="tessarel-app">
      <EditorProvider docId="sheet" createState={createState} onApi={onApi}>
        <DocumentView shown />
      </EditorProvider>
      <ZoomBar panes={zoom.panes} />
    </main>
  );
}

declareTextFaces(document);
createRoot(document.getElementById("root")!).render(<Page />);
