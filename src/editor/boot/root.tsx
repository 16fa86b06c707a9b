// The application root: the open documents as tabs, each in its own editor
// context with only the shown one (or the pair side by side) visible, the
// window's keys, the notices, the card that asks the user questions,
// the answer to a close of the window, the session of open files and the
// list of them the native side publishes, and, once, the watcher that
// opens launch files and the offer of unsaved work left behind by an
// earlier run. Its regions are drawn in a fixed order, each in an error
// boundary of its own (the toolbar, the side panel, the status bar, and
// Settings and the command palette as dialogs), inside the one for the
// whole window; the report card sits among the notices.
//
// Start-up jobs whose services the page does not have yet are absent: the
// cloud-copy offer, the discover card, update checks, the installer
// listener, model downloads, the cloud refresh, the last notebook, the
// setup guide, what's new, the agent bridge, shared documents and live
// rooms.
import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import { ErrorBoundary } from "../reports/ErrorBoundary";
import { ReportCard } from "../reports/ReportCard";
import { t } from "../language/uiLanguage";
import { EditorProvider, useEditor, type ContextOperations, type EditorOperations, type RestoredDocument } from "../provider/EditorProvider";
import { pickOpenPath as pickWithDialog } from "../files/fileOps";
import { figureOperations } from "../figures/figureOperations";
import { tableOperations } from "../tables/tableOperations";
import { insetOperations } from "../insets/insetOperations";
import { tellFieldsFileName } from "../insets/fields";
import { macroOperations } from "../window/macroOperations";
import { contextVersionOperations } from "../versions/contextVersions";
import { commentOperations } from "../comments/contextComments";
import { installAgentBridge, type AgentTarget } from "../agentBridge/agentBridge";
import { MacrosDialog } from "../window/MacrosDialog";
import type { Question } from "../files/documentFiles";
import { pageOpenings } from "../files/progress";
import { pageRecoveryStore, watchUnsavedForRecovery, type Kept, type RecoveryStore } from "../files/recoveryStore";
import { language, onLanguageChange } from "../language/uiLanguage";
import { type Native } from "../native/bridge";
import { AskCard } from "../ui/AskCard";
import { askWithAlternative, useAsked } from "../ui/askStore";
import { DocumentView } from "../view/DocumentView";
import { createEditorState } from "../view/editorState";
import { installGlobalKeys, type GlobalKeyAction } from "../window/globalKeys";
import { KeyHintBox } from "../window/KeyHintBox";
import { keyPlatform } from "../commands/keyPlatform";
import { startsUserBinding } from "../commands/pageKeys";
import { windowKeyHost } from "./windowKeys";
import { exportPdf, pagePdfServices } from "../view/exportPdf";
import { exportTex, exportTexPdf } from "../export/texExport";
import { pageTexServices } from "./texServices";
import { NoticeStack } from "../window/NoticeStack";
import { RecoveryDialog } from "../window/RecoveryDialog";
import { LineSpacingDialog } from "../window/LineSpacingDialog";
import { BlockSpaceDialog } from "../window/BlockSpaceDialog";
import { OpenDocuments } from "../window/openDocuments";
import { SESSION_KEY, firstTab, readSession, sessionOf } from "../window/session";
import { onStartChoice } from "../settings/settingsKeys";
import { TabBar } from "../window/TabBar";
import { windowTitle } from "../window/windowTitle";
import { type CloseChoice, type UnsavedPrompt, watchCloseRequests } from "./closeGuard";
import { settleTabClose } from "./tabClose";
import { openLaunchPath, tellLaunchFileMissing } from "./open-path";
import { pageZoom, startZoomInputs } from "../zoom/pageZoom";
import { ZoomBar } from "../zoom/ZoomBar";
import { StatusBar } from "../statusBar/StatusBar";
import { registryHostOf, serveActionSteps, serveDocumentSteps, serveUnservedSteps } from "../window/commandSteps";
import { holdPaletteKeys, Palette, type RegistryHost } from "../palette";
import { installPageHandlers } from "../pageInput/pageHandlers";
import { installFieldUndo } from "../pageInput/fieldUndo";
import { installPaneFocus } from "../paneFocus";
import { ContextMenuView } from "../pageInput/ContextMenuView";
import { dropPath, fileNameOf, setDropPath } from "../pageInput/dropPath";
import { watchWindowDrops } from "../pageInput/windowDrop";
import { dropTarget } from "./dropTarget";
import { documentDropPath } from "./dropOpening";
import { FindBar, holdKeysForFind } from "../find";
import { FIND_EVENT } from "../commands/windowEvents";
import { chapterOperations } from "../files/chapterInsert";
import { moveSection, selectSection, shiftSection } from "../commands/structureMoves";
import { OPEN_CHAPTER_EVENT } from "../files/chapterView";
import { openChapterFile, setChildOpener } from "../files/childOpener";
import { toast } from "../notices/notices";
import { SidePanelPlace } from "../sidePanels/SidePanels";
import { serveChangeSteps } from "../sidePanels/changeSteps";
import { OPEN_PATH_EVENT } from "../sidePanels/panelEvents";
import { Toolbar, ToolbarSettings, type ToolbarHost } from "../toolbar";
import { noteSideKey } from "../notes/noteModel";
import { SETTINGS_EVENT } from "../commands/windowEvents";
import type { Rect } from "../ui/morph";
import { SETTINGS_CLOSED, closedSettings, nextSettings, readSettingsRequest } from "../settings/settingsRequest";
import { SettingsDialog } from "../settings/SettingsDialog";
import { SETTINGS_CONTENT } from "../settings/paneContent";
import { PanePartsContext, type PaneParts } from "../settings/paneParts";
import { BADGE_SOURCES_NOW } from "../settings/settingsBadge";

/// What other parts of the window draw, each inside the root's boundary of
/// its name; a region not given is left empty.
export interface RootRegions {
  toolbar?: ReactNode;
  sidePanel?: ReactNode;
  statusBar?: ReactNode;
  /// The settings dialog, drawn for the whole run: open or not, on `pane`
  /// (none: the one shown last), grown from `from`; `request` numbers the
  /// requests.
  settings?: (props: SettingsRegionProps) => ReactNode;
  /// The command palette.
  palette?: (props: { onClose: () => void; text?: string }) => ReactNode;
}

/// What the root hands the settings region.
export interface SettingsRegionProps {
  open: boolean;
  pane: string | null;
  from: Rect | null;
  request: number;
  onClose: () => void;
}

/// The window event that toggles Settings; its detail's `pane` opens that pane.
export { SETTINGS_EVENT };
/// The window event that toggles the command palette; its detail's `from`
/// is the element that asked, which gets the focus back on closing.
export const PALETTE_EVENT = "tessarel-palette";

export interface AppRootProps {
  native: Native;
  regions?: RootRegions;
  /// Hands on each launch path, and each named file that does not exist.
  watchLaunchFiles(handler: (path: string) => void, missing: (name: string) => void): () => void;
  /// Asks for a document to open with the open dialog; none when the user
  /// cancels. The system's open dialog when absent.
  pickOpenPath?(): Promise<string | null | undefined>;
  /// Where copies of unsaved work are kept; the page's store when absent.
  recoveryStore?: RecoveryStore;
  /// Where the session and the start setting are kept; the page's web storage when absent.
  storage?: Pick<Storage, "getItem" | "setItem" | "removeItem">;
}

/// The window event asking for the side-by-side view; its detail's `how`
/// is "one" (back to one view), "swap" (swap the sides) or "toggle".
export const SIDE_BY_SIDE_EVENT = "tessarel-side-by-side";

// How much of a document's start is reported to tell tabs of one name apart.
const EXCERPT_END = 200;

interface OpenDocumentViewProps {
  native: Native;
  id: string;
  shown: boolean;
  /// This is the active document, the one the window's events are for.
  active: boolean;
  list: OpenDocuments;
  apis: Map<string, EditorOperations>;
  store: RecoveryStore;
  restored?: Kept;
  /// It starts with the sample document.
  sample: boolean;
  /// Where the active document's side panels go.
  sideSlot: HTMLElement | null;
  /// Told when the document's operations come or go.
  apisChanged: EventTarget;
}

/// One document's context, reporting its operations and state to the list.
/// Drawn again only when its own props change: the list changes with every
/// document's name and unsaved mark, and drawing each document's whole tree
/// again for that held up the first key typed into a long one. Its context
/// follows the interface language itself.
const OpenDocumentView = memo(function OpenDocumentView({ native, id, shown, active, list, apis, store, restored, sample, sideSlot, apisChanged }: OpenDocumentViewProps) {
  const onApi = useCallback((ops: EditorOperations | null) => {
    if (ops) apis.set(id, ops);
    else apis.delete(id);
    list.setFiles(id, ops);
    apisChanged.dispatchEvent(new Event("change"));
  }, [id, list, apis, apisChanged]);
  const onState = useCallback((s: { path: string | null; name: string; dirty: boolean }) => list.setState(id, s), [id, list]);
  const [core, setCore] = useState<EditorOperations["core"] | null>(null);
  const onOps = useCallback((ops: EditorOperations | null) => {
    onApi(ops);
    setCore(ops?.core ?? null);
  }, [onApi]);
  useEffect(() => {
    if (!core) return;
    const report = () => {
      const doc = core.state.doc;
      list.setExcerpt(id, doc.textBetween(0, Math.min(doc.content.size, EXCERPT_END), " ", " "));
    };
    report();
    // Not on every transaction: a new excerpt redraws the tabs, and with them
    // every document's tree. Plain typing refreshes the snapshot once it
    // pauses, any other change at once.
    return core.subscribe((e) => {
      if (e !== "state") report();
    });
  }, [core, id, list]);
  const restore = useMemo<RestoredDocument | null>(
    () => (restored ? { doc: restored.doc, path: restored.path, name: restored.name, clean: false } : null),
    [restored],
  );
  // "Export PDF" prints the pages this document's view lays out.
  const extend = useCallback(
    (own: ContextOperations) => ({
      ...figureOperations(own),
      ...tableOperations(own),
      ...insetOperations(own),
      ...macroOperations(own),
      ...withComments(own, contextVersionOperations(own)),
      ...chapterOperations({ get filePath() { return own.filePath; }, runInsert: (command) => own.runInsert(command) }),
      shiftSection: (delta: -1 | 1) => own.run(shiftSection(delta)),
      selectSection: () => own.run(selectSection()),
      moveSection: (delta: -1 | 1) => own.run(moveSection(delta)),
      exportPdf: (pages?: string | null) =>
        own.view ? exportPdf({ view: own.view, fileName: own.fileName, filePath: own.filePath, pages }, pagePdfServices(native)) : Promise.resolve(false),
      exportTex: () => (own.view ? exportTex(own.view.state.doc, own.fileName, pageTexServices(native)) : Promise.resolve()),
      exportTexPdf: () => (own.view ? exportTexPdf(own.view.state.doc, own.fileName, pageTexServices(native)) : Promise.resolve()),
    }),
    [native],
  );
  return (
    <EditorProvider docId={id} sample={sample} createState={createEditorState} onApi={onOps} onState={onState} restore={restore} recoveryStore={store} extend={extend} ask={askTwoWays}>
      <DocumentView shown={shown} />
      <LineSpacingDialog active={active} />
      <BlockSpaceDialog active={active} />
      <MacrosDialog active={active} />
      <DocumentFindBar active={active} />
      <FieldsFileName />
      {active && <SidePanelPlace into={sideSlot} />}
    </EditorProvider>
  );
});

/// Tells the document's fields its file name whenever it changes (none
/// while the document has never been saved as a file).
function FieldsFileName() {
  const { view, filePath, fileName } = useEditor();
  const name = filePath ? fileName : null;
  useEffect(() => {
    if (view) tellFieldsFileName(view, name);
  }, [view, name]);
  return null;
}

/// The find bar over the document of the context it is drawn in.
function DocumentFindBar({ active }: { active: boolean }) {
  return <FindBar ops={useEditor()} active={active} />;
}

// The versions' operations, and the comments' that keep versions through them.
function withComments(own: ContextOperations, versions: ReturnType<typeof contextVersionOperations>) {
  return { ...versions, ...commentOperations(own, versions) };
}

/// A question of the file side on the ask card: its first answer is the
/// primary button, its second the quiet one beside it; "Cancel" dismisses.
async function askTwoWays(question: Question): Promise<0 | 1 | null> {
  const answer = await askWithAlternative(
    { title: question.title, message: question.message, confirm: question.choices[0], tone: "offer" },
    question.choices[1],
    { quiet: true },
  );
  return answer === null ? null : answer.choice === "confirm" ? 0 : 1;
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

function pageStorage(): Pick<Storage, "getItem" | "setItem" | "removeItem"> | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/// The stored text under `key`, or null when it cannot be read.
function stored(storage: Pick<Storage, "getItem"> | undefined, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

// The panes' parts that live above Settings.
const PANE_PARTS: PaneParts = Object.freeze({ toolbar: ToolbarSettings });

export function AppRoot({ native, watchLaunchFiles, pickOpenPath = pickWithDialog, recoveryStore, storage = pageStorage(), regions = {} }: AppRootProps) {
  // The first tab shows the tour unless this start reopens the files of the
  // last one. The start panel that "none" asks for is not built: its place
  // is taken by an empty document.
  const [list] = useState(() => {
    const first = firstTab({
      setting: onStartChoice(storage ?? null),
      desktop: native.isDesktop,
      session: readSession(stored(storage, SESSION_KEY)),
    });
    return new OpenDocuments(Date.now(), { sample: first === "sample" });
  });
  const [store] = useState(() => recoveryStore ?? pageRecoveryStore(native));
  useEffect(() => watchUnsavedForRecovery(() => list.anyDirty), [list]);
  const bringBack = useCallback((copies: Kept[]) => list.adopt(copies), [list]);
  const [apis] = useState(() => new Map<string, EditorOperations>());
  const [apisChanged] = useState(() => new EventTarget());
  const shown = useSyncExternalStore(list.subscribe, () => list.current);
  const { asked, dismiss } = useAsked();
  // Every text `t` gives while drawing follows a change of language at once,
  // and so does the direction of the chrome (right to left but in English).
  const interfaceLanguage = useSyncExternalStore(onLanguageChange, language);

  useEffect(() => {
    performance.mark("tessarel:mounted");
  }, []);

  // Settings and the palette are opened by window events from anywhere;
  // each opening has a key of its own, so a dialog that failed to draw is
  // tried again the next time it opens.
  const [settings, setSettings] = useState(SETTINGS_CLOSED);
  const [palette, setPalette] = useState<{ from: HTMLElement | null; key: number; text?: string } | null>(null);
  const openings = useRef(0);
  useEffect(() => {
    const onSettings = (e: Event) => {
      const request = readSettingsRequest((e as CustomEvent<unknown>).detail);
      setSettings((now) => nextSettings(now, request));
    };
    const onPalette = (e: Event) => {
      const detail = (e as CustomEvent<{ from?: unknown; text?: unknown } | null>).detail;
      const from = detail?.from;
      const text = typeof detail?.text === "string" ? detail.text : undefined;
      // Keys typed while it opens wait for its field; Escape calls it off.
      if (!document.querySelector(".palette-panel")) holdPaletteKeys(window, () => setPalette(null));
      setPalette((now) => (now ? null : { from: from instanceof HTMLElement ? from : null, key: ++openings.current, ...(text ? { text } : {}) }));
    };
    window.addEventListener(SETTINGS_EVENT, onSettings);
    window.addEventListener(PALETTE_EVENT, onPalette);
    return () => {
      window.removeEventListener(SETTINGS_EVENT, onSettings);
      window.removeEventListener(PALETTE_EVENT, onPalette);
    };
  }, []);
  // The find bar of the shown document opens and closes by a window event
  // (Ctrl+F and the command table's find functions); keys typed while it
  // is on its way go into its field.
  useEffect(() => {
    // One key press may reach both the key maps and the window's keys, and
    // each asks for the bar: within one task the bar toggles once.
    let toggled = false;
    const onFind = () => {
      const ops = apis.get(list.current.activeId);
      if (!ops || toggled) return;
      toggled = true;
      setTimeout(() => (toggled = false), 0);
      if (!ops.findOpen) holdKeysForFind(window);
      ops.openFind();
    };
    window.addEventListener(FIND_EVENT, onFind);
    return () => window.removeEventListener(FIND_EVENT, onFind);
  }, [apis, list]);
  const closeSettings = useCallback(() => setSettings(closedSettings), []);
  const defaultSettings = useCallback(
    (p: SettingsRegionProps) => (
      <PanePartsContext.Provider value={PANE_PARTS}>
        <SettingsDialog {...p} updateReady={BADGE_SOURCES_NOW.updateReady} jobs={BADGE_SOURCES_NOW.jobs} content={SETTINGS_CONTENT} />
      </PanePartsContext.Provider>
    ),
    [],
  );
  const closePalette = useCallback(() => setPalette(null), []);
  // The palette searches the window's registry as it is when it opens.
  const registryHost = useRef<RegistryHost | null>(null);
  const defaultPalette = useCallback(
    (p: { onClose: () => void; text?: string }) => <Palette {...p} hostNow={() => registryHost.current} />,
    [],
  );
  // The focus goes back where the palette was asked from, or to the editor.
  const paletteFrom = useRef<HTMLElement | null | undefined>(undefined);
  useEffect(() => {
    if (palette) {
      paletteFrom.current = palette.from;
      return;
    }
    if (paletteFrom.current === undefined) return;
    const from = paletteFrom.current;
    paletteFrom.current = undefined;
    if (from?.isConnected) from.focus({ preventScroll: true });
    else apis.get(list.current.activeId)?.view?.focus();
  }, [palette, apis, list]);

  // The toolbar follows the active document: its state, its operations as
  // they come, and the tabs.
  const toolbarHost = useMemo<ToolbarHost>(
    () => ({
      registryHost: () => registryHost.current,
      active: () => apis.get(list.current.activeId) ?? null,
      subscribe: (listener) => {
        let stopCore = () => {};
        let following: EditorOperations | null = null;
        const follow = () => {
          const ops = apis.get(list.current.activeId) ?? null;
          if (ops?.core !== following?.core) {
            stopCore();
            stopCore = ops?.core ? ops.core.subscribe(listener) : () => {};
          }
          following = ops;
          listener();
        };
        const stopList = list.subscribe(follow);
        apisChanged.addEventListener("change", follow);
        follow();
        return () => {
          stopList();
          apisChanged.removeEventListener("change", follow);
          stopCore();
        };
      },
      menuState: () => {
        const now = list.current;
        const doc = now.documents.find((d) => d.id === now.activeId);
        return {
          documents: now.documents.length,
          sideBySide: !!now.pair,
          notesSide: stored(storage, noteSideKey) ?? "auto",
          saved: !!doc?.path,
          dirty: !!doc?.dirty,
        };
      },
    }),
    [apis, list, apisChanged, storage],
  );

  // The window is named after the shown document (the native side takes
  // the page's title for the window's). Set in the same commit as the tab's
  // name, so nothing reading the page sees one without the other.
  const title = windowTitle(shown.documents.find((d) => d.id === shown.activeId));
  useLayoutEffect(() => {
    document.title = title;
  }, [title]);

  // The zoom's gestures and re-fitting on resize, for the whole page.
  const zoom = pageZoom();
  useEffect(() => startZoomInputs(zoom, native.isDesktop ? native.listenNative : null), [zoom, native]);

  // The session is read and opened before anything writes it, so a start
  // never overwrites the files of the last run before opening them; from
  // then on every change of the tabs, the shown one or the pair is kept.
  useEffect(() => {
    if (!native.isDesktop || !storage) return;
    const setting = onStartChoice(storage);
    if (setting === "last") {
      const session = readSession(storage.getItem(SESSION_KEY));
      if (session) list.restoreSession(session);
    }
    let written: string | null | undefined;
    const write = () => {
      const now = list.current;
      const session = sessionOf({ paths: list.paths(), activeId: now.activeId, pair: now.pair });
      const text = session ? JSON.stringify(session) : null;
      if (text === written) return;
      written = text;
      try {
        if (text === null) storage.removeItem(SESSION_KEY);
        else storage.setItem(SESSION_KEY, text);
      } catch {
        // A full or refused storage keeps the last session it had.
      }
    };
    write();
    return list.subscribe(write);
  }, [native, storage, list]);

  // The native side publishes the files that are open, for outside programs
  // that must not write them behind the editor's back.
  useEffect(() => {
    if (!native.isDesktop) return;
    let held = "";
    const hold = () => {
      const paths = list.current.documents.map((d) => d.path).filter((p): p is string => !!p);
      const key = paths.join("\0");
      if (key === held) return;
      held = key;
      void native.invoke("hold_files", { paths }).catch(() => {});
    };
    hold();
    return list.subscribe(hold);
  }, [native, list]);

  // An outside agent's requests about the open documents, from the agent
  // mailbox: each names a document by its path, matched exactly.
  useEffect(() => {
    if (!native.isDesktop) return;
    return installAgentBridge((path) => {
      const open = list.current.documents.find((d) => d.path === path);
      const ops = open ? apis.get(open.id) : undefined;
      if (!ops || typeof ops.applyAgentEdit !== "function") return null;
      return { view: ops.view, applyAgentEdit: ops.applyAgentEdit as AgentTarget["applyAgentEdit"] };
    }, native);
  }, [native, list, apis]);

  const openPath = useCallback((path: string) => openLaunchPath(path, (p) => list.open(p)), [list]);

  // A chapter's head opens its file (its path taken from its master's
  // folder, under the chapter rules), and the panels open the files they
  // list, each in a tab.
  useEffect(() => setChildOpener(openPath), [openPath]);
  useEffect(() => {
    const onChapter = (e: Event) => {
      const detail = (e as CustomEvent<{ path?: unknown; from?: unknown } | null>).detail;
      if (typeof detail?.path !== "string" || !detail.path) return;
      const from = detail.from instanceof Node ? detail.from : null;
      const master = [...apis.values()].find((ops) => from && ops.view?.dom.contains(from)) ?? apis.get(list.current.activeId);
      void openChapterFile(detail.path, { masterPath: master?.filePath ?? null, ask: askTwoWays, notify: (text) => toast(text, "error") });
    };
    const onPath = (e: Event) => {
      const path = (e as CustomEvent<{ path?: unknown } | null>).detail?.path;
      if (typeof path === "string" && path) openPath(path);
    };
    window.addEventListener(OPEN_CHAPTER_EVENT, onChapter);
    window.addEventListener(OPEN_PATH_EVENT, onPath);
    return () => {
      window.removeEventListener(OPEN_CHAPTER_EVENT, onChapter);
      window.removeEventListener(OPEN_PATH_EVENT, onPath);
    };
  }, [apis, list, openPath]);
  const [sideSlot, setSideSlot] = useState<HTMLElement | null>(null);

  // Menus and keys elsewhere ask for the side-by-side view by a window event.
  useEffect(() => {
    const onSideBySide = (e: Event) => {
      const how = (e as CustomEvent<{ how?: string } | null>).detail?.how;
      if (how === "one" || how === "toggle") list.separate();
      else if (how === "swap") list.swapSides();
    };
    window.addEventListener(SIDE_BY_SIDE_EVENT, onSideBySide);
    return () => window.removeEventListener(SIDE_BY_SIDE_EVENT, onSideBySide);
  }, [list]);

  // Closing one tab asks about its unsaved changes first.
  const closeTab = useCallback(async (id: string): Promise<void> => {
    const doc = list.current.documents.find((d) => d.id === id);
    if (!doc) return;
    const ops = apis.get(id);
    const dirty = list.unsaved().some((d) => d.id === id);
    if (dirty) list.show(id);
    await settleTabClose(
      {
        name: doc.name,
        dirty,
        save: async () => (ops ? ops.save() : false),
        forgetCopy: async () => {
          await ops?.discardUnsaved();
        },
        remove: () => list.remove(id),
      },
      askAboutUnsaved,
    );
  }, [list, apis]);
  useEffect(() => watchLaunchFiles(openPath, tellLaunchFileMissing), [watchLaunchFiles, openPath]);

  // The window's keys (tabs, files, zoom, fullscreen) act on the shown
  // document, wherever the focus is, after the key maps and the editor.
  const pick = useRef(pickOpenPath);
  pick.current = pickOpenPath;

  // The steps the command table hands on: first what the window serves in
  // the palette's place, then the tab calls of the documents side, and last
  // the answer to a step nobody served.
  useEffect(() => {
    const keys = windowKeyHost({
      list, apis, zoom: zoom.panes, closeTab, pickOpenPath: () => pick.current(), mac: keyPlatform() === "mac", startsUserBinding,
    });
    const host = { list, apis, zoom: zoom.panes, pickOpenPath: () => pick.current(), closeTab, keyAction: (a: GlobalKeyAction) => keys.act(a) };
    registryHost.current = registryHostOf(host);
    const stopActions = serveActionSteps(host);
    const stopDocuments = serveDocumentSteps(host);
    const stopChanges = serveChangeSteps(() => apis.get(list.current.activeId)?.view ?? null);
    const stopUnserved = serveUnservedSteps();
    return () => {
      stopUnserved();
      stopChanges();
      stopDocuments();
      stopActions();
    };
  }, [list, apis, zoom, closeTab]);
  useEffect(
    () =>
      installGlobalKeys(
        window,
        windowKeyHost({
          list,
          apis,
          zoom: zoom.panes,
          closeTab,
          pickOpenPath: () => pick.current(),
          mac: keyPlatform() === "mac",
          startsUserBinding,
        }),
      ),
    [list, apis, zoom, closeTab],
  );

  // The page behaves as an application: its own field menus and undo, no
  // browser keys, and dropped files to the drop path, which opens dropped
  // documents through the drop target.
  useEffect(() => {
    const platform = keyPlatform();
    const activeView = () => apis.get(list.current.activeId)?.view ?? undefined;
    const stopHandlers = installPageHandlers(window, { desktop: native.isDesktop, platform, activeView });
    const stopUndo = installFieldUndo(window, { mac: platform === "mac" });
    const stopPaneFocus = installPaneFocus(window);
    const stopPath = setDropPath(documentDropPath((drop) => dropTarget({ list, apis, native, closeTab }, drop)));
    const stopDrops = watchWindowDrops(native, document.body, (paths, position) => {
      const path = dropPath();
      if (!path) return;
      void Promise.resolve(path({ sources: paths.map((p) => ({ name: fileNameOf(p), path: p })), position, view: activeView() })).catch((e) =>
        console.error(e),
      );
    });
    return () => {
      stopDrops();
      stopPath();
      stopUndo();
      stopPaneFocus();
      stopHandlers();
    };
  }, [native, list, apis, closeTab]);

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
          unsavedNames: () => list.unsaved().map((d) => d.name),
          saveAll: async () => {
            let all = true;
            for (const d of list.unsaved()) {
              const ops = apis.get(d.id);
              // A failed save tells the user itself.
              if (!ops || !(await ops.save().catch(() => false))) all = false;
            }
            return all;
          },
          discardAll: async () => {
            const dirty = list.unsaved();
            await Promise.all(dirty.map((d) => apis.get(d.id)?.discardUnsaved().catch(() => {})));
          },
        },
        askAboutUnsaved,
      ),
    [native, list, apis],
  );

  // The regions that follow the documents by subscribing to them are kept
  // from one drawing to the next: a change of a document's name or unsaved
  // mark draws the tabs and the title again, not the toolbar, the status bar
  // and Settings, which the first change of a document held up its key for.
  // Each is drawn again in a new interface language, as everything is.
  const toolbar = useMemo(() => regions.toolbar ?? <Toolbar host={toolbarHost} />, [regions.toolbar, toolbarHost, interfaceLanguage]);
  const rtl = interfaceLanguage !== "en";
  const statusBar = useMemo(
    () => (
      <StatusBar host={toolbarHost} zoom={<ZoomBar panes={zoom.panes} rtl={rtl} />}>
        {regions.statusBar}
      </StatusBar>
    ),
    [toolbarHost, zoom.panes, rtl, regions.statusBar, interfaceLanguage],
  );
  const settingsRegion = useMemo(
    () => (regions.settings ?? defaultSettings)({ open: settings.open, pane: settings.pane, from: settings.from, request: settings.request, onClose: closeSettings }),
    [regions.settings, defaultSettings, settings, closeSettings, interfaceLanguage],
  );
  const paletteRegion = useMemo(
    () => palette && (regions.palette ?? defaultPalette)({ onClose: closePalette, ...(palette.text ? { text: palette.text } : {}) }),
    [palette, regions.palette, defaultPalette, closePalette, interfaceLanguage],
  );

  // The regions in their fixed order, each in a boundary of its own, so a
  // part that fails to draw takes only itself down.
  return (
    <ErrorBoundary part="Tessarel" whole>
      {/* The frame: the chrome is positioned against `.app` and lies over
          the row of the rail, the side panel and the document panes. */}
      <main id="tessarel-app" className="app">
        <ErrorBoundary part={t("The toolbar")}>{toolbar}</ErrorBoundary>
        <div className="body" ref={setSideSlot}>
          <ErrorBoundary part={t("The side panel")}>{regions.sidePanel}</ErrorBoundary>
          <div className="document-area" data-split={shown.pair ? "pair" : undefined}>
            {shown.documents.map((d) => (
              <OpenDocumentView
                key={d.id}
                native={native}
                id={d.id}
                shown={d.id === shown.activeId || (!!shown.pair?.includes(shown.activeId) && shown.pair.includes(d.id))}
                active={d.id === shown.activeId}
                list={list}
                apis={apis}
                store={store}
                restored={d.restored}
                sample={d.sample === true}
                sideSlot={regions.sidePanel ? null : sideSlot}
                apisChanged={apisChanged}
              />
            ))}
          </div>
        </div>
        {/* Shown for a single document too: its tab carries its name and its
            unsaved mark, and there is no start panel that would stand alone. */}
        <TabBar
          documents={shown.documents}
          activeId={shown.activeId}
          pair={shown.pair}
          onActivate={(id) => list.show(id)}
          onClose={closeTab}
          onReorder={(id, index) => list.reorder(id, index)}
        />
        <ErrorBoundary part={t("The status bar")}>
          {statusBar}
        </ErrorBoundary>
        <NoticeStack openings={pageOpenings()} />
        <ReportCard />
        <RecoveryDialog store={store} onBringBack={bringBack} />
        <KeyHintBox />
        <AskCard ask={asked} onCancel={dismiss} />
        <ContextMenuView />
        {/* Drawn for the whole run, open or not: the section shown last survives. */}
        <ErrorBoundary part={t("Settings")} dialog onClose={closeSettings} openKey={settings.opening}>
          {settingsRegion}
        </ErrorBoundary>
        <ErrorBoundary part={t("The command palette")} dialog onClose={closePalette} openKey={palette?.key}>
          {paletteRegion}
        </ErrorBoundary>
      </main>
    </ErrorBoundary>
  );
}
