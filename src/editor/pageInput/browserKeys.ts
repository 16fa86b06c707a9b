/// The keys a browser acts on that an application must not: reloading,
/// the page's source and downloads, the developer tools, and going back
/// and forward in the history. Decided by the key's position, so a Hebrew
/// or Arabic layout is covered as a Latin one is.

import { positionCharacterOf, type KeyPress } from "../commands/keyEvents";

/// The character of the key's position on a US layout, or "".
function positionLetter(e: KeyPress): string {
  return positionCharacterOf(e.code) ?? "";
}

/// Whether the press asks the browser for one of its own behaviours. `mac`:
/// Command is the primary modifier, and Alt with an arrow moves by words.
export function isBrowserKey(e: KeyPress, mac: boolean): boolean {
  if (e.key === "F5" || e.code === "F5") return true;
  const primary = mac ? e.metaKey : e.ctrlKey;
  if (primary && !e.altKey) {
    const letter = positionLetter(e);
    if (!e.shiftKey && (letter === "r" || letter === "u" || letter === "j")) return true;
    if (e.shiftKey && (letter === "i" || letter === "c" || letter === "j")) return true;
  }
  if (!mac && e.altKey && !e.ctrlKey && (e.key === "ArrowLeft" || e.key === "ArrowRight")) return true;
  return false;
}

const blocked = new WeakSet<Event>();

/// Marks an event whose browser behaviour was prevented, so that handlers
/// of the page that skip prevented keys still act on it.
export function markBlocked(e: Event): void {
  blocked.add(e);
}

/// Whether the event's default was prevented only to keep the browser's
/// own behaviour from it.
export function blockedForBrowser(e: Event): boolean {
  return blocked.has(e);
}
