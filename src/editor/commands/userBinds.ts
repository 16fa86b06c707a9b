/// The user's own key bindings and unbindings, kept in the page's web
/// storage under `tessarel.userBinds`. They come from a shortcut file or are
/// made by hand, and take precedence over the built-in key maps. The store
/// is read once; every write replaces it and bumps a version number, so
/// those who derive from it know to recompute.
import type { KeyBinding } from "./keyMaps";

/// The web-storage key of the user's bindings.
export const USER_BINDS_KEY = "tessarel.userBinds";

/// The user's bindings: what they bound, what they unbound (an empty
/// command unbinds every built-in row on the key), and the name of the
/// file they came from (empty when made by hand).
export interface UserBinds {
  readonly binds: readonly KeyBinding[];
  readonly unbinds: readonly KeyBinding[];
  readonly from: string;
}

type Store = Pick<Storage, "getItem" | "setItem" | "removeItem">;

const EMPTY: UserBinds = Object.freeze({ binds: [], unbinds: [], from: "" });

function pageStorage(): Store | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

const entries = (value: unknown): KeyBinding[] =>
  Array.isArray(value)
    ? value
        .filter((e): e is KeyBinding => typeof e === "object" && e !== null && typeof e.key === "string" && typeof e.command === "string")
        .map((e) => ({ key: e.key, command: e.command }))
    : [];

/// The user's bindings stored as `text`; entries that are not objects with
/// a text key and command are dropped, a missing `from` is empty, and text
/// that is not JSON counts as no bindings at all.
export function userBindsOf(text: string | null): UserBinds {
  if (text === null) return EMPTY;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return EMPTY;
  }
  if (typeof value !== "object" || value === null) return EMPTY;
  const v = value as Record<string, unknown>;
  return { binds: entries(v.binds), unbinds: entries(v.unbinds), from: typeof v.from === "string" ? v.from : "" };
}

let storage: Store | null | undefined;
let cached: UserBinds | null = null;
let version = 0;
const listeners = new Set<(value: UserBinds) => void>();

/// The user's bindings.
export function readUserBinds(): UserBinds {
  if (cached === null) {
    if (storage === undefined) storage = pageStorage();
    let text: string | null = null;
    try {
      text = storage?.getItem(USER_BINDS_KEY) ?? null;
    } catch {
      // A storage that refuses to be read holds no bindings for us.
    }
    cached = userBindsOf(text);
  }
  return cached;
}

/// Replaces the user's bindings; an empty set removes the stored key.
export function writeUserBinds(value: UserBinds): void {
  const next: UserBinds = { binds: [...value.binds], unbinds: [...value.unbinds], from: value.from };
  cached = next;
  version += 1;
  if (storage === undefined) storage = pageStorage();
  try {
    if (next.binds.length > 0 || next.unbinds.length > 0) storage?.setItem(USER_BINDS_KEY, JSON.stringify(next));
    else storage?.removeItem(USER_BINDS_KEY);
  } catch {
    // A full or refused storage keeps the bindings for this page's life.
  }
  for (const l of [...listeners]) l(next);
}

/// Tells `listener` about every write; answers the function that stops it.
export function onUserBindsChange(listener: (value: UserBinds) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/// A number that changes with every write of the user's bindings.
export function userBindsVersion(): number {
  return version;
}

/// Reads the user's bindings from `store` from now on; for tests.
/// @internal
export function setUserBindsStorage(store: Store | null): void {
  storage = store;
  cached = null;
  version += 1;
}
