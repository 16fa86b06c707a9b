/// The documents open in the window, each with its own editor context, and
/// which one is shown. Opening a path never replaces a document the user has
/// worked on: it goes into the shown document only while that one is the
/// blank document it started with, untouched and with no opening under
/// way, and otherwise into a new one.
///
/// A context's operations arrive a render after the document is added, so a
/// path asked for before then waits for them.

import { samePath } from "../files/fileOps";
import type { Kept } from "../files/recoveryStore";

/// What the list needs of one document's editor context.
export interface DocumentFiles {
  readonly filePath: string | null;
  /// The live state behind the context: whether its document was ever
  /// replaced (a file opened in it) and whether it has unsaved changes.
  readonly core: { readonly docNonce: number; readonly dirty: boolean };
  /// Opens `path`, or asks for one with the open dialog when absent.
  openFile(path?: string): Promise<unknown>;
}

/// One open document as the interface lists it.
export interface OpenDocument {
  readonly id: string;
  /// The name to show: the file's name, or "Untitled".
  readonly name: string;
  readonly dirty: boolean;
  /// The copy of unsaved work it was brought back from, if any.
  readonly restored?: Kept;
}

/// What the list shows: the documents in opening order and the shown one.
export interface DocumentsShown {
  readonly documents: readonly OpenDocument[];
  readonly activeId: string;
}

const untitled = "Untitled";

interface Entry {
  id: string;
  name: string;
  dirty: boolean;
  files: DocumentFiles | null;
  /// Asked for before its operations arrived: a path, or `null` for the open dialog.
  waiting: Array<string | null>;
  /// The path being opened in it, until that opening has ended.
  asked: string | null;
  /// Openings under way in it.
  opening: number;
  restored?: Kept;
}

/// The open documents of one page; starts with one blank document, shown.
export class OpenDocuments {
  private entries: Entry[] = [];
  private active = "";
  private counter = 0;
  private shown: DocumentsShown;
  private readonly listeners = new Set<() => void>();
  // Ids carry the page's start time, so a copy of unsaved work kept under
  // one is never overwritten by a document of a later run.
  private readonly started: string;

  constructor(startedAt: number = Date.now()) {
    this.started = Math.floor(startedAt).toString(36);
    this.active = this.add().id;
    this.shown = this.makeShown();
  }

  /// The current list; a new object after every change, the same one between changes.
  get current(): DocumentsShown {
    return this.shown;
  }

  /// Whether any open document has unsaved changes.
  get anyDirty(): boolean {
    return this.entries.some((e) => e.dirty);
  }

  /// Listens to changes; returns the function that stops listening.
  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /// Opens a document file: the document already open from that path is
  /// shown again; otherwise the path opens in the shown document when that
  /// is fresh, else in a new document that becomes the shown one.
  open(path: string): void {
    const already = this.entries.find((e) => {
      const own = e.files?.filePath ?? e.asked;
      return own !== null && samePath(own, path);
    });
    if (already) {
      this.show(already.id);
      return;
    }
    this.run(this.target(), path);
  }

  /// Asks for a document with the open dialog, for the shown document when
  /// it is fresh; otherwise `pick` asks for the path first, which then
  /// opens as `open` does (nothing happens when none is chosen).
  async openChosen(pick: () => Promise<string | null | undefined>): Promise<void> {
    const shown = this.entry(this.active);
    if (shown && this.fresh(shown)) {
      this.run(shown, null);
      return;
    }
    const path = await pick();
    if (path) this.open(path);
  }

  /// Opens each copy of unsaved work as a document of its own, under the
  /// copy's id, and shows the first. The blank document the page started
  /// with gives way while it is still untouched.
  restore(copies: readonly Kept[]): void {
    const fresh = copies.filter((k) => !this.entry(k.id));
    if (fresh.length === 0) return;
    const shown = this.entry(this.active);
    if (shown && this.fresh(shown)) this.entries = this.entries.filter((e) => e !== shown);
    for (const kept of fresh) {
      this.entries.push({ ...this.blank(kept.id), name: kept.name || untitled, dirty: true, restored: kept });
    }
    this.active = fresh[0].id;
    this.changed();
  }

  /// Shows the document `id`.
  show(id: string): void {
    if (id === this.active || !this.entry(id)) return;
    this.active = id;
    this.changed();
  }

  /// Takes a document's operations, whenever they change; opens what waited for them.
  setFiles(id: string, files: DocumentFiles | null): void {
    const entry = this.entry(id);
    if (!entry) return;
    entry.files = files;
    if (!files) return;
    for (const path of entry.waiting.splice(0)) this.call(entry, files, path);
  }

  /// Takes a document's name and dirtiness as its context reports them.
  setState(id: string, state: { name: string; dirty: boolean }): void {
    const entry = this.entry(id);
    if (!entry) return;
    if (entry.name === state.name && entry.dirty === state.dirty) return;
    entry.name = state.name || untitled;
    entry.dirty = state.dirty;
    this.changed();
  }

  private fresh(e: Entry): boolean {
    if (e.opening > 0 || e.waiting.length > 0 || e.dirty) return false;
    return !e.files || (e.files.core.docNonce === 0 && !e.files.core.dirty && !e.files.filePath);
  }

  private target(): Entry {
    const shown = this.entry(this.active);
    if (shown && this.fresh(shown)) return shown;
    const added = this.add();
    this.active = added.id;
    this.changed();
    return added;
  }

  private run(entry: Entry, path: string | null): void {
    entry.asked = path;
    if (entry.files) this.call(entry, entry.files, path);
    else entry.waiting.push(path);
  }

  private call(entry: Entry, files: DocumentFiles, path: string | null): void {
    entry.opening++;
    const done = () => {
      entry.opening--;
      if (entry.asked === path) entry.asked = null;
    };
    // The context tells the user about a failure itself.
    void Promise.resolve()
      .then(() => (path === null ? files.openFile() : files.openFile(path)))
      .catch(() => {})
      .finally(done);
  }

  private blank(id: string): Entry {
    return { id, name: untitled, dirty: false, files: null, waiting: [], asked: null, opening: 0 };
  }

  private add(): Entry {
    const entry = this.blank(`doc${++this.counter}-${this.started}`);
    this.entries.push(entry);
    return entry;
  }

  private entry(id: string): Entry | undefined {
    return this.entries.find((e) => e.id === id);
  }

  private makeShown(): DocumentsShown {
    return {
      documents: this.entries.map(({ id, name, dirty, restored }) => (restored ? { id, name, dirty, restored } : { id, name, dirty })),
      activeId: this.active,
    };
  }

  private changed(): void {
    this.shown = this.makeShown();
    for (const l of this.listeners) l();
  }
}
