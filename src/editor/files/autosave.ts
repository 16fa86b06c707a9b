/// The autosave timer of one open document. While the document has unsaved
/// changes, each tick saves it quietly when it has a file on the desktop and
/// autosave is on, and otherwise (or when that save fails) keeps a copy of
/// it in the recovery store, unless that very state was kept already.
///
/// The timer runs whatever the setting: switched off, autosave only stops
/// the quiet saves, and copies are still kept at the chosen pace, so a
/// crash loses at most one interval of work. The copy is forgotten when the
/// document stops being unsaved (a save, an opening, an undo back to the
/// saved state) or is discarded, never on a tick.
import type { Node as PMNode } from "prosemirror-model";
import { autosaveInterval, type AutosaveSource } from "./autosaveSetting";
import { baseName } from "./fileOps";
import type { RecoveryStore } from "./recoveryStore";

/// The name a copy of a document without a file or name is kept under.
export const UNTITLED_COPY = "Untitled";

/** The clock and interval timer the autosave uses; tests hand in fake ones. */
export interface AutosaveTimers {
  now(): number;
  setInterval(f: () => void, ms: number): unknown;
  clearInterval(handle: unknown): void;
}

const realTimers: AutosaveTimers = {
  now: () => Date.now(),
  setInterval: (f, ms) => setInterval(f, ms),
  clearInterval: (h) => clearInterval(h as ReturnType<typeof setInterval>),
};

/** What the timer needs of the document. */
export interface AutosavedDocument {
  readonly id: string;
  readonly core: {
    readonly state: { readonly doc: PMNode };
    readonly dirty: boolean;
    subscribe(listener: (e: string) => void): () => void;
  };
  readonly files: {
    readonly filePath: string | null;
    readonly displayName: string | null;
    /// Saves to the document's path without a notice of success.
    save(quiet: boolean): Promise<boolean>;
  };
}

/** Where the timer keeps copies, what it follows, and whether files can be saved. */
export interface AutosaveOptions {
  store: RecoveryStore;
  setting: AutosaveSource;
  /// Whether a document with a path can be saved to it (the desktop).
  canSaveFiles: boolean;
  /// Whether the store may already hold a copy under the document's id (a
  /// document brought back from one).
  copyExists?: boolean;
  timers?: AutosaveTimers;
}

/** A running timer. */
export interface Autosave {
  /// Runs one tick now (what the interval calls); resolves when it is done.
  tick(): Promise<void>;
  /// Stops the timer and forgets the document's copy: its work was discarded.
  discard(): Promise<void>;
  /// Stops the timer; the copy stays (the page is going away).
  stop(): void;
}

/// Starts the autosave timer of `doc`, restarted whenever the setting changes.
export function startAutosave(doc: AutosavedDocument, options: AutosaveOptions): Autosave {
  const timers = options.timers ?? realTimers;
  let handle: unknown = null;
  let running: Promise<void> | null = null;
  // The document state kept last, and whether a copy may be in the store.
  let keptDoc: PMNode | null = null;
  let copyStored = options.copyExists ?? false;
  let stopped = false;

  const keepCopy = async () => {
    const current = doc.core.state.doc;
    if (current === keptDoc) return;
    keptDoc = current;
    copyStored = true;
    const path = doc.files.filePath;
    await options.store.keep({
      id: doc.id,
      name: path ? baseName(path) : doc.files.displayName ?? UNTITLED_COPY,
      path,
      at: timers.now(),
      doc: current.toJSON(),
    });
  };

  const work = async () => {
    if (!doc.core.dirty) return;
    const { on } = options.setting.read();
    if (on && options.canSaveFiles && doc.files.filePath) {
      if (await doc.files.save(true).catch(() => false)) return;
    }
    if (doc.core.dirty && !stopped) await keepCopy();
  };

  // One tick at a time: a slow save or write is never overtaken by the next.
  const tick = () => {
    if (running) return running;
    running = work().finally(() => (running = null));
    return running;
  };

  const schedule = () => {
    if (handle !== null) timers.clearInterval(handle);
    handle = stopped ? null : timers.setInterval(() => void tick(), autosaveInterval(options.setting.read()));
  };

  const forget = () => {
    keptDoc = null;
    if (!copyStored) return Promise.resolve();
    copyStored = false;
    return options.store.forget(doc.id);
  };

  const stopWatchingDirty = doc.core.subscribe((e) => {
    if (e === "dirty" && !doc.core.dirty) void forget();
  });
  const stopWatchingSetting = options.setting.subscribe(schedule);
  schedule();

  const stop = () => {
    stopped = true;
    schedule();
    stopWatchingDirty();
    stopWatchingSetting();
  };
  return {
    tick,
    stop,
    async discard() {
      stop();
      await running?.catch(() => {});
      // A copy left by an earlier run under this id goes too.
      copyStored = true;
      await forget();
    },
  };
}
