// The application root: the open documents, each in its own editor
// context with only the shown one visible, the window's file keys, the
// notices, the card that asks the user questions, the answer to a close of
// the window, and, once, the watcher that opens launch files and the offer
// of unsaved work left behind by an earlier run.
import { useCallback, useEffect, useMemo, useRef, useState, useSyncExternalStore } from "react";
import { EditorProvider, type ContextOperations, type EditorOperations, type RestoredDocument } from "../context/EditorProvider";
import { pickOpenPath as pickWithDialog } from "../files/fileOps";
import { pageOpenings } from "../files/progress";
import { pageRecoveryStore, watchUnsavedForRecovery, type Kept, type RecoveryStore } from "../files/recoveryStore";
import { language, onLanguageChange } from "../language/uiLanguage";
import { type Native } from "../native/bridge";
import { AskCard } from "../ui/AskCard";
import { askWithAlternative, useAsked } from "../ui/askStore";
import { DocumentView, DIRTY_MARK } from "../view/DocumentView";
import { fileKeyAction } from "../view/fileKeys";
import { exportPdf, pagePdfServices } from "../view/exportPdf";
import { NoticeStack } from "../view/NoticeStack";
import { RecoveryDialog } from "../view/RecoveryDialog";
import { OpenDocuments } from "../view/openDocuments";
import { type CloseChoice, type UnsavedPrompt, watchCloseRequests } from "./closeGuard";
import { openLaunchPath, tellLaunchFileMissing } from "./open-path";
import { pageZoom, startZoomInputs } from "../view/pageZoom";
import { ZoomBar } from "../view/ZoomBar";

export interface AppRootProps {
  native: Native;
  /// Hands on each launch path, and each named file that does not exist.
  watchLaunchFiles(handler: (path: string) => void, missing: (name: string) => void): () => void;
  /// Asks for a document to open with the open dialog; none when the user
  /// cancels. The system's open dialog when absent.
  pickOpenPath?(): Promise<string | null | undefined>;
  /// Where copies of unsaved work are kept; the page's store when absent.
  recoveryStore?: RecoveryStore;
}

interface OpenDocumentViewProps {
  native: Native;
  id: string;
  shown: boolean;
  list: OpenDocuments;
  apis: Map<string, EditorOperations>;
  store: RecoveryStore;
  restored?: Kept;
}

/// One document's context, reporting its operations and state to the list.
function OpenDocumentView({ native, id, shown, list, apis, store, restored }: OpenDocumentViewProps) {
  const onApi = useCallback((ops: EditorOperations | null) => {
    if (ops) apis.set(id, ops);
    else apis.delete(id);
    list.setFiles(id, ops);
  }, [id, list, apis]);
  const onState = useCallback((s: { name: string; dirty: boolean }) => list.setState(id, s), [id, list]);
  const restore = useMemo<RestoredDocument | null>(
    () => (restored ? { doc: restored.doc, path: restored.path, name: restored.name, clean: false } : null),
    [restored],
  );
  // "Export PDF" prints the pages this document's view lays out.
  const extend = useCallback(
    (own: ContextOperations) => ({
      exportPdf: (pages?: string | null) =>
        own.view ? exportPdf({ view: own.view, fileName: own.fileName, pages }, pagePdfServices(native)) : Promise.resolve(false),
    }),
    [native],
  );
  return (
    <EditorProvider docId={id} onApi={onApi} onState={onState} restore={restore} recoveryStore={store} extend={extend}>
      <DocumentView shown={shown} />
    </EditorProvider>
  );
}

/// The unsaved-changes prompt on the ask card: "Cancel", "Discard", "Save".
async function askAboutUnsaved(prompt: UnsavedPrompt): Promise<CloseChoice> {
  const answer = await askWithAlternative(
    { title: prompt.title, message: prompt.message, confirm: prompt.save, tone: "offer", dismiss: prompt.cancel },
    prompt.discard,
    { quiet: true },
  );
  if (answer === null) return "cancel";
  return answer.choice === "alternative" ? "discard" : "save";
}

export function AppRoot({ native, watchLaunchFiles, pickOpenPath = pickWithDialog, recoveryStore }: AppRootProps) {
  const [list] = useState(() => new OpenDocuments());
  const [store] = useState(() => recoveryStore ?? pageRecoveryStore(native));
  useEffect(() => watchUnsavedForRecovery(() => list.anyDirty), [list]);
  const bringBack = useCallback((copies: Kept[]) => list.restore(copies), [list]);
  const [apis] = useState(() => new Map<string, EditorOperations>());
  const shown = useSyncExternalStore(list.subscribe, () => list.current);
  const { asked, dismiss } = useAsked();
  // Every text `t` gives while drawing follows a change of language at once.
  useSyncExternalStore(onLanguageChange, language);

  useEffect(() => {
    performance.mark("tessarel:mounted");
  }, []);

  // The zoom's keys, gestures and re-fitting on resize, for the whole page.
  const zoom = pageZoom();
  useEffect(() => startZoomInputs(zoom, native.isDesktop ? native.listenNative : null), [zoom, native]);

  const openPath = useCallback((path: string) => openLaunchPath(path, (p) => list.open(p)), [list]);
  useEffect(() => watchLaunchFiles(openPath, tellLaunchFileMissing), [watchLaunchFiles, openPath]);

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
      if (action === "exportPdf") {
        const run = ops.exportPdf as ((pages?: string | null) => Promise<boolean>) | undefined;
        void run?.().catch(() => {});
        return;
      }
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

  // A close of the window or a held quit asks about unsaved documents first.
  useEffect(
    () =>
      watchCloseRequests(
        native,
        {
          unsavedNames: () => list.current.documents.filter((d) => d.dirty).map((d) => d.name),
          saveAll: async () => {
            let all = true;
            for (const d of list.current.documents.filter((doc) => doc.dirty)) {
              const ops = apis.get(d.id);
              // A failed save tells the user itself.
              if (!ops || !(await ops.save().catch(() => false))) all = false;
            }
            return all;
          },
          discardAll: async () => {
            const dirty = list.current.documents.filter((d) => d.dirty);
            await Promise.all(dirty.map((d) => apis.get(d.id)?.discardUnsaved().catch(() => {})));
          },
        },
        askAboutUnsaved,
      ),
    [native, list, apis],
  );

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
        <OpenDocumentView key={d.id} native={native} id={d.id} shown={d.id === shown.activeId} list={list} apis={apis} store={store} restored={d.restored} />
      ))}
      <RecoveryDialog store={store} onBringBack={bringBack} />
      <ZoomBar panes={zoom.panes} />
      <NoticeStack openings={pageOpenings()} />
      <AskCard ask={asked} onCancel={dismiss} />
    </main>
  );
}
