/// The autosave setting: whether unsaved documents with a file are saved
/// quietly, and the pace of the timer that saves them or keeps their
/// recovery copies. Kept in web storage under `tessarel.autosave` as
/// {on, pace}. Switching it off stops only the quiet saves: recovery copies
/// are kept at the chosen pace whatever the setting, so a crash never loses
/// more than one interval of work. This file is the key's one reader.
import { textKey } from "../language/uiLanguage";

/// The web storage key of the setting.
export const AUTOSAVE_KEY = "tessarel.autosave";

/// How often the timer runs.
export type AutosavePace = "relaxed" | "regular" | "eager";

/// The stored setting.
export interface AutosaveSetting {
  on: boolean;
  pace: AutosavePace;
}

/// The paces, with the label a settings pane shows (a key for `t`) and the
/// timer's interval.
export const AUTOSAVE_PACES: readonly { pace: AutosavePace; label: string; intervalMs: number }[] = [
  { pace: "relaxed", label: textKey("Now and then"), intervalMs: 60_000 },
  { pace: "regular", label: textKey("Often"), intervalMs: 20_000 },
  { pace: "eager", label: textKey("Very often"), intervalMs: 5_000 },
];

const DEFAULT: AutosaveSetting = { on: true, pace: "regular" };

/** Where the setting is kept: web storage, or a stand-in. */
export type SettingStorage = Pick<Storage, "getItem" | "setItem">;

function pageStorage(): SettingStorage | null {
  try {
    return typeof localStorage === "undefined" ? null : localStorage;
  } catch {
    // A page whose storage is switched off has none.
    return null;
  }
}

// A value whose write failed stays in effect for the run, per storage.
const held = new WeakMap<object, AutosaveSetting>();
const NO_STORAGE = {};

/// The setting: a missing or unreadable value is {on: true, pace:
/// "regular"}; `on` is false only when stored as false; an unknown pace is
/// "regular"; a setting whose write failed is the one last set.
export function autosaveSetting(storage: SettingStorage | null = pageStorage()): AutosaveSetting {
  const kept = held.get(storage ?? NO_STORAGE);
  if (kept) return { ...kept };
  let value: unknown;
  try {
    value = JSON.parse(storage?.getItem(AUTOSAVE_KEY) ?? "null");
  } catch {
    return { ...DEFAULT };
  }
  if (typeof value !== "object" || value === null) return { ...DEFAULT };
  const stored = value as { on?: unknown; pace?: unknown };
  const known = AUTOSAVE_PACES.find((p) => p.pace === stored.pace);
  return { on: stored.on !== false, pace: known ? known.pace : DEFAULT.pace };
}

/// The timer's interval for `setting`'s pace, in milliseconds (20 s for a
/// pace it does not know).
export function autosaveInterval(setting: Pick<AutosaveSetting, "pace">): number {
  return (AUTOSAVE_PACES.find((p) => p.pace === setting.pace) ?? AUTOSAVE_PACES[1]).intervalMs;
}

const listeners = new Set<() => void>();
let watchingOtherPages = false;

/// Stores the setting and tells every listener (the autosave timers restart).
export function setAutosaveSetting(setting: AutosaveSetting, storage: SettingStorage | null = pageStorage()): void {
  const value: AutosaveSetting = { on: setting.on, pace: setting.pace };
  try {
    if (!storage) throw new Error("no storage");
    storage.setItem(AUTOSAVE_KEY, JSON.stringify(value));
    held.delete(storage);
  } catch {
    // The setting still holds for this run.
    held.set(storage ?? NO_STORAGE, value);
  }
  for (const l of [...listeners]) l();
}

/// Calls `listener` after each change, made in this page or, through the
/// storage event, in another page of the program; answers the unsubscribe.
export function onAutosaveSettingChange(listener: () => void): () => void {
  if (!watchingOtherPages && typeof window !== "undefined") {
    watchingOtherPages = true;
    window.addEventListener("storage", (e) => {
      if (e.key === AUTOSAVE_KEY || e.key === null) for (const l of [...listeners]) l();
    });
  }
  listeners.add(listener);
  return () => void listeners.delete(listener);
}

/// The setting and its changes, as the autosave timers follow them.
export interface AutosaveSource {
  read(): AutosaveSetting;
  /// Calls `listener` after each change; answers the function that stops.
  subscribe(listener: () => void): () => void;
}

/// The page's setting, through the functions above.
export const pageAutosave: AutosaveSource = {
  read: () => autosaveSetting(),
  subscribe: onAutosaveSettingChange,
};
