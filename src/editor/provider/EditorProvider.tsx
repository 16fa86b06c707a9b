import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, useSyncExternalStore, type ReactNode } from "react";
import type { MarkType, Node as PMNode } from "prosemirror-model";
import {
  changeCase, clearFormatting, colorInFormula, markInFormula, setFontSize, setMarkAttrs, setTextColor, toggleMarkCommand, type CaseChange,
} from "../formatting";
import { clearBookmarks, goToBookmark, linkAt, removeLink, revealPosition, scrollToPos, scrollerOf, setBookmark, setLink, askForLink, type LinkSpan } from "../navigation";
import { characterInFormula, specialCharacters } from "../formatting/specialCharacters";
import { TextSelection, type Command, type EditorState } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { newBlankDocument, readStoredDocument } from "../document/storedDocument";
import { EditorCore } from "../editing/editorCore";
import { afterPaint } from "../responsiveness/idle";
import type { OperationName } from "./operations";
import { runInView } from "../editing/runCommand";
import { readUnreadSelection } from "../editing/unreadSelection";
import { leanDecorationLookups } from "../editing/decorationLookups";
import { caretOffSelectedFormula } from "../formulas/insertAtCaret";
import { insertDisplayFormula, insertInlineFormula, setEquationStyle, toggleFormulaDisplay } from "../formulas/formulaCommands";
import { caretToFormulaStart } from "../formulas/formulaTarget";
import { matrixEnvironments } from "../mathcore/styles";
import { matrixLatex } from "../mathcore/matrixLatex";
import { activeFormula } from "../mathcore/surface/MathCore";
import type { StatusSnapshot } from "../editing/snapshot";
import type { OutlineEntry } from "../document/outline";
import { DocumentFiles, type DocumentFilesEnv, type FileNotice, type ForeignReaders, type GivenFile } from "../files/documentFiles";
import type { RecentFile } from "../files/recent";
import type { VersionEntry } from "../document/tsrlFile";
import { toast } from "../notices/notices";
import { language, onLanguageChange, t } from "../language/uiLanguage";
import {
  insertBibliography, insertCitation, insertRef, setCiteStyle, setRefKind, toggleCitationKind, type RefKind,
} from "../document/referenceCommands";
import { referenceText } from "../document/referenceTexts";
import { contentsEntryRefusal, setContentsEntry, setContentsEntryLayout } from "../document/contentsEntries";
import { canReachFiles } from "../files/fileOps";
import { noRecoveryStore, type RecoveryStore } from "../files/recoveryStore";
import { pageAutosave, type AutosaveSource } from "../files/autosaveSetting";
import { startAutosave, type Autosave } from "../files/autosave";
import { fitFormulaLines } from "../formulas/formulaLines";
import { displayAtCaret, goToLabel, setLabel, toggleEquationLineNumber, toggleEquationNumber } from "../formulas/equationCommands";
import { formulaSpacingEvent, newDocumentSpacing } from "../formulas/lineSpacingDialog";
import { closedFindBar, findOperations, selectionText, type FindBarState, type FindOperations } from "../find";
import { keepReactSelectionOff } from "./reactSelection";
import { keepScrollAnchoringOff } from "./scrollAnchoring";

/// The marks `toggleMark` switches.
export type ToggleableMark = "strong" | "em" | "underline" | "highlight" | "strikeout" | "noun";

/// The operations the editor context itself owns, with the status snapshot.
export interface ContextOperations extends FindOperations {
  docId: string;
  docNonce: number;
  snapshot: StatusSnapshot;
  dirty: boolean;
  filePath: string | null;
  fileName: string;
  readOnly: boolean;
  /// The view commands run against: the one that last had the focus.
  view: EditorView | null;
  /// Creates the main view in the element once; with nothing, destroys it.
  mount(el: HTMLElement | null): void;
  /// Adds a second view on the same state (only beside one view); with nothing, removes it.
  mountSplit(el: HTMLElement | null): void;
  setReadOnly(on: boolean): void;
  /// Returns a function that later puts the selection back, only while the
  /// document is unchanged and the selection has moved.
  holdSelection(): () => void;
  /// Clamps both ends to the document, selects the range, focuses the
  /// editor unless asked not to, and reveals `at` (the range's start when
  /// absent) from the scroll position it has.
  revealRange(from: number, to: number, keepFocus?: boolean, at?: number): void;
  /// Brings a position into view smoothly, as every jump does.
  revealPosition(pos: number, scrollTop?: number): void;
  /// The document's top-level headings, as the status snapshot last had
  /// them: the same list while no heading, numbering or heading place changes.
  outline: readonly OutlineEntry[];
  /// The position of the heading at or before the selection, or null before the first.
  activeHeadingPos: number | null;
  /// Scrolls the pane so that the node at `pos` stands at its top (below
  /// the status strip), then, unless `select` is false, selects it.
  scrollToPos(pos: number, select?: boolean): void;
  /// Changes the case of the selection or of the word at the caret.
  changeCase(how: CaseChange): boolean;
  /// Clears the formatting marks of the selection (the stored marks at a caret).
  clearFormatting(): boolean;
  /// Sets the size: a name or points, "increase", "decrease", "default" or "normal".
  setFontSize(size: string): boolean;
  /// Sets the family: roman (no mark), sans or typewriter.
  setFontFamily(family: "roman" | "sans" | "typewriter"): boolean;
  /// Sets the text colour word-aware, or takes it off; in an open formula, wraps its selection.
  setTextColor(color: string | null): boolean;
  /// Asks for a link's address in the link bar.
  insertLink(): boolean;
  /// The link at the caret or across the selection.
  linkAt(): LinkSpan | null;
  /// Links the caret's link or the selection to an address (inserting it when there is nothing to link).
  setLink(address: string): boolean;
  /// Removes the link at the caret or the selection.
  removeLink(): boolean;
  /// Sets bookmark n at the selection, or removes it when it is in the same block.
  setBookmark(n: number): boolean;
  /// Empties the bookmarks; false when none of 1–9 is set.
  clearBookmarks(): boolean;
  /// To bookmark n, revealed; false when it is not set.
  goToBookmark(n: number): boolean;
  /// Inserts a special character by name.
  insertSpecialChar(name: string): boolean;
  /// Inserts a text at the caret (after a selected whole formula).
  insertCharacter(text: string): boolean;
  selectedText(): string;
  toggleMark(mark: ToggleableMark): boolean;
  /// Replaces the document with a new blank one and forgets the path and name.
  newDoc(): void;
  /// Records the document as saved (the current one when absent), with its path when given.
  markSaved(doc?: PMNode, path?: string | null): void;
  /// Opens a document from `path`, from `given` content, or from a file the
  /// user picks; answers whether it opened.
  openFile(path?: string | null, fresh?: boolean, given?: GivenFile, markClean?: boolean): Promise<boolean>;
  /// Saves to the path, or asks for one; answers whether it was written.
  save(quiet?: boolean): Promise<boolean>;
  /// Asks for a place and saves there (a download in a browser).
  saveAs(): Promise<boolean>;
  /// Opens the saved file again; only while there is a path.
  revertToSaved(): Promise<boolean>;
  /// Renames the document's file; answers whether it was renamed.
  renameDocument(name: string): Promise<boolean>;
  /// Sets the name shown while there is no path; an empty name clears it.
  nameAs(name: string): void;
  /// The document packed as a whole file text with its versions and bin.
  fileText(): string;
  /// The recent files, newest first.
  recent: readonly RecentFile[];
  /// Forgets one recent file, or all of them without a path.
  forgetRecent(path?: string): void;
  /// The kept versions, as read from the file.
  versions: readonly VersionEntry[];
  /// The bin of deleted versions, as read from the file.
  deletedVersions: readonly VersionEntry[];
  /// The file side behind these operations.
  files: DocumentFiles;
  /// Runs any editor command under the run-command rule; for the areas that fill in their operations.
  run(command: Command): boolean;
  /// Runs a command inserting a node at the caret: a selected formula is
  /// never replaced, the caret moving past it first; false when nothing is inserted.
  runInsert(command: Command): boolean;
  /// Stops keeping recovery copies of this document and forgets its copy:
  /// the user discarded its changes.
  discardUnsaved(): Promise<void>;
  /// The core behind the context, for the areas that fill in their operations.
  core: EditorCore;
  /// Inserts a citation of the comma-separated keys at the caret.
  insertCitation(keys: string): boolean;
  /// Switches the citation at or just before the caret between parenthetical and textual.
  toggleCitationKind(): boolean;
  setCiteStyle(style: "numeric" | "authoryear"): boolean;
  /// Selects the bibliography block, or inserts one at the end of the document.
  insertBibliography(): boolean;
  /// Inserts a reference to a label at the caret.
  insertRef(target: string, kind?: RefKind): boolean;
  /// Changes the kind of the reference at the caret.
  setRefKind(kind: RefKind): boolean;
  /// Inserts an empty formula at the caret (displayed when asked) and
  /// enters it; with a text selection and no `display`, the selection becomes
  /// the formula when it reads as one.
  insertMath(display?: boolean): boolean;
  /// Inserts a matrix of `rows` × `columns` empty cells (each 1 to 30) in
  /// `environment` (`pmatrix` when absent): into the formula being edited,
  /// around its selection, else as a new displayed formula.
  insertMatrix(rows: number, columns: number, environment?: string): boolean;
  /// Turns the formula at the caret from inline to displayed or back.
  toggleMathDisplay(): boolean;
  /// Sets the equation style (a key of the styles table) of the displayed
  /// formula at the caret; an inline one becomes displayed in that style;
  /// with no formula, a new displayed formula in that style (not for
  /// `simple`). The caret enters at the start.
  setMathEnvironment(style: string): boolean;
  /// Sets the selected contents entry's text, or inserts one at the caret (saying where one can go when it cannot).
  setContentsEntry(text: string): boolean;
  /// Changes the level of the contents entry at a position.
  setContentsEntryLayout(pos: number, level: string): boolean;
  /// "Number equation": switches the number of the displayed formula at the caret.
  toggleEquationNumber(): boolean;
  /// "Number this line": switches the number of one row (the open formula's
  /// caret row when not given) of the displayed formula at the caret.
  toggleEquationLineNumber(row?: number | null): boolean;
  /// Sets (or, when blank, clears) the label of the formula, heading or float at the caret.
  setLabel(text: string): boolean;
  /// Moves the caret into the thing that carries the label.
  gotoLabel(label: string): boolean;
  /// Opens the "Line spacing" dialog on the formula at `at` (the one at the
  /// caret when absent; the document's spacing when there is none).
  askFormulaSpacing(at?: number | null): void;
  /// "Fit the lines to the page": the displayed formula at the caret has its
  /// lines made (again) for the column; a notice says when nothing changes.
  fitFormulaLines(): Promise<boolean>;
}

function pageStorage(): Storage | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

/// A new blank document, with the spacing of formula lines kept for new documents.
function blankDocument(): PMNode {
  return newBlankDocument({ mathRowGap: newDocumentSpacing(pageStorage()) ?? undefined });
}

/// The operations object: the context's own, and those other areas fill in.
export type EditorOperations = ContextOperations & Partial<Record<Exclude<OperationName, keyof ContextOperations>, unknown>>;

/// A message for the user, shown by whoever holds the context.
export type Notice = FileNotice;

/// An unsaved document to bring back: its stored form, path or display name,
/// and whether it had been saved as it is.
export interface RestoredDocument {
  doc: unknown;
  path?: string | null;
  name?: string | null;
  clean?: boolean;
}

/// Props of one editor context.
export interface EditorProviderProps {
  docId: string;
  /// Whether the views start read-only.
  readOnly?: boolean;
  /// The first document; a new blank one when absent, or the sample.
  initialDoc?: PMNode;
  /// The tab starts with the built-in sample document: the state that
  /// `createState` makes when it is given no document. Without `createState`
  /// it starts blank like any other.
  sample?: boolean;
  /// Makes the editor state of a document with the editor's plugins (of
  /// the sample when given none); the core's own few plugins when absent.
  createState?: (doc?: PMNode) => EditorState;
  /// Called with the operations object whenever it changes, and with nothing when the context goes.
  onApi?(ops: EditorOperations | null): void;
  /// Called whenever the path, name or dirtiness changes.
  onState?(state: { path: string | null; name: string; dirty: boolean }): void;
  /// An unsaved document to bring back, once.
  restore?: RestoredDocument | null;
  /// Shows a message to the user; the page's notices when absent.
  onNotice?(notice: Notice): void;
  /// A path to open once (per distinct value).
  openAt?: string | null;
  /// Opens `openAt` as a new document (a template).
  openAsTemplate?: boolean;
  /// The readers of documents of other formats.
  readers?: ForeignReaders;
  /// Asks the user to choose between two answers while a file opens (a
  /// LyX document's look, a PDF's source beside it); where absent, nothing
  /// is asked and the file opens as it is.
  ask?: DocumentFilesEnv["ask"];
  /// Where copies of unsaved work are kept; none are kept when absent.
  recoveryStore?: RecoveryStore;
  /// The autosave setting the timer follows; the page's when absent.
  autosave?: AutosaveSource;
  /// Operations other areas fill in, given the context's own.
  extend?(own: ContextOperations): Partial<EditorOperations>;
  children?: ReactNode;
}

const EditorContext = createContext<EditorOperations | null>(null);

/// Gives children an operations object already made, as for the second view of a split.
export const EditorOperationsProvider = EditorContext.Provider;

/// The operations object of the nearest editor context.
/// Throws "useEditor must be used within <EditorProvider>" outside one.
export function useEditor(): EditorOperations {
  const ops = useContext(EditorContext);
  if (!ops) throw new Error("useEditor must be used within <EditorProvider>");
  return ops;
}

const untitled = "Untitled";

function pageNotice(notice: Notice): void {
  toast(notice.text, notice.kind, notice.action);
}

function editableAttributes(): Record<string, string> {
  // Autocorrection, capitalisation and writing suggestions would change a
  // formula or a name behind the writer's back.
  return { autocorrect: "off", autocapitalize: "off", writingsuggestions: "false", spellcheck: "false" };
}

/// One open document's editor context: owns the core, its views and the
/// operations object; holds no document state of its own beyond the core.
export function EditorProvider(props: EditorProviderProps) {
  const { docId, onApi, onState, onNotice, extend, children, restore, openAt, openAsTemplate } = props;
  const [core] = useState(() => {
    const startsAsSample = props.sample === true && props.createState !== undefined && props.initialDoc === undefined;
    return new EditorCore({ doc: startsAsSample ? undefined : props.initialDoc ?? blankDocument(), createState: props.createState });
  });
  const views = useRef<EditorView[]>([]);
  const focused = useRef<EditorView | null>(null);
  const [readOnly, setReadOnlyState] = useState(props.readOnly ?? false);
  const readOnlyRef = useRef(readOnly);
  const restored = useRef(false);
  // The latest props the file side reads, so it is made once.
  const live = useRef({ onNotice, readers: props.readers, ask: props.ask });
  live.current = { onNotice, readers: props.readers, ask: props.ask };
  const [files] = useState(() => new DocumentFiles(core, {
    docId,
    notify: (n) => (live.current.onNotice ?? pageNotice)(n),
    get readers() {
      return live.current.readers;
    },
    get ask() {
      return live.current.ask;
    },
    focusEditor: () => {
      const v = focused.current ?? views.current[0];
      const active = typeof document === "undefined" ? null : document.activeElement;
      if (v && (!active || active === document.body)) v.focus();
    },
  }));
  // One autosave timer for the context's life; a document brought back
  // from a copy starts with that copy in the store.
  const autosave = useRef<Autosave | null>(null);
  const recoveryStore = props.recoveryStore ?? noRecoveryStore;
  const autosaveSource = props.autosave ?? pageAutosave;
  const broughtBack = restore != null;
  useEffect(() => {
    const timer = startAutosave({ id: docId, core, files }, {
      store: recoveryStore,
      setting: autosaveSource,
      canSaveFiles: canReachFiles(),
      copyExists: broughtBack,
    });
    autosave.current = timer;
    return () => {
      timer.stop();
      if (autosave.current === timer) autosave.current = null;
    };
  }, [docId, core, files, recoveryStore, autosaveSource, broughtBack]);
  const [filesVersion, setFilesVersion] = useState(0);
  useEffect(() => files.subscribe(() => setFilesVersion((n) => n + 1)), [files]);
  const filePath = files.filePath;
  const openedAt = useRef<string | null>(null);
  useEffect(() => {
    if (!openAt || openedAt.current === openAt) return;
    openedAt.current = openAt;
    void files.openFile(openAt, openAsTemplate ?? false);
  }, [openAt, openAsTemplate, files]);

  useEffect(() => {
    if (!restore || restored.current) return;
    restored.current = true;
    const read = readStoredDocument(restore.doc);
    if (!read.ok) {
      (onNotice ?? pageNotice)({ kind: "error", text: t("That unsaved document could not be read back") });
      return;
    }
    core.replaceDocument(read.doc, !restore.clean);
    files.place(restore.path ?? null, restore.name && restore.name !== untitled ? restore.name : null);
  }, [restore, core, files]);
  const [mounted, setMounted] = useState(0);
  const [findBar, setFindBar] = useState<FindBarState>(closedFindBar);
  // The operations carry texts in the interface language (the name of a
  // document without one), so they are made again when it changes.
  const interfaceLanguage = useSyncExternalStore(onLanguageChange, language);

  // The unsaved mark follows the change that made it once that change's
  // frame is drawn: the first key of a change would otherwise wait in its
  // own frame for everything that reads these operations (the toolbar, the
  // status bar, the tab, the title) to be drawn again. Everything else
  // shows at once.
  const version = useSyncExternalStore(
    useCallback((notify: () => void) => {
      let waiting: (() => void) | null = null;
      const stop = core.subscribe((e) => {
        if (e === "state") return;
        if (e === "dirty") {
          waiting ??= afterPaint(() => {
            waiting = null;
            notify();
          });
          return;
        }
        waiting?.();
        waiting = null;
        notify();
      });
      return () => {
        waiting?.();
        stop();
      };
    }, [core]),
    () => `${core.docNonce}:${core.dirty}:${snapshotId(core.snapshot)}`,
  );

  // The views read the direction in their attributes; tell them when it turns.
  useEffect(() => core.subscribe((e) => {
    if (e === "direction") for (const v of views.current) v.setProps({});
  }), [core]);

  useEffect(() => () => {
    for (const v of views.current) v.destroy();
    views.current = [];
    core.destroy();
  }, [core]);

  const makeView = useCallback((el: HTMLElement): EditorView => {
    leanDecorationLookups();
    const view: EditorView = new EditorView(el, {
      state: core.state,
      editable: () => !readOnlyRef.current,
      attributes: () => ({ ...editableAttributes(), dir: core.direction, style: `direction: ${core.direction}` }),
      dispatchTransaction: (tr) => core.apply(tr),
      handleKeyDown: readUnreadSelection,
      handleDOMEvents: {
        focus: () => {
          focused.current = view;
          return false;
        },
      },
    });
    keepReactSelectionOff(view.dom);
    keepScrollAnchoringOff(view.dom);
    const detach = core.attach(view);
    const destroy = view.destroy.bind(view);
    view.destroy = () => {
      detach();
      destroy();
    };
    return view;
  }, [core]);

  // Stable across renders, so a ref callback using them is not called again
  // (and the view rebuilt) on every render.
  const mount = useCallback((el: HTMLElement | null) => {
    if (el) {
      if (views.current.length > 0) return;
      views.current = [makeView(el)];
    } else {
      if (views.current.length === 0) return;
      const [main, ...rest] = views.current;
      main.destroy();
      views.current = rest;
      if (focused.current === main) focused.current = rest[0] ?? null;
    }
    setMounted((n) => n + 1);
  }, [makeView]);

  const mountSplit = useCallback((el: HTMLElement | null) => {
    if (el) {
      if (views.current.length !== 1) return;
      views.current = [views.current[0], makeView(el)];
    } else {
      if (views.current.length !== 2) return;
      const second = views.current[1];
      second.destroy();
      views.current = [views.current[0]];
      if (focused.current === second) focused.current = views.current[0];
    }
    setMounted((n) => n + 1);
  }, [makeView]);

  const own = useMemo<ContextOperations>(() => {
    const current = () => focused.current ?? views.current[0] ?? null;
    const run = (command: Command) => runInView(core, current(), command);
    // The formula being edited in one of this context's views, if any.
    const openFormula = () => {
      const active = activeFormula();
      return active && views.current.some((v) => v.dom.contains(active.element)) ? active : null;
    };
    const insert = (command: Command) => {
      const move = caretOffSelectedFormula(core.state);
      if (move === "blocked") return false;
      if (move) core.apply(move);
      return run(command);
    };
    const insertText = (text: string) =>
      insert((state, dispatch) => {
        if (!state.selection.$from.parent.inlineContent) return false;
        if (dispatch) dispatch(state.tr.insertText(text).scrollIntoView());
        return true;
      });
    const find = findOperations({
      state: () => core.state,
      view: current,
      run: (command, focus) => (focus ? run(command) : core.runCommand(command, current() ?? undefined)),
      readOnly: () => readOnlyRef.current,
      bar: findBar,
      setBar: setFindBar,
    });
    return {
      ...find,
      core,
      docId,
      docNonce: core.docNonce,
      snapshot: core.snapshot,
      dirty: core.dirty,
      filePath,
      fileName: files.fileName,
      readOnly,
      view: current(),
      mount,
      mountSplit,
      setReadOnly(on) {
        readOnlyRef.current = on;
        setReadOnlyState(on);
        for (const v of views.current) v.setProps({});
        const v = current();
        if (on) (v?.dom as HTMLElement | undefined)?.blur();
        else v?.focus();
      },
      holdSelection() {
        const doc = core.state.doc;
        const sel = core.state.selection;
        return () => {
          if (core.state.doc === doc && !core.state.selection.eq(sel)) core.apply(core.state.tr.setSelection(sel));
        };
      },
      revealRange(from, to, keepFocus = false, at) {
        const size = core.state.doc.content.size;
        const clamp = (n: number) => Math.max(0, Math.min(size, n));
        const view = current();
        const scrollTop = view ? scrollerOf(view).scrollTop : undefined;
        const tr = core.state.tr.setSelection(TextSelection.create(core.state.doc, clamp(from), clamp(to)));
        core.apply(tr);
        if (!keepFocus) view?.focus();
        if (view) revealPosition(view, clamp(at ?? from), scrollTop);
      },
      revealPosition(pos, scrollTop) {
        const view = current();
        if (view) revealPosition(view, pos, scrollTop);
      },
      outline: core.snapshot.outline,
      activeHeadingPos: core.snapshot.activeHeadingPos,
      scrollToPos(pos, select = true) {
        const view = current();
        if (view) scrollToPos(view, pos, select);
      },
      changeCase: (how) => run(changeCase(how)),
      clearFormatting: () => run(clearFormatting),
      setFontSize: (size) => run(setFontSize(size)),
      setFontFamily: (family) => run(setMarkAttrs(schema.marks.family, family === "roman" ? null : { family })),
      setTextColor(color) {
        const formula = openFormula();
        if (formula) return colorInFormula(formula, color);
        return run(setTextColor(color));
      },
      insertLink: () => run(askForLink),
      linkAt: () => linkAt(core.state),
      setLink: (address) => run(setLink(address)),
      removeLink: () => run(removeLink),
      setBookmark: (n) => run(setBookmark(n)),
      clearBookmarks: () => run(clearBookmarks),
      goToBookmark(n) {
        if (!run(goToBookmark(n))) return false;
        const view = current();
        if (view) revealPosition(view, core.state.selection.head);
        return true;
      },
      insertSpecialChar(name) {
        const formula = openFormula();
        const ch = formula ? characterInFormula(name) : specialCharacters.get(name);
        if (ch === undefined) return false;
        return formula ? formula.executeCommand(["insert", ch]) !== false : insertText(ch);
      },
      insertCharacter: (text) => text !== "" && insertText(text),
      selectedText() {
        const { from, to } = core.state.selection;
        return selectionText(core.state.doc, from, to);
      },
      toggleMark(mark) {
        const formula = openFormula();
        if (formula && markInFormula(formula, mark)) return true;
        const type: MarkType | undefined = schema.marks[mark];
        return type ? run(toggleMarkCommand(type)) : false;
      },
      newDoc() {
        files.forgetAll();
        core.replaceDocument(blankDocument());
      },
      markSaved: (doc, path) => files.markSaved(doc, path),
      openFile: (path, fresh, given, markClean) => files.openFile(path, fresh, given, markClean),
      save: (quiet) => files.save(quiet),
      saveAs: () => files.saveAs(),
      revertToSaved: () => files.revertToSaved(),
      renameDocument: (name) => files.renameDocument(name),
      nameAs: (name) => files.nameAs(name),
      fileText: () => files.fileText(),
      recent: files.recent,
      forgetRecent: (path) => files.forgetRecent(path),
      versions: files.versions,
      deletedVersions: files.deletedVersions,
      files,
      discardUnsaved: async () => {
        await autosave.current?.discard();
      },
      run,
      runInsert: insert,
      insertCitation: (keys) => insert(insertCitation(keys)),
      toggleCitationKind() {
        if (run(toggleCitationKind)) return true;
        (live.current.onNotice ?? pageNotice)({ kind: "info", text: referenceText("noCitation") });
        return false;
      },
      setCiteStyle: (style) => run(setCiteStyle(style)),
      insertBibliography: () => run(insertBibliography),
      insertRef: (target, kind) => insert(insertRef(target, kind)),
      setRefKind: (kind) => run(setRefKind(kind)),
      setContentsEntry(text) {
        const refusal = contentsEntryRefusal(core.state);
        if (refusal) {
          (live.current.onNotice ?? pageNotice)({ kind: "info", text: refusal });
          return false;
        }
        return run(setContentsEntry(text));
      },
      setContentsEntryLayout: (pos, level) => run(setContentsEntryLayout(pos, level)),
      toggleEquationNumber: () => run(toggleEquationNumber),
      toggleEquationLineNumber(row) {
        const line = row ?? activeFormula()?.caretLine() ?? -1;
        return run(toggleEquationLineNumber(line >= 0 ? line : null));
      },
      setLabel: (text) => run(setLabel(text)),
      gotoLabel: (label) => run(goToLabel(label)),
      fitFormulaLines() {
        const view = current();
        const tell = (text: string) => (live.current.onNotice ?? pageNotice)({ kind: "info", text });
        if (!view) {
          tell(t("Put the cursor in a displayed formula first."));
          return Promise.resolve(false);
        }
        return fitFormulaLines(view, tell);
      },
      askFormulaSpacing(at) {
        const pos = at === undefined ? displayAtCaret(core.state)?.pos ?? null : at;
        window.dispatchEvent(new CustomEvent(formulaSpacingEvent, { detail: { at: pos } }));
      },
      insertMath(display = false) {
        const notify = (text: string) => (live.current.onNotice ?? pageNotice)({ kind: "info", text });
        return insert(display ? insertDisplayFormula() : insertInlineFormula(notify));
      },
      insertMatrix(rows, columns, environment) {
        const latex = matrixLatex({ rows, columns, environment: environment && matrixEnvironments.includes(environment) ? environment : undefined });
        const active = activeFormula();
        if (active && views.current.some((v) => v.dom.contains(active.element))) {
          active.executeCommand(["insertAround", latex]);
          return true;
        }
        return insert(insertDisplayFormula(latex));
      },
      toggleMathDisplay: () => run(toggleFormulaDisplay),
      setMathEnvironment(style) {
        // The formula keeps the focus (or takes it, when it is new): the
        // caret goes to its start, not back to the text.
        const view = current();
        if (!view || !core.runCommand(setEquationStyle(style), view)) return false;
        caretToFormulaStart(view.dom);
        return true;
      },
    };
    // `version` and `mounted` stand for the core's changes and the views'.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [core, files, docId, filesVersion, readOnly, version, mounted, mount, mountSplit, interfaceLanguage, findBar]);

  const ops = useMemo<EditorOperations>(() => ({ ...own, ...(extend?.(own) ?? {}) }) as EditorOperations, [own, extend]);

  useEffect(() => {
    onApi?.(ops);
  }, [ops, onApi]);
  useEffect(() => () => onApi?.(null), [onApi]);

  const { fileName, dirty } = own;
  useEffect(() => {
    onState?.({ path: filePath, name: fileName, dirty });
  }, [filePath, fileName, dirty, onState]);

  return <EditorContext.Provider value={ops}>{children}</EditorContext.Provider>;
}

// A stable number per snapshot object, so React re-renders only when the
// core refreshed its snapshot.
const snapshotIds = new WeakMap<StatusSnapshot, number>();
let nextSnapshotId = 1;
function snapshotId(s: StatusSnapshot): number {
  let id = snapshotIds.get(s);
  if (id === undefined) {
    id = nextSnapshotId++;
    snapshotIds.set(s, id);
  }
  return id;
}
