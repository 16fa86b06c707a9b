/// The recovery store: copies of documents with unsaved changes, kept until
/// they are saved, discarded or brought back. On the desktop the native
/// recovery commands keep them in the data folder (never web storage, which
/// a crash of the web process may lose); in the browser build they live in
/// the database "tessarel-recovery". Every operation swallows its failure:
/// the next tick of the timer tries again, and a listing that fails lists
/// nothing.
import type { Native } from "../native/bridge";

/** One kept copy: the document's id, name, path, when it was kept, and its JSON form. */
export interface Kept {
  id: string;
  name: string;
  path: string | null;
  /// Milliseconds since 1970.
  at: number;
  doc: unknown;
}

/** A kept copy as listed; the browser's listing carries the document too. */
export type KeptSummary = Omit<Kept, "doc"> & { doc?: unknown };

/** The page-side operations of the store. None of them ever rejects. */
export interface RecoveryStore {
  keep(kept: Kept): Promise<void>;
  forget(id: string): Promise<void>;
  /// The pending copies, newest first; none when listing fails.
  pending(): Promise<KeptSummary[]>;
  /// The whole copy of a listed entry (one that already carries its
  /// document is answered as it is); null when it cannot be read.
  read(entry: KeptSummary): Promise<Kept | null>;
  forgetAll(): Promise<void>;
}

const quietly = async (work: () => Promise<unknown>) => {
  try {
    await work();
  } catch {
    // Ignored by design: see the module comment.
  }
};

const carriesDocument = (entry: KeptSummary): entry is Kept => Object.prototype.hasOwnProperty.call(entry, "doc");

/// The store of the desktop: the native recovery commands.
export function nativeRecoveryStore(native: Pick<Native, "invoke">): RecoveryStore {
  return {
    keep: (kept) => quietly(() => native.invoke("recovery_keep", { kept })),
    forget: (id) => quietly(() => native.invoke("recovery_forget", { id })),
    async pending() {
      try {
        const listed = await native.invoke<KeptSummary[]>("recovery_pending");
        return Array.isArray(listed) ? listed : [];
      } catch {
        return [];
      }
    },
    async read(entry) {
      if (carriesDocument(entry)) return entry;
      try {
        return await native.invoke<Kept>("recovery_read", { id: entry.id });
      } catch {
        return null;
      }
    },
    forgetAll: () => quietly(() => native.invoke("recovery_forget_all")),
  };
}

/// The browser database and its one object store.
export const RECOVERY_DATABASE = "tessarel-recovery";
export const RECOVERY_OBJECTS = "kept";
/// Web storage key set to "1" when a page was left with nothing unsaved.
export const LEFT_ON_PURPOSE_KEY = "tessarelLeftOnPurpose";

/** What the browser store needs of the page. */
export interface BrowserRecoveryEnv {
  indexedDB: IDBFactory;
  storage: Pick<Storage, "getItem" | "setItem" | "removeItem">;
  /// Where the page-hide handler goes.
  page: Pick<Window, "addEventListener">;
  /// Whether any open document has unsaved changes right now.
  anyDirty(): boolean;
}

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

function finished(tx: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error);
  });
}

/// The store of the browser build. The first keep or listing of the page
/// installs a page-hide handler that marks the page as left on purpose when
/// nothing is unsaved; the first listing reads and removes that mark, and
/// when it was set, empties the store and offers nothing (the copies are
/// of work that was, in the end, not wanted).
export function browserRecoveryStore(env: BrowserRecoveryEnv): RecoveryStore {
  let database: Promise<IDBDatabase> | null = null;
  let hideHandled = false;
  let listedOnce = false;

  const open = () => {
    database ??= new Promise<IDBDatabase>((resolve, reject) => {
      const req = env.indexedDB.open(RECOVERY_DATABASE, 1);
      req.onupgradeneeded = () => {
        if (!req.result.objectStoreNames.contains(RECOVERY_OBJECTS)) req.result.createObjectStore(RECOVERY_OBJECTS, { keyPath: "id" });
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
    }).catch((e) => {
      database = null;
      throw e;
    });
    return database;
  };
  const write = async (work: (objects: IDBObjectStore) => void) => {
    const tx = (await open()).transaction(RECOVERY_OBJECTS, "readwrite");
    work(tx.objectStore(RECOVERY_OBJECTS));
    await finished(tx);
  };
  const handleHide = () => {
    if (hideHandled) return;
    hideHandled = true;
    env.page.addEventListener("pagehide", () => {
      if (env.anyDirty()) return;
      try {
        env.storage.setItem(LEFT_ON_PURPOSE_KEY, "1");
      } catch {
        // Without storage the next page offers the copies: nothing is lost.
      }
    });
  };
  const clear = () => write((objects) => objects.clear());

  return {
    keep: (kept) => {
      handleHide();
      return quietly(() => write((objects) => objects.put(kept)));
    },
    forget: (id) => quietly(() => write((objects) => objects.delete(id))),
    async pending() {
      handleHide();
      try {
        if (!listedOnce) {
          listedOnce = true;
          const mark = env.storage.getItem(LEFT_ON_PURPOSE_KEY);
          env.storage.removeItem(LEFT_ON_PURPOSE_KEY);
          if (mark === "1") {
            await clear();
            return [];
          }
        }
        const tx = (await open()).transaction(RECOVERY_OBJECTS, "readonly");
        const all = await request(tx.objectStore(RECOVERY_OBJECTS).getAll() as IDBRequest<Kept[]>);
        return all.filter((k) => typeof k?.id === "string").sort((a, b) => b.at - a.at);
      } catch {
        return [];
      }
    },
    read: async (entry) => (carriesDocument(entry) ? entry : null),
    forgetAll: () => quietly(clear),
  };
}

/// A store that keeps nothing, where neither the desktop nor a browser
/// database is there.
export const noRecoveryStore: RecoveryStore = {
  keep: async () => {},
  forget: async () => {},
  pending: async () => [],
  read: async () => null,
  forgetAll: async () => {},
};

let anyDirtyNow: () => boolean = () => true;

/// Tells the page's store how to learn whether anything is unsaved (the
/// open documents' list); until then the page counts as unsaved.
export function watchUnsavedForRecovery(anyDirty: () => boolean): void {
  anyDirtyNow = anyDirty;
}

/// The page's store: the native one on the desktop, the database in a
/// browser, none where there is neither. The page makes it once: the
/// browser's store reads the left-on-purpose mark on its first listing.
export function pageRecoveryStore(native: Pick<Native, "invoke" | "isDesktop">): RecoveryStore {
  if (native.isDesktop) return nativeRecoveryStore(native);
  if (typeof indexedDB !== "undefined" && typeof localStorage !== "undefined" && typeof window !== "undefined") {
    return browserRecoveryStore({ indexedDB, storage: localStorage, page: window, anyDirty: () => anyDirtyNow() });
  }
  return noRecoveryStore;
}
