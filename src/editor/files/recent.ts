/// The recent-files list: the documents last opened or saved, newest first,
/// one entry per path, kept in web storage under `tessarel.recent` and shared
/// by every open document of the page.
import { baseName, samePath } from "./fileOps";

/** One remembered file. */
export interface RecentFile {
  path: string;
  /// The file name with its extension.
  name: string;
  /// When it was last opened or saved, in milliseconds.
  at: number;
}

/// The web storage key of the list.
export const RECENT_KEY = "tessarel.recent";
/// The most files the list remembers.
export const RECENT_LIMIT = 20;

/** Where the list is kept: web storage, or a stand-in. */
export type RecentStorage = Pick<Storage, "getItem" | "setItem">;

function pageStorage(): RecentStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    // A page whose storage is switched off has none.
    return null;
  }
}

function isEntry(e: unknown): e is RecentFile {
  const r = e as RecentFile;
  return typeof e === "object" && e !== null && typeof r.path === "string" && r.path !== "" && typeof r.name === "string" && typeof r.at === "number";
}

/// Reads the stored list; anything that is not an array reads as empty, and
/// entries that are not {path, name, at} are passed over.
export function readRecent(storage: RecentStorage | null = pageStorage()): RecentFile[] {
  let value: unknown;
  try {
    value = JSON.parse(storage?.getItem(RECENT_KEY) ?? "null");
  } catch {
    return [];
  }
  return Array.isArray(value) ? value.filter(isEntry) : [];
}

/// The list with `path` moved to the front at time `at`, cut to `RECENT_LIMIT`.
export function withRecent(list: readonly RecentFile[], path: string, at: number): RecentFile[] {
  const rest = list.filter((e) => !samePath(e.path, path));
  return [{ path, name: baseName(path), at }, ...rest].slice(0, RECENT_LIMIT);
}

/// The shared list, written back at once on every change (a storage failure
/// is ignored: the list still holds for this page).
export class RecentFiles {
  private list: RecentFile[];
  private readonly listeners = new Set<(list: readonly RecentFile[]) => void>();

  constructor(private readonly storage: RecentStorage | null = pageStorage(), private readonly now: () => number = Date.now) {
    this.list = readRecent(storage);
  }

  /// The files, newest first.
  get files(): readonly RecentFile[] {
    return this.list;
  }

  /// Moves `path` to the front with the current time.
  note(path: string): void {
    this.set(withRecent(this.list, path, this.now()));
  }

  /// Forgets one path, or every file without one.
  forget(path?: string): void {
    this.set(path === undefined ? [] : this.list.filter((e) => !samePath(e.path, path)));
  }

  /// Listens to changes; returns the function that stops listening.
  subscribe(listener: (list: readonly RecentFile[]) => void): () => void {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  }

  private set(list: RecentFile[]): void {
    this.list = list;
    try {
      this.storage?.setItem(RECENT_KEY, JSON.stringify(list));
    } catch {
      // Full or refused storage: the page keeps the list it has.
    }
    for (const l of this.listeners) l(list);
  }
}

let shared: RecentFiles | null = null;

/// The page's one list.
export function pageRecentFiles(): RecentFiles {
  shared ??= new RecentFiles();
  return shared;
}
