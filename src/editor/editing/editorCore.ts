import type { Node as PMNode } from "prosemirror-model";
import { EditorState, type Command, type Plugin, type Transaction } from "prosemirror-state";
import { history } from "prosemirror-history";
import { EditorView } from "prosemirror-view";
import { schema } from "../document/schema";
import { readSetting } from "../document/settings";
import { documentLanguage } from "../document/derived";
import { newBlankDocument } from "../document/storedDocument";
import { isPlainTyping } from "../document/plainTyping";
import { formulaLinesMeta } from "../document/formulaSource";
import { computeSnapshot, type StatusSnapshot } from "./snapshot";
import { SnapshotScheduler, realTimers, type TimerHost } from "./snapshotTimer";
import { citationsPlugin, countersPlugin } from "./numberingPlugins";
import { directionPlugin } from "./directionPlugin";
import { indentPlugin } from "./indentPlugin";
import { outlinePlugin } from "./outlinePlugin";
import { listInputRules } from "../document/lists";
import { formulaSpacingPlugin } from "../formulas/formulaSpacingPlugin";
import { writingPlugin } from "../writingChecks";
import { rememberDrawnSelection, takeUnreadSelection } from "./unreadSelection";

/// Something showing the editor state: each view takes every new state.
export interface StateHolder {
  updateState(state: EditorState): void;
}

/// What a new core starts from.
export interface EditorCoreOptions {
  /// The first document; a new blank one when absent.
  doc?: PMNode;
  /// Plugins of every state this core makes; when absent, the undo history,
  /// the plugins that keep the document's numbers, outline and citations and hand
  /// formulas their line spacing, the direction and indentation of its
  /// blocks, the list input rules, and proofing as the user writes.
  plugins?: readonly Plugin[];
  /// Makes the first state from the first document, with the editor's
  /// plugins (in place of `plugins`); later documents keep that state's
  /// plugins. Without `doc` it is asked for a state of its own document (the
  /// sample), which then counts as the saved one.
  createState?: (doc?: PMNode) => EditorState;
  /// Timers for the delayed status refresh; the real ones when absent.
  timers?: TimerHost;
}

/// What changed, for whoever shows the context.
export type CoreEvent = "state" | "snapshot" | "dirty" | "document" | "direction";

/// How often, at most, typing re-reads the document's language for the editor's direction.
export const directionPaceMs = 1000;

/// The editor's text direction for a document: right to left for Hebrew and Arabic.
export function editorDirection(doc: PMNode): "ltr" | "rtl" {
  return documentLanguage(doc, { docLanguage: readSetting(doc.attrs, "docLanguage") }) === "en" ? "ltr" : "rtl";
}

/// Keeps out of the undo history a transaction that changed the document into
/// an equal one: undoing it would look like nothing happened, which is an undo
/// step wasted for the user.
export function keepEqualOutOfHistory(tr: Transaction): Transaction {
  if (tr.docChanged && tr.doc.eq(tr.before)) tr.setMeta("addToHistory", false);
  return tr;
}

/// The state behind one open document, without any view or DOM: the editor
/// state shared by its views, the saved document and whether the current one
/// differs from it, and the status snapshot with its refresh timing.
export class EditorCore {
  private current: EditorState;
  private saved: PMNode | null;
  private isDirty = false;
  private shown: StatusSnapshot;
  private nonce = 0;
  private plugins: readonly Plugin[];
  private readonly scheduler: SnapshotScheduler;
  private readonly timers: TimerHost;
  private dir: "ltr" | "rtl";
  private dirReadAt = -Infinity;
  private dirTimer: unknown = null;
  private readonly holders = new Set<StateHolder>();
  private readonly listeners = new Set<(e: CoreEvent) => void>();

  constructor(options: EditorCoreOptions = {}) {
    if (options.createState) {
      this.current = options.doc ? options.createState(options.doc) : options.createState();
      this.plugins = this.current.plugins;
    } else {
      const doc = options.doc ?? newBlankDocument();
      this.plugins = options.plugins ?? [
        history(), countersPlugin(), outlinePlugin(), citationsPlugin(), formulaSpacingPlugin(), directionPlugin(), indentPlugin(), listInputRules(),
        writingPlugin(),
      ];
      this.current = EditorState.create({ schema, doc, plugins: [...this.plugins] });
    }
    const doc = this.current.doc;
    this.saved = doc;
    this.shown = computeSnapshot(this.current);
    this.timers = options.timers ?? realTimers;
    this.scheduler = new SnapshotScheduler(() => this.refreshSnapshot(), this.timers);
    this.dir = editorDirection(doc);
  }

  /// The current editor state.
  get state(): EditorState {
    return this.current;
  }

  /// The document as last opened or saved; null for a restored document that
  /// was never saved, which no document equals.
  get savedDoc(): PMNode | null {
    return this.saved;
  }

  /// Whether the current document differs from the saved one.
  get dirty(): boolean {
    return this.isDirty;
  }

  /// The status snapshot as last refreshed; during plain typing it may lag
  /// the state by up to 1.5 s.
  get snapshot(): StatusSnapshot {
    return this.shown;
  }

  /// Raised each time the whole document is replaced, so panels reload.
  get docNonce(): number {
    return this.nonce;
  }

  /// The editor's text direction, following the document's language; while
  /// typing it is re-read at most once a second.
  get direction(): "ltr" | "rtl" {
    return this.dir;
  }

  /// Adds a view that takes every new state; returns the function removing it.
  attach(holder: StateHolder): () => void {
    this.holders.add(holder);
    return () => this.holders.delete(holder);
  }

  /// Adds plugins to the current state and every later one (a view's own
  /// drawing, such as the pages); returns the function removing them again.
  /// The document and the selection are kept; the views take the new state.
  addPlugins(extra: readonly Plugin[]): () => void {
    const reconfigure = (plugins: readonly Plugin[]) => {
      this.plugins = plugins;
      this.current = this.current.reconfigure({ plugins: [...plugins] });
      this.show();
    };
    reconfigure([...this.plugins, ...extra]);
    return () => reconfigure(this.plugins.filter((p) => !extra.includes(p)));
  }

  // Every view takes the current state; what each then shows as the page's
  // selection is what it drew, not something the writer moved.
  private show(): void {
    for (const h of this.holders) {
      h.updateState(this.current);
      if (h instanceof EditorView) rememberDrawnSelection(h);
    }
  }

  /// Listens to changes; returns the function that stops listening.
  subscribe(listener: (e: CoreEvent) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  /// Applies a transaction from any view or command: every view takes the new
  /// state, dirtiness follows equality with the saved document, and the
  /// snapshot is refreshed at once, or later for plain typing. A change that
  /// sets no selection keeps one the writer made that the editor has not
  /// read yet, which redrawing would otherwise take back.
  apply(given: Transaction): void {
    if (given.before !== this.current.doc) throw new Error("Transaction does not belong to the current editor state");
    let tr = given;
    for (const h of this.holders) if (h instanceof EditorView) tr = takeUnreadSelection(tr, h);
    this.current = this.current.apply(tr);
    this.show();
    this.emit("state");
    if (tr.docChanged && tr.getMeta(formulaLinesMeta) && !this.isDirty && this.saved !== null) this.saved = this.current.doc;
    if (tr.docChanged) this.setDirty(this.differsFromSaved());
    const typing = isPlainTyping(tr);
    if (typing) this.scheduler.later();
    else if (tr.docChanged || tr.selectionSet || tr.storedMarksSet) this.scheduler.now();
    if (tr.docChanged) this.followLanguage(typing);
  }

  /// Runs an editor command against the current state under the run-command
  /// rule; returns whether the command applied.
  runCommand(command: Command, view?: Parameters<Command>[2]): boolean {
    return command(this.current, (tr) => this.apply(keepEqualOutOfHistory(tr)), view);
  }

  /// Replaces the whole document (opening, a new document, a restored one):
  /// the new state keeps the plugins, every view takes it, the snapshot is
  /// recomputed, the document becomes the saved one unless `dirty` is asked,
  /// and `docNonce` grows by one.
  replaceDocument(doc: PMNode, dirty = false): void {
    this.current = EditorState.create({ schema, doc, plugins: [...this.plugins] });
    this.saved = dirty ? null : doc;
    this.nonce++;
    this.show();
    this.emit("document");
    this.emit("state");
    this.setDirty(dirty);
    this.scheduler.now();
    this.followLanguage(false);
  }

  /// Records `doc` (the current document when absent) as saved, e.g. after
  /// the file was written; a change made while it was being written keeps the
  /// document dirty.
  markSaved(doc: PMNode = this.current.doc): void {
    this.saved = doc;
    this.setDirty(this.differsFromSaved());
  }

  /// Marks the document unsaved although its text is the saved one: what the
  /// file holds beside the text (its versions and bin) has changed.
  markUnsaved(): void {
    this.saved = null;
    this.setDirty(true);
  }

  /// Stops the delayed refresh and forgets views and listeners.
  destroy(): void {
    this.scheduler.cancel();
    if (this.dirTimer !== null) this.timers.clearTimeout(this.dirTimer);
    this.dirTimer = null;
    this.holders.clear();
    this.listeners.clear();
  }

  // Reading the language scans the document's text, so typing re-reads it at
  // most once a second, with one last read after the typing stops.
  private followLanguage(typing: boolean): void {
    const wait = this.dirReadAt + directionPaceMs - this.timers.now();
    if (typing && wait > 0) {
      if (this.dirTimer === null) {
        this.dirTimer = this.timers.setTimeout(() => {
          this.dirTimer = null;
          this.readDirection();
        }, wait);
      }
      return;
    }
    if (this.dirTimer !== null) this.timers.clearTimeout(this.dirTimer);
    this.dirTimer = null;
    this.readDirection();
  }

  private readDirection(): void {
    this.dirReadAt = this.timers.now();
    const dir = editorDirection(this.current.doc);
    if (dir === this.dir) return;
    this.dir = dir;
    this.emit("direction");
  }

  private differsFromSaved(): boolean {
    return this.saved === null || !this.current.doc.eq(this.saved);
  }

  private setDirty(value: boolean): void {
    if (value === this.isDirty) return;
    this.isDirty = value;
    this.emit("dirty");
  }

  private refreshSnapshot(): void {
    this.shown = computeSnapshot(this.current);
    this.emit("snapshot");
  }

  private emit(e: CoreEvent): void {
    for (const l of this.listeners) l(e);
  }
}
