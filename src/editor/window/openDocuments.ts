/// The documents open in the window, each with its own editor context, and
/// which one is shown. Opening a path never replaces a document the user has
/// worked on: it goes into the shown document only while that one is the
/// blank document it started with, untouched and with no opening under
/// way, and otherwise into a new one. The sample (the tour the first tab
/// may show) is never opened into, though documents brought back replace
/// it while it is untouched.
///
/// A context's operations arrive a render after the document is added, so a
/// path asked for before then waits for them.
///
/// Two documents may be shown side by side (a pair). The pair's two tabs
/// always stand next to each other, the left one first: pairing moves the
/// right one after the left, and moving tabs never puts another tab
/// between them.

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
  /// The document's file, or null.
  readonly path: string | null;
  /// The name to show: the file's name, or "Untitled".
  readonly name: string;
  readonly dirty: boolean;
  /// The start of its text, to tell documents of one name apart.
  readonly excerpt: string;
  /// The copy of unsaved work it was brought back from, if any.
  readonly restored?: Kept;
  /// It started as the sample document; absent otherwise.
  readonly sample?: true;
}

/// What the list shows: the documents in opening order and the shown one.
export interface DocumentsShown {
  readonly documents: readonly OpenDocument[];
  readonly activeId: string;
  /// The two documents shown side by side, left then right, or null.
  readonly pair: readonly [string, string] | null;
}

const untitled = "Untitled";

const unsavedNow = (e: Entry): boolean => e.dirty || !!e.files?.core.dirty;

interface Entry {
  id: string;
  name: string;
  path: string | null;
  dirty: boolean;
  excerpt: string;
  files: DocumentFiles | null;
  /// Asked for before its operations arrived: a path, or `null` for the open dialog.
  waiting: Array<string | null>;
  /// The path being opened in it, until that opening has ended.
  asked: string | null;
  /// Openings under way in it.
  opening: number;
  restored?: Kept;
  sample: boolean;
}

/// How the list starts.
export interface OpenDocumentsStart {
  /// The first document is the sample rather than a blank one.
  sample?: boolean;
}

/// The open documents of one page; starts with one document, shown: a blank
/// one, or the sample when asked.
export class OpenDocuments {
  private entries: Entry[] = [];
  private active = "";
  private pair: [string, string] | null = null;
  private counter = 0;
  private shown: DocumentsShown;
  private readonly listeners = new Set<() => void>();
  // Ids carry the page's start time, so a copy of unsaved work kept under
  // one is never overwritten by a document of a later run.
  private readonly started: string;

  constructor(startedAt: number = Date.now(), start: OpenDocumentsStart = {}) {
    this.started = Math.floor(startedAt).toString(36);
    const first = this.add();
    first.sample = start.sample === true;
    this.active = first.id;
    this.shown = this.makeShown();
  }

  /// The current list; a new object after every change, the same one between changes.
  get current(): DocumentsShown {
    return this.shown;
  }

  /// Whether any open document has unsaved changes.
  get anyDirty(): boolean {
    return this.entries.some(unsavedNow);
  }

  /// The open documents with unsaved changes, in opening order. Asked of
  /// each document's editor as well: a change is reported to the list only
  /// once its frame is drawn, and a close or a quit in between must still
  /// see it.
  unsaved(): readonly OpenDocument[] {
    const ids = new Set(this.entries.filter(unsavedNow).map((e) => e.id));
    return this.shown.documents.filter((d) => ids.has(d.id));
  }

  /// Listens to changes; returns the function that stops listening.
  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /// Opens a document file: the document already open from that path is
  /// shown again; otherwise the path opens in the shown document when that
  /// is fresh, else in a new document that becomes the shown one.
  /// Answers the id of the document that shows the file.
  open(path: string): string {
    const already = this.entries.find((e) => {
      const own = this.pathOf(e);
      return own !== null && samePath(own, path);
    });
    if (already) {
      this.show(already.id);
      return already.id;
    }
    const target = this.target();
    this.run(target, path);
    this.changed();
    return target.id;
  }

  /// Adds a new untitled document at the end and shows it; answers its id.
  openNew(): string {
    const added = this.add();
    this.active = added.id;
    this.changed();
    return added.id;
  }

  /// The file each document shows or is opening, in tab order, for the
  /// documents that have one.
  paths(): Array<{ id: string; path: string }> {
    const out: Array<{ id: string; path: string }> = [];
    for (const e of this.entries) {
      const path = this.pathOf(e);
      if (path) out.push({ id: e.id, path });
    }
    return out;
  }

  /// Shows `a` on the left and `b` on the right, `b` moved to just after
  /// `a`. The shown document stays when it is one of the two, else `a`
  /// becomes the shown one. A document cannot be paired with itself.
  pairWith(a: string, b: string): void {
    if (a === b || !this.entry(a) || !this.entry(b)) return;
    const moved = this.entries.filter((e) => e.id !== b);
    moved.splice(moved.findIndex((e) => e.id === a) + 1, 0, this.entry(b)!);
    this.entries = moved;
    this.pair = [a, b];
    if (this.active !== a && this.active !== b) this.active = a;
    this.changed();
  }

  /// Pairs the two documents with the earlier one in the tab order on the left.
  pairInOrder(a: string, b: string): void {
    const ia = this.index(a);
    const ib = this.index(b);
    if (ia < 0 || ib < 0) return;
    if (ia <= ib) this.pairWith(a, b);
    else this.pairWith(b, a);
  }

  /// Ends the pair; both documents stay open.
  separate(): void {
    if (!this.pair) return;
    this.pair = null;
    this.changed();
  }

  /// Swaps the pair's sides and their places in the tab order.
  swapSides(): void {
    if (!this.pair) return;
    const [a, b] = this.pair;
    const ia = this.index(a);
    const ib = this.index(b);
    [this.entries[ia], this.entries[ib]] = [this.entries[ib], this.entries[ia]];
    this.pair = [b, a];
    this.changed();
  }

  /// Moves a document to `index` (clamped to the list). A paired document
  /// takes its partner along, the partner right after it when it is on the
  /// left and right before it when on the right. A document that would land
  /// between the two of a pair goes just outside it: after the pair when
  /// moving right, before it when moving left.
  reorder(id: string, index: number): void {
    const from = this.index(id);
    if (from < 0) return;
    const group = this.groupOf(id);
    const rest = this.entries.filter((e) => !group.includes(e.id));
    const want = Math.max(0, Math.min(this.entries.length - 1, Math.trunc(index)));
    const movingRight = want > from;
    // Where the group's first member goes among the others: the tabs before
    // the target place, counted without the group itself.
    let at = Math.max(0, Math.min(rest.length, movingRight ? want - group.length + 1 : want));
    if (this.pair && !group.includes(this.pair[0])) {
      const left = rest.findIndex((e) => e.id === this.pair![0]);
      if (at === left + 1) at = movingRight ? left + 2 : left;
    }
    const moved = group.map((g) => this.entry(g)!);
    rest.splice(at, 0, ...moved);
    if (rest.every((e, i) => e === this.entries[i])) return;
    this.entries = rest;
    this.changed();
  }

  /// Removes a document. When it was the shown one, the document that takes
  /// its place in the order is shown (or the last one); a pair it was in
  /// ends, its partner shown. When none is left, a new untitled one appears.
  remove(id: string): void {
    const at = this.index(id);
    if (at < 0) return;
    this.entries.splice(at, 1);
    if (this.pair?.includes(id)) {
      const partner = this.pair[0] === id ? this.pair[1] : this.pair[0];
      this.pair = null;
      this.active = partner;
    } else if (this.active === id) {
      this.active = this.entries[Math.min(at, this.entries.length - 1)]?.id ?? "";
    }
    if (this.entries.length === 0) this.active = this.add().id;
    this.changed();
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

  /// Takes documents given whole (copies of unsaved work brought back): each
  /// whose id is not open yet becomes a document of its own after the
  /// others, under that id, unsaved, and the first of them is shown; those
  /// already open are only shown. The shown document gives way while it is
  /// an untouched untitled one, the sample included.
  adopt(copies: readonly Kept[]): void {
    const fresh = copies.filter((k) => !this.entry(k.id));
    if (fresh.length === 0) {
      if (copies.length > 0) this.show(copies[0].id);
      return;
    }
    const shown = this.entry(this.active);
    if (shown && this.fresh(shown, { sampleCounts: true })) this.entries = this.entries.filter((e) => e !== shown);
    for (const kept of fresh) {
      this.entries.push({ ...this.blank(kept.id), name: kept.name || untitled, path: kept.path, dirty: true, restored: kept });
    }
    this.active = fresh[0].id;
    this.changed();
  }

  /// Opens a stored session: each path in turn as `open` does, then shows
  /// the one that was shown and pairs the two that were side by side.
  restoreSession(session: { paths: readonly string[]; active: number; pair?: readonly [number, number] }): void {
    const ids = session.paths.map((p) => this.open(p));
    if (session.pair) this.pairWith(ids[session.pair[0]], ids[session.pair[1]]);
    const shown = ids[session.active];
    if (shown) this.show(shown);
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
  setState(id: string, state: { name: string; dirty: boolean; path?: string | null }): void {
    const entry = this.entry(id);
    if (!entry) return;
    const path = state.path === undefined ? entry.path : state.path;
    if (entry.name === state.name && entry.dirty === state.dirty && entry.path === path) return;
    entry.name = state.name || untitled;
    entry.dirty = state.dirty;
    entry.path = path;
    this.changed();
  }

  /// Takes the start of a document's text as its context reports it.
  setExcerpt(id: string, excerpt: string): void {
    const entry = this.entry(id);
    if (!entry || entry.excerpt === excerpt) return;
    entry.excerpt = excerpt;
    this.changed();
  }

  /// Whether a document is untitled and untouched, with nothing opening in
  /// it and not shown side by side. The sample counts only when asked: a
  /// file is never opened into the tour, which stays until it is closed.
  private fresh(e: Entry, { sampleCounts = false } = {}): boolean {
    if (e.sample && !sampleCounts) return false;
    if (e.opening > 0 || e.waiting.length > 0 || e.dirty || e.path || e.asked) return false;
    if (this.pair?.includes(e.id)) return false;
    return !e.files || (e.files.core.docNonce === 0 && !e.files.core.dirty && !e.files.filePath);
  }

  private target(): Entry {
    const shown = this.entry(this.active);
    if (shown && this.fresh(shown)) return shown;
    const added = this.add();
    this.active = added.id;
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
      if (entry.asked !== path) return;
      entry.asked = null;
      // A file that did not open is no longer the document's.
      if (path !== null && !files.filePath) this.changed();
    };
    // The context tells the user about a failure itself.
    void Promise.resolve()
      .then(() => (path === null ? files.openFile() : files.openFile(path)))
      .catch(() => {})
      .finally(done);
  }

  private blank(id: string): Entry {
    return { id, name: untitled, path: null, dirty: false, excerpt: "", files: null, waiting: [], asked: null, opening: 0, sample: false };
  }

  private pathOf(e: Entry): string | null {
    return e.files?.filePath || e.path || e.asked || null;
  }

  private index(id: string): number {
    return this.entries.findIndex((e) => e.id === id);
  }

  /// The document and, when it is paired, its partner, in tab order.
  private groupOf(id: string): string[] {
    if (!this.pair?.includes(id)) return [id];
    return [...this.pair];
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
      documents: this.entries.map(({ id, name, path, dirty, excerpt, restored, sample }) => ({
        id, name, path, dirty, excerpt, ...(restored ? { restored } : {}), ...(sample ? { sample: true as const } : {}),
      })),
      activeId: this.active,
      pair: this.pair ? [this.pair[0], this.pair[1]] : null,
    };
  }

  private changed(): void {
    this.shown = this.makeShown();
    for (const l of this.listeners) l();
  }
}
