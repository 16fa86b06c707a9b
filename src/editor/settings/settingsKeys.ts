// Settings kept in web storage that no other module owns, each with its
// read rule: a read that fails, or finds a value it does not know, gives
// the default; a write that fails keeps the value for the rest of the run.

/** Where a setting is kept: web storage, or a stand-in. */
export type KeyStorage = Pick<Storage, "getItem" | "setItem">;

function pageStorage(): KeyStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    return null;
  }
}

const NO_STORAGE = {};

/// The web storage key of what the program shows at start.
export const ON_START_KEY = "tessarel.onStart";

/// What the program shows at start: the documents open at the end of the
/// last run, a blank page, or no document.
export type OnStartChoice = "last" | "blank" | "none";

/// The start choices in the order a pane offers them.
export const ON_START_CHOICES: readonly OnStartChoice[] = ["last", "blank", "none"];

const heldStart = new WeakMap<object, OnStartChoice>();

/// The start choice: "blank" or "none" when stored so, "last" for anything
/// else or when storage cannot be read.
export function onStartChoice(storage: KeyStorage | null = pageStorage()): OnStartChoice {
  const kept = heldStart.get(storage ?? NO_STORAGE);
  if (kept) return kept;
  let stored: string | null = null;
  try {
    stored = storage?.getItem(ON_START_KEY) ?? null;
  } catch {
    // Unreadable: the default.
  }
  return stored === "blank" || stored === "none" ? stored : "last";
}

/// Stores the start choice; it takes effect at the next start.
export function setOnStartChoice(choice: OnStartChoice, storage: KeyStorage | null = pageStorage()): void {
  try {
    if (!storage) throw new Error("no storage");
    storage.setItem(ON_START_KEY, choice);
    heldStart.delete(storage);
  } catch {
    heldStart.set(storage ?? NO_STORAGE, choice);
  }
}

/// The web storage key of the palette's Preview switch.
export const PALETTE_PREVIEW_KEY = "tessarel.palette.preview";

// The switch as set in this run when it could not be stored.
let heldPreview: boolean | null = null;

/// Whether the palette shows its preview pane: anything but "off" is on,
/// and so is a storage that cannot be read.
export function palettePreview(): boolean {
  if (heldPreview !== null) return heldPreview;
  try {
    return localStorage.getItem(PALETTE_PREVIEW_KEY) !== "off";
  } catch {
    return true;
  }
}

/// Stores the Preview switch; one that cannot be stored holds for the run.
export function setPalettePreview(on: boolean): void {
  try {
    localStorage.setItem(PALETTE_PREVIEW_KEY, on ? "on" : "off");
    heldPreview = null;
  } catch {
    heldPreview = on;
  }
}
