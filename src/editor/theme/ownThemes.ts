// The user's own themes as a list: reading it back from storage, and the
// rules for their names. Pure: the theme store keeps and stores the list.
import { seedsFrom } from "./seeds";
import { BUILT_IN_LABELS, type OwnTheme } from "./themes";

/// The longest name an own theme keeps, in characters.
export const NAME_LIMIT = 40;

/// A name as it is kept: trimmed, then cut to 40 characters (whole
/// characters: a letter outside the basic plane is never split).
export function themeName(name: string): string {
  return Array.from(name.trim()).slice(0, NAME_LIMIT).join("");
}

const sameName = (a: string, b: string) => a.trim().toLowerCase() === b.trim().toLowerCase();

/// Whether a name, as it would be kept, is a built-in theme's English
/// label or another own theme's name (the theme `exceptId` aside), in any
/// mix of capitals.
export function nameTaken(list: readonly OwnTheme[], name: string, exceptId?: string): boolean {
  const kept = themeName(name);
  return BUILT_IN_LABELS.some((label) => sameName(label, kept)) || list.some((t) => t.id !== exceptId && sameName(t.name, kept));
}

/// The stored list: only entries with a text id and a text name are kept,
/// each face only its seed texts; anything unreadable is an empty list.
export function readOwnThemes(text: string | null): OwnTheme[] {
  if (!text) return [];
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return [];
  }
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry): OwnTheme[] => {
    if (!entry || typeof entry !== "object") return [];
    const { id, name, light, dark, material } = entry as Record<string, unknown>;
    if (typeof id !== "string" || typeof name !== "string") return [];
    const theme: OwnTheme = { id, name, light: seedsFrom(light), dark: seedsFrom(dark) };
    return [typeof material === "string" ? { ...theme, material } : theme];
  });
}

/// A new own theme's id: "t" and the time in milliseconds in base 36, a
/// millisecond later while that id is in the list already.
export function newThemeId(list: readonly OwnTheme[], now: number): string {
  let at = Math.floor(now);
  while (list.some((t) => t.id === `t${at.toString(36)}`)) at += 1;
  return `t${at.toString(36)}`;
}
