/// The writer's name kept on this computer ("tessarel.writer"): recorded
/// with each kept version and each comment, and the initials and colour
/// drawn beside them. Names come from other people's files too, so every
/// view shows them as text.

/// The key under which the writer's name is kept.
export const WRITER_KEY = "tessarel.writer";
/// The longest name kept; a longer one is cut.
export const WRITER_MAX = 60;

type Store = Pick<Storage, "getItem" | "setItem" | "removeItem">;

function pageStorage(): Store | undefined {
  try {
    return typeof localStorage === "undefined" ? undefined : localStorage;
  } catch {
    return undefined;
  }
}

const listeners = new Set<(name: string | null) => void>();

/// The name kept, trimmed; null when none (or when storage cannot be read).
export function readWriter(storage: Pick<Storage, "getItem"> | undefined = pageStorage()): string | null {
  try {
    const name = storage?.getItem(WRITER_KEY)?.trim();
    return name ? name : null;
  } catch {
    return null;
  }
}

/// Keeps a name: trimmed and cut to 60 characters (by code points, so a
/// letter outside the basic plane is never halved); a blank one removes the
/// key. Every listener hears the name now kept. Answers that name.
export function setWriter(name: string, storage: Store | undefined = pageStorage()): string | null {
  const kept = [...name.trim()].slice(0, WRITER_MAX).join("").trim() || null;
  try {
    if (kept) storage?.setItem(WRITER_KEY, kept);
    else storage?.removeItem(WRITER_KEY);
  } catch {
    // Storage refused (full or blocked): the listeners still hear the name
    // for this session.
  }
  for (const listener of [...listeners]) listener(kept);
  return kept;
}

/// Hears every change of the name; answers the function that stops it.
export function subscribeWriter(listener: (name: string | null) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/// The first characters of the name's first two words, upper-cased.
export function writerInitials(name: string | null | undefined): string {
  return (name ?? "").trim().split(/\s+/).filter(Boolean).slice(0, 2).map((w) => [...w][0].toLocaleUpperCase()).join("");
}

/// The name's hue in degrees: FNV-1a (32 bits) over the code points of the
/// trimmed, lower-cased name, modulo 12, times 30.
export function writerHue(name: string | null | undefined): number {
  let hash = 2166136261;
  for (const ch of (name ?? "").trim().toLowerCase()) {
    hash ^= ch.codePointAt(0)!;
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return (hash % 12) * 30;
}

/// The colour the initials are drawn in.
export function writerColour(name: string | null | undefined): string {
  return `hsl(${writerHue(name)}, 55%, 45%)`;
}
