// The application root: the open documents, each in its own editor
// context with only the shown one visible, the window's file keys, the
// notices, the card that asks the user questions, and, once, the watcher
// that opens launch files.
import { useCallback, useEffect, useRef, useState, useSyncExternalStore } from "react";
import { EditorProvider, type EditorOperations } from "../context/EditorProvider";
import { pickOpenPath as pickWithDialog } from "../files/fileOps";
import { pageOpenings } from "../files/progress";
import { type Native } from "../native/bridge";
import { AskCard } from "../ui/AskCard";
import { useAsked } from "../ui/askStore";
import { DocumentView, DIRTY_MARK } from "../view/DocumentView";
import { fileKeyAction } from "../view/fileKeys";
import { NoticeStack } from "../view/NoticeStack";
import { OpenDocuments } from "../view/openDocuments";
import { pageZoom, startZoomInputs } from "../view/pageZoom";
import { ZoomBar } from "../view/ZoomBar";
import { openLaunchPath } from "./open-path";

export interface AppRootProps {
  native: Native;
  watchLaunchFiles(handler: (path: string) => void): () => void;
  /// Asks for a document to open with the open dialog; none when the user
  /// cancels. The system's open dialog when absent.
  pickOpenPath?(): Promise<string | null | undefined>;
}

interface OpenDocumentViewProps {
  id: string;
  shown: boolean;
  list: OpenDocuments;
  apis: Map<string, EditorOperations>;
}

/// One document's context, reporting its operations and state to the list.
function OpenDocumentView({ id, shown, list, apis }: OpenDocumentViewProps) {
  const onApi = useCallback((ops: EditorOperations | null) => {
    if (ops) apis.set(id, ops);
    else apis.delete(id);
    list.setFiles(id, ops);
  }, [id, list, apis]);
  const onState = useCallback((s: { name: string; dirty: boolean }) => list.setState(id, s), [id, list]);
  return (
    <EditorProvider docId={id} onApi={onApi} onState={onState}>
      <DocumentView shown={shown} />
    </EditorProvider>
  );
}

export function AppRoot({ native, watchLaunchFiles, pickOpenPath = pickWithDialog }: AppRootProps) {
  const [list] = useState(() => new OpenDocuments());
  const [apis] = useState(() => new Map<string, EditorOperations>());
  const shown = useSyncExternalStore(list.subscribe, () => list.current);
  const { asked, dismiss } = useAsked();

  useEffect(() => {
    performance.mark("tessarel:mounted");
  }, []);

  // The zoom's keys, gestures and re-fitting on resize, for the whole page.
  const zoom = pageZoom();
  useEffect(() => startZoomInputs(zoom, native.isDesktop ? native.listenNative : null), [zoom, native]);

  const openPath = useCallback((path: string) => openLaunchPath(path, (p) => list.open(p)), [list]);
  useEffect(() => watchLaunchFiles(openPath), [watchLaunchFiles, openPath]);

  // The window's file keys act on the shown document, wherever the focus is.
  const pick = useRef(pickOpenPath);
  pick.current = pickOpenPath;
  useEffect(() => {
    const onKey = (e: KeyboardEvent) => {
      const action = fileKeyAction(e);
      if (!action) return;
      e.preventDefault();
      if (action === "open") {
        void list.openChosen(() => pick.current());
        return;
      }
      const ops = apis.get(list.current.activeId);
      if (!ops) return;
      // The operations tell the user about a failure themselves.
      void (action === "save" ? ops.save() : ops.saveAs()).catch(() => {});
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [list, apis]);

  // The native side holds a request to quit while something is unsaved.
  const anyDirty = list.anyDirty;
  useEffect(() => {
    if (native.isDesktop) void native.invoke("set_unsaved", { unsaved: anyDirty }).catch(() => {});
  }, [native, anyDirty]);

  return (
    <main id="tessarel-app">
      {shown.documents.length > 1 ? (
        <nav className="documents">
          {shown.documents.map((d) => (
            <button
              key={d.id}
              type="button"
              className="document-tab"
              aria-pressed={d.id === shown.activeId}
              onClick={() => list.show(d.id)}
            >
              {d.name}
              {d.dirty ? ` ${DIRTY_MARK}` : ""}
            </button>
          ))}
        </nav>
      ) : null}
      {shown.documents.map((d) => (
        <OpenDocumentView key={d.id} id={d.id} shown={d.id === shown.activeId} list={list} apis={apis} />
      ))}
      <ZoomBar panes={zoom.panes} />
      <NoticeStack openings={pageOpenings()} />
      <AskCard ask={asked} onCancel={dismiss} />
    </main>
  );
}
